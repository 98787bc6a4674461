/*
 * Writes a unit's settings and presets as lines of hexadecimal text and reads such text back.
 * WriteSystemConfigFile builds each line with FormatConfigLine. ReadSystemConfigFile splits the
 * text, follows the section headings and hands the remaining lines to ParseConfigLine, which
 * reports the first error it meets. A refused line does not stop the reading: it stays in the
 * result with its error and line number, so the caller decides what to do with it.
 */
#include "unit/system_config_file.h"

#include "platform/trim.h"
#include "util/scan_int.h"

#include <optional>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Lower-case digits are accepted too, although FormatConfigLine writes upper case only.
std::optional<int> HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return std::nullopt;
}

// Folds only the letters A to Z, so the result does not depend on the locale.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

void AppendLine(std::string& out, std::string_view line)
{
    out += line;
    out += "\r\n";
}

// The name cut to its first 16 characters (UTF-8 sequences kept whole).
std::string CutName(std::string_view name)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls
        // just before the first byte of the 17th character.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80)
            continue;
        if (characters == kConfigLineNameLength)
            return std::string(name.substr(0, i));
        ++characters;
    }
    return std::string(name);
}

} // namespace

std::string FormatConfigLine(std::string_view name, std::span<const std::uint8_t> image)
{
    std::string line = std::to_string(kConfigLineVersion) + ';';
    line += name;
    line += ';' + std::to_string(image.size()) + ';';
    line.reserve(line.size() + 2 * image.size());
    for (const std::uint8_t byte : image) {
        // High half first: 0xA7 becomes "A7".
        line += kHexDigits[byte >> 4];
        line += kHexDigits[byte & 0x0F];
    }
    return line;
}

std::string WriteSystemConfigFile(const ConfigImageLine& systemSettings, const std::vector<ConfigImageLine>& presets)
{
    std::string out;
    AppendLine(out, kSystemSettingsHeading);
    AppendLine(out, FormatConfigLine(systemSettings.name, systemSettings.image));
    AppendLine(out, "");
    if (!presets.empty()) {
        AppendLine(out, kOperationPresetsHeading);
        for (const ConfigImageLine& preset : presets)
            AppendLine(out, FormatConfigLine(preset.name, preset.image));
    }
    // Written with or without presets; without them the file ends in two empty lines.
    AppendLine(out, "");
    return out;
}

std::string ConfigLineErrorText(ConfigLineError error)
{
    switch (error) {
    case ConfigLineError::None:
        return {};
    case ConfigLineError::WrongVersion:
        return "Wrong file version!";
    case ConfigLineError::MissingLength:
        return "Missing data length information!";
    case ConfigLineError::MissingData:
        return "Missing data string!";
    case ConfigLineError::DataLength:
        return "Data string length incorrect!";
    case ConfigLineError::NotHexadecimal:
        return "Data string holds characters that are not hexadecimal digits!";
    }
    return {};
}

ParsedConfigLine ParseConfigLine(std::string_view text)
{
    ParsedConfigLine parsed;
    // Clears the whole line, including a name already stored, so a refused result carries nothing
    // but its error.
    const auto refuse = [&](ConfigLineError error) {
        parsed.error = error;
        parsed.line = {};
        return parsed;
    };
    const std::size_t first = text.find(';');
    int version = 0;
    // Without a ';' the whole text is taken as the version, which is checked before the missing
    // fields: "2" gives WrongVersion, "1" gives MissingLength.
    if (ScanInt(text.substr(0, first), version) != ScanIntResult::Converted || version != kConfigLineVersion)
        return refuse(ConfigLineError::WrongVersion);
    if (first == std::string_view::npos)
        return refuse(ConfigLineError::MissingLength);
    const std::string_view rest = text.substr(first + 1);
    // Searching from the end lets the name keep its own ';'. In "1;A;B;2;0AFF" the last two
    // separators enclose the length 2, the data is "0AFF" and the name is "A;B".
    const std::size_t last = rest.rfind(';');
    if (last == std::string_view::npos)
        return refuse(ConfigLineError::MissingLength); // "1;name": neither length nor data
    // With last at 0, last - 1 would wrap around and the search would find the same ';' again.
    const std::size_t beforeLast = last == 0 ? std::string_view::npos : rest.rfind(';', last - 1);
    std::string_view lengthField;
    std::string_view data;
    if (beforeLast == std::string_view::npos) {
        // "1;name;n": the length is there, the data is missing.
        parsed.line.name = CutName(rest.substr(0, last));
        lengthField = rest.substr(last + 1);
    } else {
        parsed.line.name = CutName(rest.substr(0, beforeLast));
        lengthField = rest.substr(beforeLast + 1, last - beforeLast - 1);
        data = rest.substr(last + 1);
    }
    int length = 0;
    // Judged before the missing data, so "1;name;x" reports MissingLength and "1;name;5" reports
    // MissingData.
    if (ScanInt(lengthField, length) != ScanIntResult::Converted || length <= 0)
        return refuse(ConfigLineError::MissingLength);
    if (beforeLast == std::string_view::npos)
        return refuse(ConfigLineError::MissingData);
    const std::size_t bytes = static_cast<std::size_t>(length);
    // Halving the data size avoids an overflow from doubling the length, and checking before the
    // resize keeps a huge length from allocating memory. Digits beyond the announced length are
    // ignored.
    if (data.size() / 2 < bytes)
        return refuse(ConfigLineError::DataLength);
    parsed.line.image.resize(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::optional<int> high = HexValue(data[2 * i]);
        const std::optional<int> low = HexValue(data[2 * i + 1]);
        if (!high || !low)
            return refuse(ConfigLineError::NotHexadecimal);
        parsed.line.image[i] = static_cast<std::uint8_t>(*high << 4 | *low);
    }
    return parsed;
}

std::vector<SystemConfigFileLine> ReadSystemConfigFile(std::string_view bytes)
{
    std::vector<SystemConfigFileLine> lines;
    // Stays empty until the first heading, which is how lines before it are dropped.
    std::optional<ConfigFileSection> section;
    int lineNumber = 0;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view raw = bytes.substr(0, end);
        // Without a final LF the rest is consumed whole; end + 1 would wrap to 0 there and the
        // loop would never finish. raw stays valid, since only the view moves.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        // Counted before anything is skipped, so the numbers include empty lines and comments.
        ++lineNumber;
        const std::string_view line = TrimWhiteSpace(raw);
        if (line.empty())
            continue;
        // The headings start with ';' themselves, so they must be recognised before such lines are
        // passed over as comments.
        if (EqualsNoCase(line, kSystemSettingsHeading)) {
            section = ConfigFileSection::SystemSettings;
        } else if (EqualsNoCase(line, kOperationPresetsHeading)) {
            section = ConfigFileSection::OperationPresets;
        } else if (line.front() != ';' && section) {
            lines.push_back({*section, lineNumber, ParseConfigLine(line)});
        }
    }
    return lines;
}
