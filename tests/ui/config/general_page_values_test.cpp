// The general page's values without windows: what it shows of the copy and what
// storing writes, other bits left alone.
#include "registers/qx4_config_base.h"
#include "ui/config/general_page_values.h"

#include <gtest/gtest.h>

namespace {

std::uint32_t Index(const CQx4ConfigBase& c)
{
    return c.GetCustomOperationConfig().systemIndex.GetValue();
}

TEST(GeneralPageValues, LoadReadsTheFieldsAndStoreWritesThemBack)
{
    CQx4ConfigBase copy;
    copy.language.GetValue() = kLanguageGerman;
    // Backlight on, contrast 9, display off on key lock, and a bit the page does not edit (15).
    copy.display.GetValue() = static_cast<std::uint16_t>(1u | (9u << 2) | (1u << 7) | (1u << 15));
    copy.frontKeypad.GetValue() = 0x10 | 1;
    copy.rs232Port2.GetValue() = static_cast<Rs232Type>(0x30 | kRs232Pc57600);
    copy.unitName.GetValue() = "STUDIO-1";
    copy.GetCustomOperationConfig().systemIndex.GetValue() = 0x100 | 0x80 | 7;

    GeneralPageValues values = LoadGeneralPage(copy);
    EXPECT_EQ(values.language, kLanguageGerman);
    EXPECT_EQ(values.backlight, true);
    EXPECT_EQ(values.contrast, 9);
    EXPECT_TRUE(values.displayOffOnKeyLock);
    EXPECT_FALSE(values.keyLockOnPasswordLogout);
    EXPECT_TRUE(values.keyTone);
    EXPECT_EQ(values.port2Mode, kRs232Pc57600);
    EXPECT_TRUE(Port2ModeDisablesLan(*values.port2Mode));
    EXPECT_EQ(values.systemIndex, 7);

    values.contrast = 15;
    values.keyLockOnPasswordLogout = true;
    values.keyTone = false;
    values.port2Mode = kRs232KeypadV1;
    values.systemIndex = 30;
    StoreGeneralPage(values, copy);
    EXPECT_EQ(copy.display.GetValue(), 1u | (15u << 2) | (1u << 7) | (1u << 8) | (1u << 15));
    EXPECT_EQ(copy.frontKeypad.GetValue(), 0x10u);
    // The register holds the chosen mode, not a mix with the bits the unit had.
    EXPECT_EQ(static_cast<std::uint32_t>(copy.rs232Port2.GetValue()), static_cast<std::uint32_t>(kRs232KeypadV1));
    EXPECT_FALSE(Port2ModeDisablesLan(kRs232KeypadV1));
    // Bits 5 and 7 cleared, 6 set, the rest kept.
    EXPECT_EQ(Index(copy), 0x100u | 0x40u | 30u);
}

TEST(GeneralPageValues, UnlistedValuesAndMissingSelections)
{
    CQx4ConfigBase copy;
    copy.rs232Port2.GetValue() = static_cast<Rs232Type>(9); // a mode the page does not list
    copy.GetCustomOperationConfig().systemIndex.GetValue() = 31;
    copy.display.GetValue() = static_cast<std::uint16_t>(0x1Fu << 2); // -1 in the sign-extended field

    GeneralPageValues values = LoadGeneralPage(copy);
    EXPECT_FALSE(values.port2Mode.has_value());
    EXPECT_EQ(values.systemIndex, 0); // "0 = Standard"
    EXPECT_EQ(values.contrast, 0);

    // Storing without a chosen mode keeps the port as it was (not a PC mode).
    values.language.reset();
    values.backlight.reset();
    StoreGeneralPage(values, copy);
    EXPECT_EQ(static_cast<std::uint32_t>(copy.rs232Port2.GetValue()), 9u);
    EXPECT_EQ(copy.language.GetValue(), kLanguageEnglish);
    EXPECT_EQ(Index(copy), 0x40u); // 31 stored as 0 with bit 6

    // Storing an unchanged page still sets bit 6.
    CQx4ConfigBase plain;
    StoreGeneralPage(LoadGeneralPage(plain), plain);
    EXPECT_EQ(Index(plain), 0x40u);
}

} // namespace
