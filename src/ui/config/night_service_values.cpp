/*
 * Converts between the register copy's flat lists and the values of one studio, and works out
 * where the table's cell editor moves next. A studio number selects one function entry, six
 * consecutive numbers and aliases, and two consecutive texts. Storing needs the values that
 * loading gave for the same studio, because only differences between the two are written back.
 */
#include "ui/config/night_service_values.h"

#include "controls/lists/list_notify.h"
#include "registers/qx4_config_base.h"
#include "ui/config/config_text_parts.h"
#include "unit/own_station.h"

namespace {

constexpr int kLastRow = kNightServiceNumbers - 1;

// Any number other than 1 gives index 0, so an odd studio number can't reach past the second
// entry.
std::size_t StudioIndex(int studio)
{
    return studio == 1 ? 1 : 0;
}

// The studios' transfer numbers and their aliases, as the unit dials them on night service.
TBasicMultiString<wchar_t>& Numbers(CQx4ConfigBase& copy)
{
    return copy.nightServiceNumbers.GetValue();
}
const TBasicMultiString<wchar_t>& Numbers(const CQx4ConfigBase& copy)
{
    return copy.nightServiceNumbers.GetValue();
}
TBasicMultiString<wchar_t>& Aliases(CQx4ConfigBase& copy)
{
    return copy.nightServiceAliases.GetValue();
}
const TBasicMultiString<wchar_t>& Aliases(const CQx4ConfigBase& copy)
{
    return copy.nightServiceAliases.GetValue();
}

} // namespace

std::vector<std::string> NightServiceTabs(const CQx4ConfigBase& copy)
{
    // The mode is tested first, so overlapping line ranges matter only in a two-studio mode.
    if (!IsTwoStudioMode(copy.operationMode.GetMode()))
        return {"Studio 1"};
    if (copy.lineAssignment.StudioRangesOverlap())
        return {"All Studios"};
    return {"Studio 1", "Studio 2"};
}

NightServiceStudio LoadNightServiceStudio(const CQx4ConfigBase& copy, int studio)
{
    const std::size_t s = StudioIndex(studio);
    NightServiceStudio shown;
    const int function = copy.nightMode.GetValue()[s];
    // The loaded value is already reduced to one of two functions. A stored 2 loads as 0, and
    // since the store compares with that 0, the 2 survives until the user picks transfer.
    shown.function = function == kNightServiceFunctionTransfer ? function : kNightServiceFunctionDisabled;
    // Index 0 owns parts 0 to 5 and index 1 owns parts 6 to 11, in the numbers and the aliases
    // alike.
    const int first = static_cast<int>(s) * kNightServiceNumbers;
    for (int n = 0; n < kNightServiceNumbers; ++n) {
        shown.numbers[static_cast<std::size_t>(n)] = Numbers(copy).GetPart(first + n);
        shown.aliases[static_cast<std::size_t>(n)] = Aliases(copy).GetPart(first + n);
    }
    const auto& texts = copy.nightServiceTexts.GetValue();
    // Label and message alternate: parts 0 and 1 for index 0, parts 2 and 3 for index 1.
    shown.buttonLabel = texts.GetPart(static_cast<int>(s) * 2);
    shown.message = texts.GetPart(static_cast<int>(s) * 2 + 1);
    return shown;
}

void StoreNightServiceStudio(CQx4ConfigBase& copy, int studio, const NightServiceStudio& shown,
                             const NightServiceStudio& loaded)
{
    const std::size_t s = StudioIndex(studio);
    auto& functions = copy.nightMode.GetValue();
    // This reads the function still stored in the copy, not the one chosen on the page, so the
    // function must be written last. Going from transfer to disabled still saves edited texts;
    // going from disabled to transfer saves only the function.
    if (functions[s] == kNightServiceFunctionTransfer) {
        const int first = static_cast<int>(s) * kNightServiceNumbers;
        for (std::size_t n = 0; n < kNightServiceNumbers; ++n) {
            // The comparison uses the text as shown, before trimming, so an untouched entry keeps
            // any leading white space it was stored with.
            if (shown.numbers[n] != loaded.numbers[n])
                WriteChangedPart(Numbers(copy), first + static_cast<int>(n),
                                 WithoutLeadingWhiteSpace(shown.numbers[n]));
            if (shown.aliases[n] != loaded.aliases[n])
                WriteChangedPart(Aliases(copy), first + static_cast<int>(n),
                                 WithoutLeadingWhiteSpace(shown.aliases[n]));
        }
        auto& texts = copy.nightServiceTexts.GetValue();
        // Label and message are written as typed, without the trimming the table entries get.
        if (shown.buttonLabel != loaded.buttonLabel)
            WriteChangedPart(texts, static_cast<int>(s) * 2, shown.buttonLabel);
        if (shown.message != loaded.message)
            WriteChangedPart(texts, static_cast<int>(s) * 2 + 1, shown.message);
    }
    // A function the page does not list stays until another is chosen.
    if (shown.function != loaded.function)
        functions[s] = static_cast<std::uint8_t>(shown.function);
}

// Tab runs through number and alias and then to the next row's number, while Enter moves down in
// the same column; the shifted keys go backwards. From row 2, alias column, Tab gives row 3,
// number column, and Shift+Tab gives row 2, number column. There is no wrap at the first or last
// cell.
std::optional<NightServiceCell> NextNightServiceCell(NightServiceCell from, std::uint32_t command)
{
    switch (command) {
    case controls::ID_LIST_EDIT_TAB:
        if (from.column == kNightNumberColumn)
            return NightServiceCell{from.row, kNightAliasColumn};
        // A default cell (row -1, column -1) also passes this test, so Tab from it enters the
        // table at row 0, number column.
        if (from.row < kLastRow)
            return NightServiceCell{from.row + 1, kNightNumberColumn};
        return std::nullopt;
    case controls::ID_LIST_EDIT_ENTER:
        if (from.row < kLastRow)
            return NightServiceCell{from.row + 1, from.column};
        return std::nullopt;
    case controls::ID_LIST_EDIT_SHIFT_TAB:
        if (from.column == kNightAliasColumn)
            return NightServiceCell{from.row, kNightNumberColumn};
        if (from.row > 0)
            return NightServiceCell{from.row - 1, kNightAliasColumn};
        return std::nullopt;
    case controls::ID_LIST_EDIT_SHIFT_ENTER:
        if (from.row > 0)
            return NightServiceCell{from.row - 1, from.column};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}
