#include "app/settings_data_file.h"

#include "app/settings_line_codec.h"
#include "platform/cp1252.h"
#include "platform/utf.h"
#include "util/text_lines.h"

#include <algorithm>
#include <vector>

namespace {

std::string PlainLineText(std::string_view bytes)
{
    if (platform::IsValidUtf8(bytes))
        return std::string(bytes);
    return platform::Cp1252ToUtf8(bytes);
}

bool HasTab(std::string_view line)
{
    return line.find('\t') != std::string_view::npos;
}

bool HasLineEnd(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// The text of one line as a setting, decoded when enciphered. Hex lines never
// hold a TAB, so in the current form a line with a TAB is plain and one without
// is tried as enciphered. In the legacy form the first line decides, as older
// readers did (a plain legacy line could pass the legacy check by chance); a
// line that fails in the form chosen is still tried in the other one.
std::string SettingLineText(std::string_view line, bool currentForm, bool legacyEnciphered)
{
    if (currentForm)
        return HasTab(line) ? PlainLineText(line) : DecodeSettingsLine(line);
    if (legacyEnciphered || !HasTab(line)) {
        const std::string decoded = DecodeLegacySettingsLine(line);
        if (!decoded.empty())
            return platform::Cp1252ToUtf8(decoded);
    }
    return HasTab(line) ? PlainLineText(line) : std::string();
}

void StoreSetting(const std::string& text, SettingsValues& values)
{
    const std::size_t tab = text.find('\t');
    if (tab == std::string::npos)
        return;
    std::string_view key = std::string_view(text).substr(0, tab);
    if (platform::Utf16Length(key) < 2)
        return;
    values[std::string(key)] = text.substr(tab + 1);
}

// The enciphered form of the line without its line end; empty when the line
// would not decode back to itself.
std::string EncipheredLine(const std::string& line)
{
    std::string hex = EncodeSettingsLine(line);
    hex.pop_back(); // the codec's "\n"
    return DecodeSettingsLine(hex) == line ? hex : std::string();
}

} // namespace

void ReadSettingsDataFile(std::string_view body, SettingsValues& values)
{
    const std::vector<std::string_view> lines = SplitTextLines(body);
    const bool currentForm = !lines.empty() && lines[0] == kSettingsDataFileHeader;
    const std::size_t first = currentForm ? 1 : 0;
    const bool legacyEnciphered = first >= lines.size() || !HasTab(lines[first]);
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        const std::string text = SettingLineText(lines[i], currentForm, legacyEnciphered);
        if (!text.empty())
            StoreSetting(text, values);
    }
}

bool WriteSettingsDataFile(const SettingsValues& values, bool enciphered, std::string& body, std::string* failedKey)
{
    std::vector<std::string> keys;
    keys.reserve(values.size());
    for (const auto& entry : values)
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end(),
              [](const std::string& a, const std::string& b) { return platform::CompareUtf16Units(a, b) < 0; });

    body.assign(kSettingsDataFileHeader);
    body += "\r\n";
    for (const std::string& key : keys) {
        const std::string line = key + '\t' + values.at(key);
        const bool mustEncipher = HasLineEnd(line);
        // Units the codec cannot carry fall back to the plain form when that is safe.
        const std::string hex = (enciphered || mustEncipher) ? EncipheredLine(line) : std::string();
        if (!hex.empty()) {
            body += hex;
        } else if (!mustEncipher) {
            body += line;
        } else {
            if (failedKey)
                *failedKey = key;
            return false;
        }
        body += "\r\n";
    }
    return true;
}
