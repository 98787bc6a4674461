/*
 * Finds the accepted firmware range of a hardware type and the highest firmware file within it.
 * FindFirmwareFile builds a lower-case name prefix, walks the sorted list of firmware files and
 * has the text after the prefix parsed as a version. The range comes from the ini file through
 * ReadFirmwareVersionLimits, which also decides which hardware types are handled.
 */
#include "unit/firmware_files.h"

#include "platform/folders.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "registers/info_texts.h"
#include "unit/unit_definitions.h"
#include "util/path_cache.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view kVersionFileName = "version.ini";
constexpr std::string_view kVersionSection = "Version";
constexpr std::string_view kFirmwareExtension = ".ssw";

std::string ToLower(std::string_view text)
{
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can give.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string ToUpper(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// "%d" as scanf reads it: blanks, an optional sign, at least one digit. Numbers that
// do not fit an int are refused.
std::optional<int> ReadInt(std::string_view text, std::size_t& pos)
{
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    const std::size_t first = pos;
    long long value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10 + (text[pos] - '0');
        // Tested after each digit so that value itself cannot overflow. The bound is one above the
        // int maximum because 2147483648 is still valid behind a minus sign.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (pos == first)
        return std::nullopt;
    value = negative ? -value : value;
    // Refuses 2147483648 without a minus sign, which the loop lets through.
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

std::optional<std::uint32_t> ReadFirmwareFileVersion(std::string_view text)
{
    // "2_420.ssw" gives 2 * 1000 + 420 = 2420. The minor is a plain number, not a decimal
    // fraction, so "2_42" gives 2042.
    std::size_t pos = 0;
    const std::optional<int> major = ReadInt(text, pos);
    if (!major || pos >= text.size() || text[pos] != '_')
        return std::nullopt;
    ++pos;
    const std::optional<int> minor = ReadInt(text, pos);
    if (!minor)
        return std::nullopt;
    // Unsigned arithmetic: a negative or huge version wraps and falls outside the limits.
    return static_cast<std::uint32_t>(*major) * 1000u + static_cast<std::uint32_t>(*minor);
}

namespace {

bool HasFirmwareExtension(std::string_view name)
{
    // The size test must come first: for a shorter name the subtraction would wrap and substr
    // would throw.
    return name.size() >= kFirmwareExtension.size() &&
           ToLower(name.substr(name.size() - kFirmwareExtension.size())) == kFirmwareExtension;
}

// The file names of the folder's firmware files, in case-insensitive name order so
// that the choice among equal versions does not depend on the file system.
std::vector<std::string> ListFirmwareFiles(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code forms keep an unreadable folder from throwing; an error ends the loop and the
    // names gathered so far are returned.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Kept apart from error so that an entry whose type cannot be read does not end the loop;
        // it then counts as a file.
        std::error_code typeError;
        if (it->is_directory(typeError))
            continue;
        std::string name = it->path().filename().string();
        if (HasFirmwareExtension(name))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string upperA = ToUpper(a);
        const std::string upperB = ToUpper(b);
        // Names that differ only in case fall back to the exact spelling, which keeps their order
        // fixed too.
        return upperA != upperB ? upperA < upperB : a < b;
    });
    return names;
}

} // namespace

bool ReadFirmwareVersionLimits(std::uint32_t hardwareType, int& minimum, int& maximum)
{
    if (hardwareType != 50 && hardwareType != 54)
        return false;
    const std::filesystem::path file = platform::ProgramFolder() / kVersionFileName;
    const std::string typeName = GetHardwareTypeName(hardwareType);
    minimum = platform::GetProfileInt(file, kVersionSection, platform::Format("%s min", typeName),
                                      kDefaultFirmwareVersionMin);
    maximum = platform::GetProfileInt(file, kVersionSection, platform::Format("%s max", typeName),
                                      kDefaultFirmwareVersionMax);
    return true;
}

bool FindFirmwareFile(std::uint32_t hardwareType, const std::string& folder, std::string& path, int& version)
{
    std::string trimmed = folder;
    // Stops at one character so that a folder of "/" does not become empty.
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.pop_back();

    // For "qx4.ssw" the format gives "qx4.ssw_V", lower-cased "qx4.ssw_v", and cutting the
    // extension leaves "qx4_v". Lower-casing comes first because the extension is searched for in
    // lower case.
    std::string prefix = ToLower(platform::Format("%s_V", GetFirmwareFileName(hardwareType)));
    if (const std::size_t extension = prefix.find(kFirmwareExtension); extension != std::string::npos)
        prefix.erase(extension, kFirmwareExtension.size());

    int minimum = 0;
    int maximum = 0;
    if (!PathExistsCached(trimmed) || !ReadFirmwareVersionLimits(hardwareType, minimum, maximum))
        return false;

    // A candidate has to exceed best, so a file of version 0 is never taken.
    std::uint32_t best = 0;
    for (const std::string& name : ListFirmwareFiles(trimmed)) {
        // Lower-casing works byte by byte and keeps the length, so the position found also fits
        // the original name used below.
        const std::size_t found = ToLower(name).find(prefix);
        if (found == std::string::npos)
            continue;
        const std::optional<std::uint32_t> candidate =
            ReadFirmwareFileVersion(std::string_view(name).substr(found + prefix.size()));
        if (!candidate || *candidate <= best)
            continue;
        // Tested before best is raised, so a file outside the limits cannot hide a suitable one.
        // With 2420 to 2429 and files of 2421, 2430 and 2425 in that order, best goes to 2421,
        // skips 2430 and ends at 2425.
        if (*candidate < static_cast<std::uint32_t>(minimum) || *candidate > static_cast<std::uint32_t>(maximum))
            continue;
        best = *candidate;
        path = (std::filesystem::path(trimmed) / name).string();
        version = static_cast<int>(best);
    }
    return !path.empty();
}
