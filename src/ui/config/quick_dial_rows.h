#pragma once
// What a row of the quick-dials page shows of one quick-dial register and what
// storing it writes. The page offers two kinds, "<unused>" and "Preset"; an entry
// of another kind (type 3 comes only from the unit) shows no kind. A row the
// engineer left as it was shown writes nothing, so an entry keeps its bytes
// (type 3 included) unless its row was changed.
#include <optional>
#include <string>
#include <vector>

class CShortCutData;

struct QuickDialRow {
    std::optional<int> type; // 0 "<unused>", 2 "Preset"; nothing for other kinds
    std::string preset;      // the chosen preset's name; empty for none
    bool operator==(const QuickDialRow&) const = default;
};

inline constexpr int kQuickDialUnused = 0;
inline constexpr int kQuickDialPreset = 2;

// "A:MORNING.CFG" -> "MORNING": between ':' and '.', or the whole text without either.
std::string PresetNameOfQuickDial(const std::string& text);

// presets: the unit's preset names, sorted. The entry's preset is matched by
// its whole name without regard to case; a preset the unit no longer has shows
// the first of the list.
QuickDialRow ShowQuickDial(const CShortCutData& entry, const std::vector<std::string>& presets);

// Writes the row into the entry when it differs from what was shown: "<unused>"
// (or no kind) clears it; "Preset" makes it the preset's unit file name
// "A:<name>.CFG", or clears it when no preset is chosen.
void StoreQuickDial(const QuickDialRow& shown, const QuickDialRow& chosen, CShortCutData& entry);
