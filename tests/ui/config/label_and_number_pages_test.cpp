// The line label, DTMF label, number, night service and VoIP pages of the
// configuration sheet as an engineer uses them on a unit online with the
// simulated unit: the effect is read back from what the unit received.
#include "config_sheet_fixture.h"
#include "controls/buttons/easy_slider.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "ui/config/cell_edit_list.h"
#include "ui/config/pp_dtmf_labels.h"
#include "ui/config/pp_line_labels.h"
#include "ui/config/pp_msn.h"
#include "ui/config/pp_night_mode.h"
#include "ui/config/pp_sip.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>

#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cctype>

using namespace configtest;
using namespace unitwindowtest;

namespace {

using Edit = std::function<void(CQx4ConfigBase&)>;

// Casts whichever page is active, so a page of type Page must have been selected first. The check
// is an EXPECT because gtest's ASSERT macros need a function returning void.
template <class Page>
Page& ActivePage(CpsQx4& sheet)
{
    auto* page = dynamic_cast<Page*>(sheet.GetActivePage());
    EXPECT_NE(page, nullptr);
    return *page;
}

// Replaces the text of an edit by typing, as an engineer does.
void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

std::string Part(const TBasicMultiString<wchar_t>& list, int n)
{
    return list.GetPart(n);
}

// The tests share one order: UnitWith prepares the simulated unit, WhenSheetOpens registers the
// steps, and OpenOwnConfiguration opens the sheet on which they run. What the steps note down is
// therefore checked after OpenOwnConfiguration. The configuration they receive comes from the
// simulated unit, not from the sheet's own copy.
class LabelAndNumberPagesTest : public ConfigurationSheetTest {
protected:
    // A unit online whose configuration the edit has set up before the console read it.
    CQx4& UnitWith(const Edit& edit, unitsim::UnitSyncSettings settings = {.unitName = "STUDIO 1"})
    {
        // The unit goes online before its configuration is edited, so the console has to read the
        // configuration again to learn of the change.
        CQx4& unit = OnlineUnit(std::move(settings));
        sync->EditConfiguration(edit);
        std::vector<std::uint8_t> expected;
        // The image is taken after the edit and compared as a whole. Waiting for equality keeps a
        // test from opening the sheet on values read before the edit.
        sync->InspectConfiguration([&](CQx4ConfigBase& c) { expected = ImageOf(c, -1); });
        unit.ReadConfigBase();
        EXPECT_TRUE(PumpUntil([&] { return ImageOf(*unit.GetQx4ConfigBase(), -1) == expected; }));
        return unit;
    }
    // Applies the sheet and returns what the unit loaded from the written file.
    std::unique_ptr<CQx4ConfigBase> ApplyAndReceive(CpsQx4& sheet, CQx4& unit)
    {
        // The open count is taken before the click, so an earlier transfer of a file with the same
        // name cannot pass for this one.
        const std::string name = TemporaryFile(unit);
        const long before = Opens(name);
        // A previous Apply gives the buttons back once its send has ended.
        EXPECT_TRUE(PumpUntil([&] {
            // Qt ignores a click on a disabled button, so without this wait a second Apply could
            // be lost.
            return sheet.GetDlgItem(ID_APPLY_NOW)->isEnabled() && sheet.GetDlgItem(IDOK)->isEnabled() &&
                   unit.GetFileTransfers().Manager().GetTransferCount() == 0;
        }));
        Click(sheet, ID_APPLY_NOW);
        // The file must have been opened since the click and be gone again. On a timeout the
        // caller gets null, which the tests check before reading registers.
        if (!PumpUntil([&] { return Opens(name) > before && !files->Store().Exists(name); }))
            return nullptr;
        // The configuration is reachable by reference inside the callback; the copy lets the test
        // look at it after the sheet has closed.
        auto received = std::make_unique<CQx4ConfigBase>();
        sync->InspectConfiguration([&](CQx4ConfigBase& c) { *received = c; });
        return received;
    }
};

// Line interface 1 with the numbers 40000 to 40005, a different one per line so that a mix-up of
// lines shows.
void PotsUnit(CQx4ConfigBase& c)
{
    c.lineInterface.GetValue() = static_cast<LineInterfaceType>(1);
    for (int line = 0; line < 6; ++line)
        c.potsPhoneNumbers.GetValue().SetPart(line, "4000" + std::to_string(line));
}

// Row 1 holds leading spaces from the unit and row 2 gets them by typing: the stored ones must
// survive, the typed ones must go.
TEST_F(LabelAndNumberPagesTest, LineLabelIsTypedWithoutLeadingSpacesAndLimitedToTheRegister)
{
    CQx4& unit = UnitWith([](CQx4ConfigBase& c) {
        PotsUnit(c);
        c.textList118.GetValue().SetPart(0, "{index}: {lineid}");
        c.textList118.GetValue().SetPart(1, "  Hotline");
    });
    std::unique_ptr<CQx4ConfigBase> received;
    int rows = 0;
    QString help;
    QString second;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "Line Labels");
        auto& page = ActivePage<CppLineLabels>(sheet);
        CCellEditList& cells = page.Cells();
        rows = cells.List().GetItemCount();
        help = page.HelpText()->toPlainText();
        second = QString::fromStdString(cells.List().GetItemText(1, 1));
        ClickCell(cells, 2, 1);
        // The limit counts the spaces as they are typed: 3 spaces and the 17 characters of
        // "Traffic desk {lin" make 20. The spaces are dropped afterwards, so 17 characters reach
        // the register.
        TypeIntoCell(cells, "   Traffic desk {lineid:4} and more text");
        Save(sheet, "line_labels");
        // Tab commits and moves the editor one row down; that row, left untouched, keeps its text.
        QTest::keyClick(cells.Editor(), Qt::Key_Tab);
        EXPECT_TRUE(PumpUntil([&] { return cells.Editor()->isVisible() && cells.EditedRow() == 3; }))
            << cells.EditedRow() << " " << cells.EditedColumn() << " " << cells.Editor()->isVisible();
        received = ApplyAndReceive(sheet, unit);
    });
    OpenOwnConfiguration(unit);
    EXPECT_EQ(rows, 6);
    EXPECT_TRUE(help.contains("- POTS phone number")) << help.toStdString();
    EXPECT_TRUE(help.contains("{sipsrv}")); // the simulated unit has VoIP channels
    EXPECT_FALSE(help.contains("MSN when using ISDN"));
    EXPECT_EQ(second, "  Hotline");
    ASSERT_NE(received, nullptr);
    const auto& labels = received->textList118.GetValue();
    EXPECT_EQ(Part(labels, 0), "{index}: {lineid}");
    EXPECT_EQ(Part(labels, 1), "  Hotline");         // not touched: kept as the unit had it
    EXPECT_EQ(Part(labels, 2), "Traffic desk {lin"); // 20 characters typed, the leading spaces dropped
    // This row's editor was open when Apply was clicked; with nothing typed, the empty label stays
    // empty.
    EXPECT_EQ(Part(labels, 3), "");
}

// The button must work on the register itself, because the list has no row through which labels
// could be written.
TEST_F(LabelAndNumberPagesTest, DefaultSettingsWritesSixLineIdLabelsOnAUnitWithFewerLines)
{
    CQx4& unit = UnitWith([](CQx4ConfigBase& c) {
        // ISDN on a unit without ISDN channels: no line to label.
        c.lineInterface.GetValue() = static_cast<LineInterfaceType>(0);
        // Eight parts, two more than the button writes, so leftovers of the old list would show.
        for (int n = 0; n < 8; ++n)
            c.textList118.GetValue().SetPart(n, "Old " + std::to_string(n));
    });
    std::unique_ptr<CQx4ConfigBase> received;
    int rows = -1;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "Line Labels");
        auto& page = ActivePage<CppLineLabels>(sheet);
        rows = page.Cells().List().GetItemCount();
        QTest::mouseClick(page.DefaultSettingsButton(), Qt::LeftButton);
        received = ApplyAndReceive(sheet, unit);
    });
    OpenOwnConfiguration(unit);
    EXPECT_EQ(rows, 0);
    ASSERT_NE(received, nullptr);
    const auto& labels = received->textList118.GetValue();
    // A count of 6 proves that the list is replaced as a whole: "Old 6" and "Old 7" are gone, not
    // just the first six overwritten.
    EXPECT_EQ(labels.GetPartCount(), 6);
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(Part(labels, n), "{lineid}") << n;
}

// Label 10 is longer than the editor accepts. It must come back in full, which shows that storing
// the page does not cut labels nobody typed in.
TEST_F(LabelAndNumberPagesTest, DtmfLabelsAreLimitedAndOnlyTheTypedOneChanges)
{
    CQx4& unit = UnitWith([](CQx4ConfigBase& c) {
        auto& labels = c.textList119.GetValue();
        labels.SetPart(0, "Zero");
        labels.SetPart(10, "A label longer than twenty"); // from another program: kept while untouched
        labels.SetPart(11, "Hash");
    });
    std::unique_ptr<CQx4ConfigBase> received;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "DTMF Event Labels");
        auto& page = ActivePage<CppDtmfLabels>(sheet);
        QLineEdit* five = page.LabelEdit(5);
        five->setFocus();
        // The edit is empty at the start, so nothing has to be selected first. Of the 27
        // characters typed, the first 20 are kept.
        QTest::keyClicks(five, "Start the jingle player now");
        Save(sheet, "dtmf_labels");
        received = ApplyAndReceive(sheet, unit);
    });
    OpenOwnConfiguration(unit);
    ASSERT_NE(received, nullptr);
    const auto& labels = received->textList119.GetValue();
    EXPECT_EQ(Part(labels, 0), "Zero");
    EXPECT_EQ(Part(labels, 5), "Start the jingle pla");
    EXPECT_EQ(Part(labels, 10), "A label longer than twenty");
    EXPECT_EQ(Part(labels, 11), "Hash");
}

TEST_F(LabelAndNumberPagesTest, DirectoryNumberAndSpidAreTypedCellByCell)
{
    CQx4& unit = UnitWith(
        [](CQx4ConfigBase& c) {
            c.lineInterface.GetValue() = static_cast<LineInterfaceType>(0);
            c.isdnProtocol.GetValue() = 1; // USA ISDN (NI-1)
            c.lineMsns.GetValue().SetPart(1, "5551001");
            c.lineSpids.GetValue().SetPart(1, "0155510010");
        },
        {.hardwareType = 54, .unitName = "STUDIO 1"});
    std::unique_ptr<CQx4ConfigBase> received;
    QString caption;
    QString spidHeading;
    int rows = 0;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "Directory Numbers");
        auto& page = ActivePage<CppMsn>(sheet);
        CCellEditList& cells = page.Cells();
        caption = page.Group()->title();
        spidHeading = QString::fromStdString(cells.List().GetColumnHeading(2));
        rows = cells.List().GetItemCount();
        ClickCell(cells, 0, 1);
        // Refused characters do not use up the limit: "55a5 " leaves 555, and 17 of the following
        // 22 digits fill the number up to 20.
        TypeIntoCell(cells, "55a5 1234567890123456789012"); // letters and spaces cannot be typed
        QTest::keyClick(cells.Editor(), Qt::Key_Tab);       // on to the SPID of line 1
        // A failed ASSERT leaves just this lambda. The received configuration then stays null, and
        // the check after the sheet has closed ends the test.
        ASSERT_TRUE(PumpUntil([&] { return cells.Editor()->isVisible() && cells.EditedColumn() == 2; }));
        // The leading spaces are dropped at the commit, while the space inside "SPID-01 x" stays.
        TypeIntoCell(cells, "  SPID-01 x");
        Save(sheet, "directory_numbers");
        QTest::keyClick(cells.Editor(), Qt::Key_Tab); // commits, on to line 2's number
        ASSERT_TRUE(PumpUntil([&] { return cells.Editor()->isVisible() && cells.EditedRow() == 1; }));
        EXPECT_EQ(cells.Editor()->text(), "5551001");
        EXPECT_EQ(cells.List().GetItemText(0, 2), "SPID-01 x");
        received = ApplyAndReceive(sheet, unit);
    });
    OpenOwnConfiguration(unit);
    EXPECT_EQ(caption, "Directory Numbers");
    EXPECT_EQ(spidHeading, "SPID");
    EXPECT_EQ(rows, 6);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(Part(received->lineMsns.GetValue(), 0), "55512345678901234567"); // 20 digits
    EXPECT_EQ(Part(received->lineSpids.GetValue(), 0), "SPID-01 x");
    EXPECT_EQ(Part(received->lineMsns.GetValue(), 1), "5551001");
    EXPECT_EQ(Part(received->lineSpids.GetValue(), 1), "0155510010");
}

TEST_F(LabelAndNumberPagesTest, PotsPhoneNumberOfOneLineChangesAlone)
{
    CQx4& unit = UnitWith(PotsUnit);
    std::unique_ptr<CQx4ConfigBase> received;
    QString caption;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "POTS Phone Numbers");
        auto& page = ActivePage<CppMsn>(sheet);
        caption = page.Group()->title();
        // Two columns here, against the SPID in column 2 of the ISDN list: POTS lines have no such
        // cell.
        EXPECT_EQ(page.Cells().List().GetColumnCount(), 2);
        ClickCell(page.Cells(), 3, 1);
        TypeIntoCell(page.Cells(), "0301234567");
        Save(sheet, "pots_numbers");
        received = ApplyAndReceive(sheet, unit); // the Apply button takes the focus: the cell is committed
    });
    OpenOwnConfiguration(unit);
    EXPECT_EQ(caption, "POTS Phone Numbers");
    ASSERT_NE(received, nullptr);
    const auto& numbers = received->potsPhoneNumbers.GetValue();
    for (int line = 0; line < 6; ++line)
        EXPECT_EQ(Part(numbers, line), line == 3 ? "0301234567" : "4000" + std::to_string(line)) << line;
}

// The lists hold both studios one after the other. Numbers and aliases 0 to 5 belong to studio 1
// and 6 to 11 to studio 2; texts 0 and 1 are studio 1's button label and message, 2 and 3 those of
// studio 2. Each entry is unique, for example number 11 is "1011", so a write to the wrong half
// shows.
void FillNightService(CQx4ConfigBase& c)
{
    for (int n = 0; n < 12; ++n) {
        c.nightServiceNumbers.GetValue().SetPart(n, "10" + std::to_string(n));    // the numbers
        c.nightServiceAliases.GetValue().SetPart(n, "Desk " + std::to_string(n)); // their aliases
    }
    for (int n = 0; n < 4; ++n)
        c.nightServiceTexts.GetValue().SetPart(n, "Text " + std::to_string(n));
}

// One arrow key moves the choice by one entry, so the result depends on the function chosen
// before: Down goes from "Disabled" to the transfer, Up goes back.
void ChooseFunction(CppNightMode& page, Qt::Key key)
{
    page.FunctionCombo()->setFocus();
    QTest::keyClick(page.FunctionCombo(), key);
}

// Edits studio 2 alone. Its first row must land in part 6 of the lists, and the first half must
// come back unchanged.
TEST_F(LabelAndNumberPagesTest, SecondStudioTransfersToTypedNumbersAndTheFirstKeepsItsHalf)
{
    CQx4& unit = UnitWith([](CQx4ConfigBase& c) {
        c.operationMode.SetMode(3);
        c.lineAssignment.GetValue() = 0x03030300; // lines 1-3 and 4-6
        // Studio 1 transfers and studio 2 is disabled, so the second tab has to open with its list
        // hidden.
        c.nightMode.GetValue() = {1, 0};
        FillNightService(c);
    });
    std::unique_ptr<CQx4ConfigBase> received;
    QStringList tabs;
    // Starts as true so that the check below fails if the steps never get as far as reading it.
    bool listShownWhileDisabled = true;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "Night Service");
        auto& page = ActivePage<CppNightMode>(sheet);
        for (int tab = 0; tab < page.StudioTabs()->count(); ++tab)
            tabs << page.StudioTabs()->tabText(tab);
        // Clicks the middle of the second tab as a user would, so the page's own handling of the
        // tab change runs.
        QTest::mouseClick(page.StudioTabs(), Qt::LeftButton, Qt::NoModifier, page.StudioTabs()->tabRect(1).center());
        EXPECT_EQ(page.CurrentStudio(), 1);
        listShownWhileDisabled = page.Cells().isVisible();
        ChooseFunction(page, Qt::Key_Down); // "Transfer incoming call"
        // The cell clicks need a visible list; if choosing the function did not show it, the
        // remaining steps are skipped.
        ASSERT_TRUE(page.Cells().isVisible());
        ClickCell(page.Cells(), 0, 1);
        // Spaces and brackets are refused while *, # and + pass, which leaves "004930123*#+".
        TypeIntoCell(page.Cells(), "0049 (30) 123*#+");
        QTest::keyClick(page.Cells().Editor(), Qt::Key_Tab); // on to the alias
        ASSERT_TRUE(PumpUntil([&] { return page.Cells().Editor()->isVisible() && page.Cells().EditedColumn() == 2; }));
        TypeIntoCell(page.Cells(), "Newsroom desk at night");
        // Commits the alias before the typing moves on to the two text fields outside the list.
        QTest::keyClick(page.Cells().Editor(), Qt::Key_Tab);
        TypeInto(page.ButtonLabelEdit(), "Night service two");
        TypeInto(page.MessageEdit(), "Calls go to {name} ({number})");
        Save(sheet, "night_service");
        received = ApplyAndReceive(sheet, unit);
    });
    OpenOwnConfiguration(unit);
    EXPECT_EQ(tabs, (QStringList{"Studio 1", "Studio 2"}));
    EXPECT_FALSE(listShownWhileDisabled);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->nightMode.GetValue()[0], 1);
    EXPECT_EQ(received->nightMode.GetValue()[1], 1);
    // Row 0 of the second studio is part 6 + 0.
    EXPECT_EQ(Part(received->nightServiceNumbers.GetValue(), 6), "004930123*#+");
    EXPECT_EQ(Part(received->nightServiceAliases.GetValue(), 6), "Newsroom desk a"); // 15 characters
    EXPECT_EQ(Part(received->nightServiceTexts.GetValue(), 2), "Night service t");   // 15 characters
    // The message is longer than 15 characters and arrives whole, so the button label's limit does
    // not apply to it.
    EXPECT_EQ(Part(received->nightServiceTexts.GetValue(), 3), "Calls go to {name} ({number})");
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(Part(received->nightServiceNumbers.GetValue(), n), "10" + std::to_string(n));
        EXPECT_EQ(Part(received->nightServiceAliases.GetValue(), n), "Desk " + std::to_string(n));
    }
    EXPECT_EQ(Part(received->nightServiceTexts.GetValue(), 0), "Text 0");
}

// One studio, night service on in both halves.
void OneStudioNightService(CQx4ConfigBase& c)
{
    c.operationMode.SetMode(0);
    c.nightMode.GetValue() = {1, 1};
    FillNightService(c);
}

// Both halves are switched on in the unit, but one-studio mode offers a single tab. Disabling
// there may change entry 0 of the night mode and must leave entry 1 at 1.
TEST_F(LabelAndNumberPagesTest, OneStudioModeEditsStudioOneAndDisabledKeepsItsTexts)
{
    CQx4& unit = UnitWith(OneStudioNightService);
    std::unique_ptr<CQx4ConfigBase> received;
    QStringList tabs;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "Night Service");
        auto& page = ActivePage<CppNightMode>(sheet);
        for (int tab = 0; tab < page.StudioTabs()->count(); ++tab)
            tabs << page.StudioTabs()->tabText(tab);
        ClickCell(page.Cells(), 2, 1);
        TypeIntoCell(page.Cells(), "777");
        // Hiding the list while a cell is being edited must not lose the typing, so "777" is
        // expected in part 2 although the function ends up disabled.
        ChooseFunction(page, Qt::Key_Up); // "Disabled": the cell is committed and stored first
        EXPECT_FALSE(page.Cells().isVisible());
        received = ApplyAndReceive(sheet, unit);
    });
    OpenOwnConfiguration(unit);
    EXPECT_EQ(tabs, QStringList{"Studio 1"});
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->nightMode.GetValue()[0], 0);
    EXPECT_EQ(received->nightMode.GetValue()[1], 1);
    for (int n = 0; n < 12; ++n) {
        // The loop covers both halves: apart from the one typed number, switching the function off
        // erases nothing.
        EXPECT_EQ(Part(received->nightServiceNumbers.GetValue(), n), n == 2 ? "777" : "10" + std::to_string(n));
        EXPECT_EQ(Part(received->nightServiceAliases.GetValue(), n), "Desk " + std::to_string(n));
    }
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(Part(received->nightServiceTexts.GetValue(), n), "Text " + std::to_string(n));
}

// Enter in a cell editor commits and opens the cell below, Shift+Enter the one
// above; Escape discards the typing. None of them closes the sheet.
TEST_F(LabelAndNumberPagesTest, EnterInACellMovesDownShiftEnterUpAndEscapeDiscards)
{
    CQx4& unit = UnitWith(OneStudioNightService);
    std::unique_ptr<CQx4ConfigBase> received;
    // Collects the row and column of the editor after each Enter, to be compared in one go at the
    // end.
    std::vector<std::pair<int, int>> cells;
    bool sheetStayedOpen = false;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "Night Service");
        auto& page = ActivePage<CppNightMode>(sheet);
        // Waits for the editor to reappear before noting its cell. If it does not, nothing is
        // noted and the comparison with the two expected cells fails.
        const auto where = [&] {
            ASSERT_TRUE(PumpUntil([&] { return page.Cells().Editor()->isVisible(); }));
            cells.emplace_back(page.Cells().EditedRow(), page.Cells().EditedColumn());
        };
        ClickCell(page.Cells(), 2, 1);
        TypeIntoCell(page.Cells(), "777");
        // From row 2 the editor must open in row 3 of the same column.
        QTest::keyClick(page.Cells().Editor(), Qt::Key_Return);
        where();
        // Typed into row 3 and then discarded, so number 3 must still be "103" in the received
        // configuration.
        TypeIntoCell(page.Cells(), "888");
        QTest::keyClick(page.Cells().Editor(), Qt::Key_Escape);
        EXPECT_FALSE(page.Cells().Editor()->isVisible());
        ClickCell(page.Cells(), 4, 2);
        TypeIntoCell(page.Cells(), "Late desk");
        // Commits "Late desk" in row 4 and opens row 3 of the alias column, the second cell
        // expected below.
        QTest::keyClick(page.Cells().Editor(), Qt::Key_Return, Qt::ShiftModifier);
        where();
        QTest::keyClick(page.Cells().Editor(), Qt::Key_Escape);
        // Read after the second Escape, since that key would close an ordinary dialog if the cell
        // editor let it through.
        sheetStayedOpen = sheet.isVisible();
        Save(sheet, "night_service_keys");
        received = ApplyAndReceive(sheet, unit);
    });
    OpenOwnConfiguration(unit);
    EXPECT_TRUE(sheetStayedOpen);
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}}));
    ASSERT_NE(received, nullptr);
    for (int n = 0; n < 12; ++n) {
        EXPECT_EQ(Part(received->nightServiceNumbers.GetValue(), n), n == 2 ? "777" : "10" + std::to_string(n));
        EXPECT_EQ(Part(received->nightServiceAliases.GetValue(), n),
                  n == 4 ? "Late desk" : "Desk " + std::to_string(n));
    }
}

void VoipUnit(CQx4ConfigBase& c)
{
    c.lineInterface.GetValue() = static_cast<LineInterfaceType>(6);
    for (int line = 0; line < 6; ++line) {
        const std::string n = std::to_string(line + 1);
        c.sipMainServers.GetValue().SetPart(line, "sip.studio.example");
        c.sipBackupServers.GetValue().SetPart(line, "sip2.studio.example");
        c.sipUsers.GetValue().SetPart(line, "line" + n);
        c.sipAuthNames.GetValue().SetPart(line, "auth" + n);
        c.sipDisplayNames.GetValue().SetPart(line, "Studio line " + n);
        c.streamPorts[static_cast<std::size_t>(line)].GetValue() = 5004 + 2 * static_cast<std::uint32_t>(line);
    }
    c.sipList97.GetValue().SetPart(0, "secret");
    c.streamPorts[1].GetValue() = 5060;
    c.lineFlags.GetValue()[0] = 0x01;
    c.stunFlags.GetValue() = 0x02;
    c.sipText102.GetValue() = "stun.example.org";
    // Keep-alive 30 s, delay 100 ms, registration 120 s.
    c.sipSettings.GetValue() = 30u | (100u << 7) | (120u << 21);
    c.payloadSize.GetValue() = 20;
    // The upper half 0x1234 lies outside the two bytes the page edits; it is there to show whether
    // storing keeps it.
    c.qosTos.GetValue() = 0x12340000u | (184u << 8) | 104u;
}

// Covers two ways of handling bad input: a refused port is reported and not stored, while numbers
// out of range are stored at the nearest limit.
TEST_F(LabelAndNumberPagesTest, AudioPort5060IsRefusedAndUnitWideNumbersAreClamped)
{
    CQx4& unit = UnitWith(VoipUnit);
    std::unique_ptr<CQx4ConfigBase> received;
    std::string refusal;
    QString refusedCell;
    QString storedRefusedCell;
    QString passwordCell;
    QString payloadText;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "VoIP (LAN/SIP)");
        auto& page = ActivePage<CppSip>(sheet);
        CCellEditList& cells = page.Cells();
        storedRefusedCell = QString::fromStdString(cells.List().GetItemText(1, kSipAudioPortColumn));
        passwordCell = QString::fromStdString(cells.List().GetItemText(0, kSipPasswordColumn));
        payloadText = page.findChild<QLabel*>("1332")->text();
        ClickCell(cells, 0, kSipAudioPortColumn);
        TypeIntoCell(cells, "5060");
        {
            // The reader has to exist before Tab is pressed, because the commit triggered by that
            // key brings up the message. The block ends its life before the next steps.
            const windowtest::PopupReader popup(&sheet);
            QTest::keyClick(cells.Editor(), Qt::Key_Tab);
            EXPECT_TRUE(PumpUntil([&] { return popup.Texts().seen; }));
            refusal = popup.Texts().body;
        }
        // The cell goes on showing the refused entry with its mark, although the register keeps
        // 5004.
        refusedCell = QString::fromStdString(cells.List().GetItemText(0, kSipAudioPortColumn));
        // One value below, one above and one just below its range: 3 becomes 5, 99999 becomes 4000
        // and 59 becomes 60.
        for (const auto& [edit, typed] : {std::pair<QLineEdit*, const char*>{page.KeepAliveEdit(), "3"},
                                          {page.LineDelayEdit(), "99999"},
                                          {page.RegistrationEdit(), "59"}}) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, typed);
        }
        Save(sheet, "voip");
        received = ApplyAndReceive(sheet, unit);
    });
    OpenOwnConfiguration(unit);
    EXPECT_EQ(storedRefusedCell, "5060 : Error!");
    EXPECT_EQ(passwordCell, "***");
    EXPECT_EQ(payloadText, "20 msec");
    EXPECT_NE(refusal.find("It is not allowed to use 5060 as audio port."), std::string::npos) << refusal;
    EXPECT_EQ(refusedCell, "5060 : Error!");
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->streamPorts[0].GetValue(), 5004u); // the old port is kept
    const SipSettings settings = DecodeSipSettings(received->sipSettings.GetValue());
    EXPECT_EQ(settings.keepAliveSeconds, 5);
    EXPECT_EQ(settings.lineDelayMs, 4000);
    EXPECT_EQ(settings.registrationSeconds, 60);
    // The setup does not set this mode; it comes from showing the VoIP page.
    EXPECT_EQ(received->decoderBuffer.GetMode(), 1u);
}

// Combines three kinds of input on one page, so it also shows that the default button leaves
// flags, user names and the other SIP settings alone.
TEST_F(LabelAndNumberPagesTest, FlagsToggleOnTheirImageAndDefaultSettingsResetsOnlyTheDiffServBytes)
{
    CQx4& unit = UnitWith([](CQx4ConfigBase& c) {
        VoipUnit(c);
        // Both bytes start away from their defaults 184 and 104, otherwise the button's effect
        // could not be seen.
        c.qosTos.GetValue() = 0x12340000u | (1u << 8) | 2u;
    });
    std::unique_ptr<CQx4ConfigBase> received;
    QString sipDscp;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "VoIP (LAN/SIP)");
        auto& page = ActivePage<CppSip>(sheet);
        CCellList& list = page.Cells().List();
        ClickCell(page.Cells(), 2, kSipTcpColumn); // on the image: TCP for line 3
        // A point one pixel inside the cell's corner lies in the cell but beside the image. This
        // click must toggle nothing, so the STUN flags stay at 0x02.
        const QRect stun = list.GetCellRect(2, kSipStunColumn);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, stun.topLeft() + QPoint(1, 1)); // beside it
        ClickCell(page.Cells(), 3, kSipUserColumn);
        TypeIntoCell(page.Cells(), "  desk4@studio");
        QTest::mouseClick(page.DefaultSettingsButton(), Qt::LeftButton);
        sipDscp = page.SipDscpText()->text();
        received = ApplyAndReceive(sheet, unit);
    });
    OpenOwnConfiguration(unit);
    // The DSCP is the upper six bits of the byte: 104 >> 2 is 26.
    EXPECT_EQ(sipDscp, "EF DSCP: 26dec");
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->lineFlags.GetValue()[0], 0x05);
    EXPECT_EQ(received->stunFlags.GetValue(), 0x02u);
    EXPECT_EQ(Part(received->sipUsers.GetValue(), 3), "desk4@studio");
    // The two low bytes are reset, and the upper half 0x1234 is as the unit had it.
    EXPECT_EQ(received->qosTos.GetValue(), 0x12340000u | (184u << 8) | 104u);
    const SipSettings settings = DecodeSipSettings(received->sipSettings.GetValue());
    EXPECT_EQ(settings, (SipSettings{30, 100, false, 120, false}));
    EXPECT_EQ(received->payloadSize.GetValue(), 20u);
    EXPECT_EQ(received->sipText102.GetValue(), "stun.example.org");
}

// Registers as another program or the unit may hold them: leading spaces, texts
// longer than the editors take, values outside the pages' ranges.
void OddValues(CQx4ConfigBase& c)
{
    c.textList118.GetValue().SetPart(0, "  Label with lead");
    // Part 7 lies past the six lines, so no cell shows it. It would be lost if a page rebuilt the
    // list from its rows.
    c.textList118.GetValue().SetPart(7, "beyond the lines");
    c.textList119.GetValue().SetPart(3, "A DTMF label of 24 chars");
    c.textList119.GetValue().SetPart(14, "past the digits");
    c.nightMode.GetValue() = {1, 5};
    // Has to come before the next two lines, which replace single entries of what it fills in.
    FillNightService(c);
    c.nightServiceAliases.GetValue().SetPart(1, " An alias longer than fifteen");
    c.nightServiceTexts.GetValue().SetPart(0, "A button label of 26 chars");
    c.lineMsns.GetValue().SetPart(0, " 123");
    // Which pages show a SPID depends on the line interface and protocol; the text must survive
    // where no column displays it.
    c.lineSpids.GetValue().SetPart(0, "SPID kept while not shown");
    c.potsPhoneNumbers.GetValue().SetPart(2, "  0301234");
    c.potsPhoneNumbers.GetValue().SetPart(6, "7");
    c.sipSettings.GetValue() = 0; // keep-alive and registration outside their ranges
    c.payloadSize.GetValue() = 0; // outside 10..30
    c.qosTos.GetValue() = 0xABCD0000u;
    c.sipList97.GetValue().SetPart(2, " pass");
    c.decoderBuffer.SetMode(2);
}

// One page to look at, with the unit it needs: the line interface decides, for example, whether
// the numbers page is "MSN" (0) or "POTS Phone Numbers" (1).
struct LookedAtCase {
    // Used to select the page, to check its title and to build the test's name, so it must match
    // the title after the last colon.
    const char* page;
    int lineMode;
    std::uint32_t hardware;
};

// WithParamInterface adds the parameter to the existing fixture, so these cases use the same
// helpers as the tests above.
class PageLookedAtTest : public LabelAndNumberPagesTest, public ::testing::WithParamInterface<LookedAtCase> {};

// Opens the sheet twice and applies each time without typing. The first result is the baseline and
// the second has the page in question shown as well, so a difference between them comes from
// showing and storing that page.
TEST_P(PageLookedAtTest, LeavesTheWrittenImageAsItWas)
{
    const LookedAtCase c = GetParam();
    CQx4& unit = UnitWith(
        [&](CQx4ConfigBase& config) {
            OddValues(config);
            config.lineInterface.GetValue() = static_cast<LineInterfaceType>(c.lineMode);
        },
        {.hardwareType = c.hardware, .unitName = "STUDIO 1"});
    std::unique_ptr<CQx4ConfigBase> before;
    std::unique_ptr<CQx4ConfigBase> after;
    // First the sheet as it opens (the page shown first stores too), then with the page looked at.
    WhenSheetOpens([&](CpsQx4& sheet) {
        before = ApplyAndReceive(sheet, unit);
        // Closes the sheet after the Apply, so the second opening builds its pages afresh.
        Click(sheet, IDCANCEL);
    });
    OpenOwnConfiguration(unit);
    // The first opening's transfers must have ended, or they could mix with those of the second.
    ASSERT_TRUE(PumpUntil([&] { return unit.GetFileTransfers().Manager().GetTransferCount() == 0; }));
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "Quick Dials"); // leaves the page shown first, if it is this one
        SelectPage(sheet, c.page);
        // Takes the title after its last colon. Without a colon, rfind gives npos, and npos + 1
        // wraps to 0, so the whole title is compared. This makes sure that the page was really
        // reached.
        ASSERT_EQ(sheet.GetActivePage()->GetTitle().substr(sheet.GetActivePage()->GetTitle().rfind(':') + 1),
                  std::string(c.page));
        after = ApplyAndReceive(sheet, unit);
        Click(sheet, IDCANCEL);
    });
    OpenOwnConfiguration(unit);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    CQx4ConfigBase expected;
    expected = *before;
    // Showing the VoIP page sets the IP decoder's buffer mode 1.
    if (std::string(c.page) == "VoIP (LAN/SIP)")
        expected.decoderBuffer.SetMode(1);
    // Compares the complete images, so a change in a register belonging to another page is caught
    // too.
    EXPECT_EQ(ImageOf(*after, -1), ImageOf(expected, -1));
    // The registers of these pages are as the unit had them, whichever page the sheet showed first.
    EXPECT_EQ(Part(before->textList118.GetValue(), 0), "  Label with lead");
    // These checks guard against a change that both openings make alike, which comparing the two
    // images could not reveal.
    EXPECT_EQ(Part(after->textList118.GetValue(), 7), "beyond the lines");
    EXPECT_EQ(Part(after->textList119.GetValue(), 3), "A DTMF label of 24 chars");
    EXPECT_EQ(after->nightMode.GetValue()[1], 5);
    EXPECT_EQ(Part(after->nightServiceTexts.GetValue(), 0), "A button label of 26 chars");
    EXPECT_EQ(Part(after->potsPhoneNumbers.GetValue(), 6), "7");
    EXPECT_EQ(after->sipSettings.GetValue(), 0u);
    EXPECT_EQ(after->payloadSize.GetValue(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    LabelAndNumberPages, PageLookedAtTest,
    ::testing::Values(LookedAtCase{"Line Labels", 1, 50}, LookedAtCase{"DTMF Event Labels", 1, 50},
                      LookedAtCase{"Night Service", 1, 50}, LookedAtCase{"MSN", 0, 54},
                      LookedAtCase{"POTS Phone Numbers", 1, 50}, LookedAtCase{"VoIP (LAN/SIP)", 6, 50}),
    [](const auto& info) {
        // gtest wants names without spaces or punctuation, so "VoIP (LAN/SIP)" becomes
        // "VoIPLANSIP". The cast to unsigned char is needed because isalnum is undefined for
        // negative values.
        std::string name = info.param.page;
        name.erase(std::remove_if(name.begin(), name.end(),
                                  [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }),
                   name.end());
        return name;
    });

} // namespace
