#pragma once
// INI files with the rules of the system's profile-string functions, which the
// program's "settings.ini" and the registry stand-in are read and written by:
// - section and key names compare case-insensitively; blanks around names and
//   values do not count;
// - a value enclosed in a matching pair of double or single quotes loses them;
// - lines starting with ';' are comments; lines before the first section and
//   lines that are neither a section nor a key are kept but never read;
// - a missing file, section or key reads as the caller's default;
// - writing one key keeps every other line of the file as it was.
// Files are UTF-8 (a leading byte order mark is accepted and kept); LF, CRLF and
// lone CR line ends are read, and the file's first line end is used when writing.
// When a section name occurs twice, both parts count as one section.
#include "platform/file_io.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text of one INI file, kept line by line so that writing changes only the
// lines it must.
class IniDocument {
public:
    // Accepts any bytes.
    static IniDocument Parse(std::string_view bytes);
    std::string Serialize() const;

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

    // Sets the first occurrence of the key, or adds it at the end of the section,
    // or adds the section at the end of the document. False (and nothing changed)
    // for names and values a file cannot hold: empty names, line breaks, ']' in a
    // section name, '=' in a key name, a key name starting with ';' or '['.
    // Values with blanks at either end or in quotes are written in double quotes
    // so that they read back exactly.
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    // Removes every occurrence of the key in the section; true when one was there.
    bool Remove(std::string_view section, std::string_view key);
    // Removes the section with all its lines; true when it was there.
    bool RemoveSection(std::string_view section);

    bool HasSection(std::string_view section) const;
    // Names as the file spells them, in file order, without repeats.
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;

private:
    std::vector<std::string> m_lines; // without line ends
    std::string m_lineEnd = "\n";
    bool m_byteOrderMark = false;
};

// Integer reading of the profile functions: an optional sign, then decimal digits
// or "0x" and hex digits, at the start of the (trimmed) text; 0 when there are
// none. Larger numbers wrap modulo 2^32, so an unsigned 32-bit value written as
// decimal reads back as the same bits.
int ParseProfileInt(std::string_view text);

// The default when the key is missing, and when the file could not be read:
// status (when given) then tells the refusal (anything but Ok and Missing)
// from a key that is absent.
std::string GetProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                             std::string_view defaultValue, ReadStatus* status = nullptr);

// The default only when the key is missing (or the file unreadable: see
// status, as for GetProfileString); a key with an empty or non-numeric value
// reads as 0.
int GetProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key, int defaultValue,
                  ReadStatus* status = nullptr);

// Writes the key, creating the file or the section when missing; without a value
// the key is deleted. The file is replaced crash-safely; on failure (unreadable
// or unwritable file, missing folder, name or value a file cannot hold) returns
// false and the old file is left as it was. The folder is not created.
bool WriteProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::optional<std::string_view> value);

// Deletes the section and all its keys. True also when there was nothing to delete.
bool DeleteProfileSection(const std::filesystem::path& file, std::string_view section);

} // namespace platform
