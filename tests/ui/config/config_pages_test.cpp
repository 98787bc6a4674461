// The quick-dials, date-and-time and login pages of the configuration sheet as an
// engineer uses them on a unit online with the simulated unit.
#include "config_sheet_fixture.h"
#include "controls/lists/easy_combo_box.h"
#include "registers/short_cut_data.h"
#include "unitsim/line_model.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>

using namespace configtest;
using namespace unitwindowtest;

namespace {

// Zero-based rows that index both the `shortCuts` registers and the combos of the quick-dials
// page. They must stay distinct: rows 1, 2 and 5 are filled before the sheet opens and have to
// come through unchanged, while row 3 starts unused and is the one edited.
constexpr int kMorningRow = 3;
constexpr int kTypeThreeRow = 5;
constexpr int kLowerCaseRow = 1;
constexpr int kGonePresetRow = 2;

// Builds an entry as the unit stores it, so `file` is the full unit name with drive and extension
// ("A:NEWS.CFG"), not the short name the combo shows ("NEWS").
CShortCutData Preset(const std::string& file)
{
    CShortCutData entry;
    entry.SetType(CShortCutData::kTypePreset);
    entry.SetText(file);
    return entry;
}

// Adds a command counter and a unit with prepared quick dials to the sheet fixture. Tests register
// a script with WhenSheetOpens first, then open the sheet, and check what the script noted down in
// local variables.
class ConfigPagesTest : public ConfigurationSheetTest {
protected:
    // Unit commands of that number the unit has received.
    long Count(std::uint8_t command) const
    {
        // Counts afresh over the whole list of received commands on each call, so it can serve as
        // a PumpUntil condition while the unit is still receiving.
        const auto commands = lines->Commands();
        return std::count_if(commands.begin(), commands.end(),
                             [command](const unitsim::UnitCommand& c) { return c.Command() == command; });
    }
    CQx4& UnitWithPresets()
    {
        // The unit has two presets, NEWS and MORNING. "A:news.CFG" below matches one of them
        // except for letter case; "A:MORN.CFG" matches neither.
        CQx4& unit = OnlineUnit({.unitName = "STUDIO 1", .presets = {"A:NEWS.CFG", "A:MORNING.CFG"}});
        // Quick dials the unit already holds: a type-3 entry, a preset named in
        // another letter case, and one whose preset is gone.
        sync->EditConfiguration([](CQx4ConfigBase& c) {
            CShortCutData typeThree;
            typeThree.SetType(CShortCutData::kTypeThree);
            typeThree.SetTypeThree(7, 9, "LINE 2");
            c.shortCuts[kTypeThreeRow].GetValue() = typeThree;
            c.shortCuts[kLowerCaseRow].GetValue() = Preset("A:news.CFG");
            c.shortCuts[kGonePresetRow].GetValue() = Preset("A:MORN.CFG");
        });
        // The edit above changed the simulated unit's own configuration. The unit object has to
        // read it and the wait below has to see the type-3 entry arrive, or the sheet would open
        // on the old quick dials.
        unit.ReadConfigBase();
        EXPECT_TRUE(PumpUntil([&] {
            return unit.GetQx4ConfigBase()->shortCuts[kTypeThreeRow].GetValue().GetType() == CShortCutData::kTypeThree;
        }));
        return unit;
    }
};

TEST_F(ConfigPagesTest, QuickDialPresetIsWrittenAndOtherEntriesKeepTheirBytes)
{
    CQx4& unit = UnitWithPresets();
    CQx4ConfigBase before;
    // Snapshot taken before the sheet opens, because the unit object's configuration changes once
    // OK is carried out.
    before = *unit.GetQx4ConfigBase();
    QString lowerCaseShown;
    QString goneShown;
    bool typeThreeTextShown = false;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "Quick Dials");
        CppShortCuts& page = sheet.ShortCutsPage();
        ASSERT_EQ(sheet.GetActivePage(), &page);
        // The combos show "NEWS" for the stored "A:news.CFG" and "MORNING" for the missing
        // "A:MORN.CFG". What is shown thus differs from what is stored, and the byte comparison at
        // the end proves that OK does not write the shown text back.
        lowerCaseShown = page.PresetCombo(kLowerCaseRow)->currentText();
        goneShown = page.PresetCombo(kGonePresetRow)->currentText();
        typeThreeTextShown = page.TypeThreeText(kTypeThreeRow)->isVisible();
        // Row 3: "<unused>" -> "Preset" with the keyboard; the first preset is MORNING.
        page.TypeCombo(kMorningRow)->setFocus();
        QTest::keyClick(page.TypeCombo(kMorningRow), Qt::Key_Down);
        EXPECT_TRUE(page.PresetCombo(kMorningRow)->isVisible());
        EXPECT_EQ(page.PresetCombo(kMorningRow)->currentText(), "MORNING");
        Save(sheet, "quick_dials");
        Click(sheet, IDOK);
    });
    EXPECT_TRUE(OpenOwnConfiguration(unit));
    EXPECT_EQ(lowerCaseShown, "NEWS");
    EXPECT_EQ(goneShown, "MORNING");
    EXPECT_TRUE(typeThreeTextShown);

    // Waits on the unit object first; the block below then looks at the configuration held by the
    // simulated unit itself.
    ASSERT_TRUE(PumpUntil([&] {
        return unit.GetQx4ConfigBase()->shortCuts[kMorningRow].GetValue().GetType() == CShortCutData::kTypePreset;
    }));
    sync->InspectConfiguration([&](CQx4ConfigBase& c) {
        const CShortCutData& morning = c.shortCuts[kMorningRow].GetValue();
        const std::string text = "A:MORNING.CFG";
        // Layout of a preset entry: type byte 2, the file name, a terminating zero.
        // "A:MORNING.CFG" has 13 characters, so it fills bytes 1 to 13, the zero is byte 14 and
        // the encoded length is 1 + 13 + 1 = 15.
        EXPECT_EQ(morning.GetRaw()[0], 2);
        EXPECT_TRUE(std::equal(text.begin(), text.end(), morning.GetRaw().begin() + 1));
        EXPECT_EQ(morning.GetRaw()[1 + text.size()], 0);
        EXPECT_EQ(morning.GetEncodedLength(), 15u);
        for (const int untouched : {kTypeThreeRow, kLowerCaseRow, kGonePresetRow})
            EXPECT_TRUE(c.shortCuts[static_cast<std::size_t>(untouched)].GetValue().IsEqual(
                before.shortCuts[static_cast<std::size_t>(untouched)].GetValue()))
                << "row " << untouched;
        EXPECT_EQ(c.shortCuts[kTypeThreeRow].GetValue().GetTypeThreeText(), "LINE 2");
    });
}

TEST_F(ConfigPagesTest, UnusedClearsAPresetAndPresetWithoutPresetsStoresNothing)
{
    CQx4& unit = OnlineUnit();
    sync->EditConfiguration([](CQx4ConfigBase& c) { c.shortCuts[0].GetValue() = Preset("A:GONE.CFG"); });
    unit.ReadConfigBase();
    // Type 2 is a preset. Without this wait row 0 might still be unused when the sheet opens, and
    // clearing it would prove nothing.
    ASSERT_TRUE(PumpUntil([&] { return unit.GetQx4ConfigBase()->shortCuts[0].GetValue().GetType() == 2; }));
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "Quick Dials");
        CppShortCuts& page = sheet.ShortCutsPage();
        page.TypeCombo(0)->setFocus();
        QTest::keyClick(page.TypeCombo(0), Qt::Key_Up); // "<unused>"
        page.TypeCombo(1)->setFocus();
        QTest::keyClick(page.TypeCombo(1), Qt::Key_Down); // "Preset", but the unit has none
        Click(sheet, IDOK);
    });
    EXPECT_TRUE(OpenOwnConfiguration(unit));
    // Type 0 is an unused entry. Row 0 going from 2 to 0 shows that the sheet's changes have
    // arrived, so row 1 can then be checked for having stayed empty.
    ASSERT_TRUE(PumpUntil([&] { return unit.GetQx4ConfigBase()->shortCuts[0].GetValue().GetType() == 0; }));
    sync->InspectConfiguration([](CQx4ConfigBase& c) {
        EXPECT_TRUE(c.shortCuts[0].GetValue().IsEmpty());
        EXPECT_TRUE(c.shortCuts[1].GetValue().IsEmpty());
    });
}

TEST_F(ConfigPagesTest, LoginPageKeepsTheSelectionUntilTheConfirmationsAgree)
{
    CQx4& unit = OnlineUnit();
    std::string refusal;
    bool stayedOnLogin = false;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "Login");
        CppLogin& page = sheet.LoginPage();
        ASSERT_EQ(sheet.GetActivePage(), &page);
        // The user pair differs in its last character and must be refused. The administrator pair
        // agrees once "!" is dropped and letter case is ignored, so the refusal concerns the user
        // password.
        QTest::keyClicks(page.UserPassword(), "Desk#1");
        QTest::keyClicks(page.UserConfirm(), "Desk#2");
        QTest::keyClicks(page.AdminPassword(), "Boss+1!"); // "!" is not a password character
        QTest::keyClicks(page.AdminConfirm(), "BOSS+1");
        Save(sheet, "login");
        {
            // The reader has to exist before the page change, since leaving the login page is what
            // brings up the box.
            const windowtest::PopupReader popup(&sheet);
            SelectPage(sheet, "General");
            EXPECT_TRUE(PumpUntil([&] { return popup.Texts().seen; }));
            refusal = popup.Texts().body;
        }
        stayedOnLogin = sheet.GetActivePage() == &page;
        // A confirmation in another letter case is the same password.
        page.UserConfirm()->selectAll();
        // Typing replaces the selected "Desk#2"; without selectAll the new text would be added to
        // it.
        QTest::keyClicks(page.UserConfirm(), "DESK#1");
        Click(sheet, IDOK);
    });
    EXPECT_TRUE(OpenOwnConfiguration(unit));
    EXPECT_NE(refusal.find("User Password confirmation incorrect !"), std::string::npos) << refusal;
    EXPECT_TRUE(stayedOnLogin);
    // The stored spelling is that of the password field, "Desk#1", not the confirmation's
    // "DESK#1". Likewise the administrator password is kept without the refused "!".
    ASSERT_TRUE(PumpUntil([&] { return unit.GetQx4ConfigBase()->userPassword.GetValue() == "Desk#1"; }));
    EXPECT_EQ(unit.GetQx4ConfigBase()->adminPassword.GetValue(), "Boss+1");
}

TEST_F(ConfigPagesTest, DateAndTimePageAsksTheUnitEverySecondAndSetsItsClock)
{
    CQx4& unit = OnlineUnit();
    bool refreshing = false;
    bool stoppedOnLeaving = false;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "Date and Time");
        CppDateTime& page = sheet.DateTimePage();
        // Read while the page is active; its counterpart is read after the change to "General",
        // when the periodic requests must have stopped.
        refreshing = page.IsRefreshing();
        // Two requests for the clock within a few seconds (bound for a loaded machine).
        EXPECT_TRUE(PumpUntil([&] { return Count(18) >= 2; }));
        // The unit's answer shows as "System Time :".
        EXPECT_TRUE(PumpUntil([&] { return !page.UnitTime()->text().isEmpty(); }));
        page.DatePicker()->setDate(QDate(2027, 3, 14));
        page.TimePicker()->setTime(QTime(6, 30, 15));
        Save(sheet, "date_time");
        QTest::mouseClick(page.TransmitUserTime(), Qt::LeftButton);
        SelectPage(sheet, "General");
        stoppedOnLeaving = !page.IsRefreshing();
        // Cancel discards the sheet, yet the clock command is still expected below: the button
        // sends the time directly, not as part of the configuration.
        Click(sheet, IDCANCEL);
    });
    OpenOwnConfiguration(unit);
    EXPECT_TRUE(refreshing);
    EXPECT_TRUE(stoppedOnLeaving);
    ASSERT_TRUE(PumpUntil([&] { return Count(17) == 1; }));
    // One millisecond is enough, as the count above has already seen the command arrive.
    const auto set = lines->WaitForCommand(17, std::chrono::milliseconds(1));
    ASSERT_TRUE(set.has_value());
    // Day, month, year modulo 100, hour, minute, second, weekday (Sunday 7).
    EXPECT_EQ(set->bytes, (std::vector<std::uint8_t>{17, 14, 3, 27, 6, 30, 15, 7}));
}

} // namespace
