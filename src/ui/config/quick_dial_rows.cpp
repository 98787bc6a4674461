/*
 * Converts between a quick-dial register and the row the page shows for it. ShowQuickDial builds
 * the row; StoreQuickDial later needs that same row to tell whether the engineer changed anything.
 */
#include "ui/config/quick_dial_rows.h"

#include "registers/short_cut_data.h"
#include "unit/ascii_compare.h"

#include <algorithm>

std::string PresetNameOfQuickDial(const std::string& text)
{
    const auto colon = text.find(':');
    if (colon == std::string::npos)
        return text;
    const auto dot = text.find('.', colon + 1);
    if (dot == std::string::npos)
        return text;
    // For "A:MORNING.CFG" the colon is at 1 and the dot at 9, so 7 characters from position 2 are
    // taken.
    return text.substr(colon + 1, dot - colon - 1);
}

QuickDialRow ShowQuickDial(const CShortCutData& entry, const std::vector<std::string>& presets)
{
    QuickDialRow row;
    if (entry.GetType() == CShortCutData::kTypeEmpty)
        row.type = kQuickDialUnused;
    else if (entry.GetType() == CShortCutData::kTypePreset)
        row.type = kQuickDialPreset;
    if (presets.empty())
        return row;
    const std::string wanted = PresetNameOfQuickDial(entry.GetText());
    const auto found = std::find_if(presets.begin(), presets.end(),
                                    [&](const std::string& name) { return EqualsAsciiNoCase(name, wanted); });
    // The fallback to the first preset becomes part of the shown row, so a row left untouched
    // still compares equal and the fallback is not written to the entry.
    row.preset = found != presets.end() ? *found : presets.front();
    return row;
}

void StoreQuickDial(const QuickDialRow& shown, const QuickDialRow& chosen, CShortCutData& entry)
{
    if (chosen == shown)
        return;
    if (chosen.type != kQuickDialPreset || chosen.preset.empty()) {
        entry.SetType(CShortCutData::kTypeEmpty);
        return;
    }
    entry.SetType(CShortCutData::kTypePreset);
    entry.SetText("A:" + chosen.preset + ".CFG");
}
