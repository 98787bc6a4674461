/*
 * Translates between the plain names of the generated files and the forms that carry a port. Both
 * directions walk the same table of stems and extensions, so a further file needs just one more
 * row. The parser takes only the spelling that the name builder prints, which keeps one port from
 * having two names.
 */
#include "unitsim/sync_file_names.h"

#include <cstdio>
#include <string_view>

namespace unitsim {

namespace {

struct PortedFile {
    std::string_view stem;      // "R:FILESYS"
    std::string_view extension; // ".FSI"
};

constexpr PortedFile kPortedFiles[] = {
    {"R:FILESYS", ".FSI"},
    {"R:INFOBASE", ".INF"},
    {"R:CFGBASE", ".CFS"},
};

// The port of an upper-case hexadecimal text as "%X" writes it; nullopt otherwise.
std::optional<std::uint16_t> ParseHexPort(std::string_view text)
{
    // Four digits end at FFFF, so the result fits 16 bits. Refusing a leading zero also refuses
    // "0", so port 0 never comes out.
    if (text.empty() || text.size() > 4 || text[0] == '0')
        return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        // "2711" runs through 2, 39 and 625 to 10001.
        value = value * 16 + digit;
    }
    return static_cast<std::uint16_t>(value);
}

} // namespace

std::string PortFileName(const std::string& plainName, std::uint16_t port)
{
    if (port == 0 || port == kPlainNamesPort)
        return plainName;
    for (const PortedFile& file : kPortedFiles) {
        if (plainName == std::string(file.stem) + std::string(file.extension)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(port));
            return std::string(file.stem) + hex + std::string(file.extension);
        }
    }
    // A name outside the table comes back unchanged, whatever the port.
    return plainName;
}

std::optional<std::string> PlainFileNameOf(const std::string& name, std::uint16_t port)
{
    const std::string_view text(name);
    for (const PortedFile& file : kPortedFiles) {
        // At least one character must stand between stem and extension; this drops the plain name
        // itself and keeps the length below from reaching zero.
        if (text.size() <= file.stem.size() + file.extension.size() || !text.starts_with(file.stem) ||
            !text.ends_with(file.extension))
            continue;
        const auto hex = text.substr(file.stem.size(), text.size() - file.stem.size() - file.extension.size());
        const auto parsed = ParseHexPort(hex);
        // Stem and extension have matched, so no other row can; a bad or foreign port ends the
        // search here.
        if (!parsed || (port != 0 && *parsed != port))
            return std::nullopt;
        return std::string(file.stem) + std::string(file.extension);
    }
    return std::nullopt;
}

} // namespace unitsim
