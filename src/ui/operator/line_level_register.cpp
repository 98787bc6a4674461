/*
 * Reads and changes one line's entry in two per-line registers of the unit's information base.
 * Each function first checks the base and the line number, since the line indexes the register
 * directly. The writers change the entry in place and then hand the whole register to the unit,
 * returning what the send reports.
 */
#include "ui/operator/line_level_register.h"

#include "registers/qx4_info_base.h"
#include "unit/qx4.h"

#include <algorithm>

namespace {

bool IsLine(int line)
{
    return line >= 0 && line < static_cast<int>(kUnitLineCount);
}

} // namespace

std::optional<int> GetLineLevel(const CQx4& unit, int line)
{
    const CQx4InfoBase* const info = unit.GetQx4InfoBase();
    if (info == nullptr || !IsLine(line))
        return std::nullopt;
    // The cast through signed char restores the sign: a stored 0xF0 comes back as -16, not 240.
    return static_cast<int>(static_cast<signed char>(info->lineBytes17.GetValue()[static_cast<std::size_t>(line)]));
}

bool IsLineLevelControlOn(const CQx4& unit, int line)
{
    const CQx4InfoBase* const info = unit.GetQx4InfoBase();
    return info != nullptr && IsLine(line) && info->lineOnOff.GetValue()[static_cast<std::size_t>(line)] != 0;
}

bool SetLineLevel(CQx4& unit, int line, int level)
{
    CQx4InfoBase* const info = unit.GetQx4InfoBase();
    if (info == nullptr || !IsLine(line))
        return false;
    // The byte holds the level as a signed 8-bit value.
    const auto value =
        static_cast<unsigned char>(static_cast<signed char>(std::clamp(level, kLineLevelMinimum, kLineLevelMaximum)));
    auto& stored = info->lineBytes17.GetValue()[static_cast<std::size_t>(line)];
    // A level beyond the limits is compared after clamping, so asking for 20 when 16 is stored
    // sends nothing.
    if (stored == value)
        return false;
    // The entry must change before the send, because the register itself is what gets passed on.
    stored = value;
    return unit.SendInfoEntry(info->lineBytes17);
}

bool ToggleLineLevelControl(CQx4& unit, int line)
{
    CQx4InfoBase* const info = unit.GetQx4InfoBase();
    if (info == nullptr || !IsLine(line))
        return false;
    auto& stored = info->lineOnOff.GetValue()[static_cast<std::size_t>(line)];
    // Any non-zero value counts as on and goes to 0; only 0 becomes 1.
    stored = stored != 0 ? 0 : 1;
    return unit.SendInfoEntry(info->lineOnOff);
}
