/*
 * Maps the number page's layout to its captions, registers and cell order. MsnLayoutOf picks the
 * layout, and the other functions take it as an argument, so they keep no state of their own.
 */
#include "ui/config/msn_page_values.h"

#include "controls/lists/list_notify.h"
#include "registers/qx4_config_base.h"

#include <algorithm>

namespace {

constexpr unsigned kUsIsdnProtocol = 1;
// Rows count from 0, so 5 is the sixth and last.
constexpr int kLastRow = 5;

} // namespace

// The instance decides first; the ISDN protocol matters only for the ISDN page.
MsnLayout MsnLayoutOf(int instance, const CQx4ConfigBase& copy)
{
    if (instance == kPotsNumbersInstance)
        return MsnLayout::kPotsNumbers;
    return copy.isdnProtocol.GetProtocol() == kUsIsdnProtocol ? MsnLayout::kDirectoryNumbers : MsnLayout::kMsn;
}

std::string MsnGroupCaption(MsnLayout layout)
{
    switch (layout) {
    case MsnLayout::kDirectoryNumbers:
        return "Directory Numbers";
    case MsnLayout::kPotsNumbers:
        return "POTS Phone Numbers";
    case MsnLayout::kMsn:
        break;
    }
    return "MSN";
}

std::string MsnNumberHeading(MsnLayout layout)
{
    return layout == MsnLayout::kDirectoryNumbers ? "Directory Number" : MsnGroupCaption(layout);
}

bool HasSpidColumn(MsnLayout layout)
{
    return layout == MsnLayout::kDirectoryNumbers;
}

int MsnRowCount(int capability)
{
    // A negative capability gives no rows, and one above kLineCount gives kLineCount.
    return std::clamp(capability, 0, static_cast<int>(CQx4ConfigBase::kLineCount));
}

// The pointer leads into copy, so edits through it change copy directly and it must not outlive
// it.
TBasicMultiString<wchar_t>* MsnRegister(CQx4ConfigBase& copy, MsnLayout layout, int column)
{
    if (column == kNumberColumn)
        return layout == MsnLayout::kPotsNumbers ? &copy.potsPhoneNumbers.GetValue() : &copy.lineMsns.GetValue();
    if (column == kSpidColumn && HasSpidColumn(layout))
        return &copy.lineSpids.GetValue();
    return nullptr;
}

// With a SPID column, forward runs (0,1), (0,2), (1,1) and back retraces it; without one only the
// row changes. Both ends stop without wrapping.
std::optional<MsnCell> NextMsnCell(MsnCell from, std::uint32_t command, MsnLayout layout)
{
    const bool spid = HasSpidColumn(layout);
    switch (command) {
    case controls::ID_LIST_EDIT_TAB:
    case controls::ID_LIST_EDIT_ENTER:
        if (from.column == kNumberColumn && spid)
            return MsnCell{from.row, kSpidColumn};
        if (from.row < kLastRow)
            return MsnCell{from.row + 1, kNumberColumn};
        return std::nullopt;
    case controls::ID_LIST_EDIT_SHIFT_TAB:
    case controls::ID_LIST_EDIT_SHIFT_ENTER:
        if (from.column == kSpidColumn)
            return MsnCell{from.row, kNumberColumn};
        if (from.row > 0)
            return MsnCell{from.row - 1, spid ? kSpidColumn : kNumberColumn};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}
