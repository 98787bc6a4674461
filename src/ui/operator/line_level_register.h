#pragma once
// A line's level (signed dB) and its level control (AGC, non-zero = on) as the
// unit keeps them in two per-line information registers (section 2, index 17
// and 30), read and written without a window. Writes send the whole register
// (unit command 9) only when the line's value changes.
#include <optional>

class CQx4;

inline constexpr int kLineLevelMinimum = -16;
inline constexpr int kLineLevelMaximum = 16;

// Nothing for a line outside 0..5 or without an information base.
std::optional<int> GetLineLevel(const CQx4& unit, int line);
bool IsLineLevelControlOn(const CQx4& unit, int line);

// Stores the level (kept within -16..16) and sends the register when the value
// changed; true when it was sent.
bool SetLineLevel(CQx4& unit, int line, int level);
// Switches the level control over and sends the register; false when nothing was sent.
bool ToggleLineLevelControl(CQx4& unit, int line);
