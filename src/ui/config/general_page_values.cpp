/*
 * Unpacks packed registers into plain page values and packs them again. Loading leaves a choice
 * empty when the register holds a language or port mode that the page does not offer. Storing
 * starts from the present content of the display, keypad and index registers, so bits that the
 * page does not show survive, apart from the index register's fixed bits.
 */
#include "ui/config/general_page_values.h"

#include "registers/qx4_config_base.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kBacklightBit = 0;
constexpr unsigned kContrastShift = 2;
constexpr std::uint32_t kContrastMask = 0x1Fu << kContrastShift;
constexpr unsigned kDisplayOffBit = 7;
constexpr unsigned kKeyLockBit = 8;
constexpr unsigned kKeyToneBit = 0;
constexpr std::uint32_t kModeMask = 0x0F;
constexpr std::uint32_t kIndexMask = 0x1F;
constexpr std::uint32_t kIndexBit5 = 1u << 5;
constexpr std::uint32_t kIndexBit6 = 1u << 6;
constexpr std::uint32_t kIndexBit7 = 1u << 7;
constexpr int kKeypadV2 = 0;
constexpr int kKeypadV1 = 5;

bool IsBitSet(std::uint32_t bits, unsigned n)
{
    return ((bits >> n) & 1u) != 0;
}

std::uint32_t WithBit(std::uint32_t bits, unsigned n, bool on)
{
    return on ? bits | (1u << n) : bits & ~(1u << n);
}

bool IsListedMode(int mode)
{
    return std::any_of(kPort2Modes.begin(), kPort2Modes.end(),
                       [mode](const auto& item) { return item.second == mode; });
}

} // namespace

bool Port2ModeDisablesLan(int mode)
{
    // The two keypad modes are the exceptions, so a number outside the list also counts as
    // disabling.
    return mode != kKeypadV2 && mode != kKeypadV1;
}

GeneralPageValues LoadGeneralPage(const CQx4ConfigBase& copy)
{
    GeneralPageValues values;
    const auto language = static_cast<int>(copy.language.GetValue());
    // Another stored language leaves the selection empty, and StoreGeneralPage then writes
    // English.
    if (language == kLanguageEnglish || language == kLanguageGerman)
        values.language = language;
    const std::uint32_t display = copy.display.GetValue();
    values.backlight = IsBitSet(display, kBacklightBit);
    // The contrast field is five bits wide and read sign-extended; the slider shows 0..15.
    values.contrast = std::clamp(copy.display.GetSignedField(kContrastShift, 5), 0, kContrastMax);
    values.displayOffOnKeyLock = IsBitSet(display, kDisplayOffBit);
    values.keyLockOnPasswordLogout = IsBitSet(display, kKeyLockBit);
    values.keyTone = IsBitSet(copy.frontKeypad.GetValue(), kKeyToneBit);
    const int mode = static_cast<int>(static_cast<std::uint32_t>(copy.rs232Port2.GetValue()) & kModeMask);
    if (IsListedMode(mode))
        values.port2Mode = mode;
    values.unitName = copy.unitName.GetValue();
    const auto index = static_cast<int>(copy.GetCustomOperationConfig().systemIndex.GetValue() & kIndexMask);
    // Five bits can hold 31, one more than the highest index; that value is shown as 0.
    values.systemIndex = index <= kSystemIndexMax ? index : 0;
    return values;
}

void StoreGeneralPage(const GeneralPageValues& values, CQx4ConfigBase& copy)
{
    copy.language.GetValue() = static_cast<LanguageType>(values.language.value_or(kLanguageEnglish));

    // Bits 1 and 9 to 15 are not on the page and pass through unchanged.
    std::uint32_t display = copy.display.GetValue();
    display = WithBit(display, kBacklightBit, values.backlight.value_or(false));
    // All five bits are cleared before the new value goes in: contrast 12 becomes 12 << 2 = 0x30.
    // As the value is at most 15, the field's top bit stays 0 and the signed read in
    // LoadGeneralPage gives the same number back.
    display = (display & ~kContrastMask) |
              (static_cast<std::uint32_t>(std::clamp(values.contrast, 0, kContrastMax)) << kContrastShift);
    display = WithBit(display, kDisplayOffBit, values.displayOffOnKeyLock);
    display = WithBit(display, kKeyLockBit, values.keyLockOnPasswordLogout);
    copy.display.GetValue() = static_cast<std::uint16_t>(display);

    copy.frontKeypad.GetValue() = WithBit(copy.frontKeypad.GetValue(), kKeyToneBit, values.keyTone);

    // The chosen mode is the whole register. Without a chosen mode the port keeps
    // what it has: a mode this page does not list must not turn into a PC mode,
    // which would cut a unit controlled over the LAN off.
    if (values.port2Mode)
        copy.rs232Port2.GetValue() = static_cast<Rs232Type>(*values.port2Mode);

    std::string name = values.unitName.substr(0, kUnitNameLimit);
    copy.unitName.GetValue() = name;

    std::uint32_t index = copy.GetCustomOperationConfig().systemIndex.GetValue();
    // Without a selection the stored index stays, but the fixed bits below are still applied.
    if (values.systemIndex)
        index = (index & ~kIndexMask) | (static_cast<std::uint32_t>(*values.systemIndex) & kIndexMask);
    // Example: a stored 0xA3 with index 5 becomes 0xA5 above, 0xE5 with bit 6 set, and 0x45 once
    // bits 5 and 7 are cleared.
    index = (index | kIndexBit6) & ~(kIndexBit5 | kIndexBit7);
    copy.GetCustomOperationConfig().systemIndex.GetValue() = index;
}
