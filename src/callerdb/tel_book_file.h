#pragma once
// The phone-book text file on the PC ("*.csv"): lines of fields separated by
// ";", ended by CR LF, in the 8-bit code page of the user's locale. That is
// Windows-1252 here: the program's one 8-bit code page, the one the files of
// the unit's PC software on other PCs are in (a UTF-8 locale has no 8-bit code
// page to take instead). The export writes Windows-1252 and names it in a fourth field of the first line
// ("LY;1;2;windows-1252"), which older readers pass over. The import reads
// UTF-8 when the file starts with the byte-order mark or its first line names
// "utf-8", Windows-1252 when it names "windows-1252"; a file that names
// nothing (a spreadsheet's or an older program's) is read as UTF-8 only when
// it holds letters beyond ASCII and is valid UTF-8 as a whole.
//   current   "LY;1;2[;character set]", "Name;Flags;Type;Number", then Name;Flags;Type;Number
//   old v1    "Phonebook FileVersion:;1", a skipped line, then Name;Flags;Number
//             (flags bit 1 was a black-list flag, which is not kept)
//   old v2    "Phonebook FileVersion:;2", a skipped line, then Name;Number
// A line holds at most 127 characters of fields; a longer line loses its end,
// which the import reports line by line.
#include "callerdb/tel_book_entry_data.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kTelBookLineCapacity = 127;

enum class TelBookFileStatus {
    Ok,
    MissingHeader,      // "Missing file header!"
    WrongImportVersion, // "Wrong import file version!"
    WrongFileVersion,   // "Wrong file version!"
};
enum class TelBookFileFormat { Current, OldVersion1, OldVersion2 };

struct TelBookFileLine {
    int lineNumber = 0; // counted from 1 in the file
    bool wrong = false; // empty name or number, or nothing the unit's file can hold
    bool cut = false;   // longer than 127 characters: its end was lost
    bool blackListDropped = false;
    CTelBookEntryData entry{50, 2};
};

struct TelBookFileContent {
    TelBookFileStatus status = TelBookFileStatus::MissingHeader;
    TelBookFileFormat format = TelBookFileFormat::Current;
    bool headerCut = false;
    // The entry lines in file order; empty lines are left out.
    std::vector<TelBookFileLine> lines;
};

// The header's message; empty for Ok.
std::string TelBookFileStatusMessage(TelBookFileStatus status);

// Reads a whole file's bytes. Entries are made with the device type and
// version given (those of the phone book they go into).
TelBookFileContent ParseTelBookFile(std::string_view bytes, std::int32_t deviceType, std::int32_t version);

// The same in one pass without keeping the lines: the header is read, then
// each entry line is handed to onLine, in file order, until the file ends or
// onLine returns false. The content's lines stay empty.
using TelBookLineSink = std::function<bool(const TelBookFileLine& line)>;
TelBookFileContent ReadTelBookFile(std::string_view bytes, std::int32_t deviceType, std::int32_t version,
                                   const TelBookLineSink& onLine);

// The number of entry lines, the lines after the two header lines that are
// not empty: as many entries at most as the file can bring. One pass over the
// bytes that converts nothing, for a file too large to be worth reading.
std::size_t CountTelBookEntryLines(std::string_view bytes);

// The file's bytes for the entries (those with a name), header first.
std::string FormatTelBookFile(const std::vector<const CTelBookEntryData*>& entries, int blockVersion);
