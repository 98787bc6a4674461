// The GPIO pages of the configuration sheet and their port dialogs as an engineer
// uses them on a unit online with the simulated unit.
#include "config_sheet_fixture.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/easy_list_ctrl.h"
#include "gpio/gpio_port_edits.h"
#include "gpio/ui/dhd_set_logic_cfg_dlg.h"
#include "gpio/ui/ember_p_gpi_cfg_dlg.h"
#include "gpio/ui/ember_p_gpo_cfg_dlg.h"
#include "gpio/ui/relay_cfg_dlg.h"
#include "gpio/ui/ttl_cfg_dlg.h"
#include "gpio/ui/ttl_param_dlg.h"
#include "ui/config/pp_dhd_predefined.h"
#include "ui/config/pp_dhd_set_logic_compact.h"
#include "ui/config/pp_ember_p_gp_compact.h"
#include "ui/config/pp_ttl_compact.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTreeWidget>

using namespace configtest;
using namespace unitwindowtest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the bytes into a vector because std::span has no operator==, and gtest can compare and
// print vectors. The copy also stays valid when the port changes later.
Bytes PortData(std::span<const std::uint8_t> data)
{
    return Bytes(data.begin(), data.end());
}

// A unit whose GPIO pages all are enabled and whose ports hold realistic functions.
void RealisticGpio(CQx4ConfigBase& c)
{
    // The ASSERT macros below need a void function. A failing one returns from here only, which
    // leaves the remaining ports unset while the caller goes on.
    c.dhdConfiguration.SetOn(true);
    c.emberPlusConfiguration.SetOn(true);
    c.controlPorts[0].GetValue() = 50001;
    ASSERT_TRUE(c.ttlPorts[0].SetInputFunctions(2, Bytes{1}, 0, {}, false));
    ASSERT_TRUE(c.ttlPorts[2].SetOutputFunction(5, false, Bytes{0}));
    ASSERT_TRUE(c.relayPorts[0].SetOutputFunction(8, true));
    ASSERT_TRUE(c.dhdSetLogicPorts[0].SetInputFunctions(34, Bytes{0, 3}, 0, {}, false));
    c.dhdSetLogicPorts[0].SetDhdId(1000);
    gpio_ports::SetDhdAlias(c, 0, "FADER1");
    ASSERT_TRUE(c.emberPlusGpiPorts[1].SetInputFunctions(39, Bytes{1, 16}, 0, {}, false));
    gpio_ports::SetEmberName(c, false, 1, "accept2");
    // An Ember+ input the unit holds as an output: showing it makes it an input.
    ASSERT_TRUE(c.emberPlusGpiPorts[2].SetOutputFunction(1, false));
    ASSERT_TRUE(c.emberPlusGpoPorts[0].SetOutputFunction(5, false, Bytes{255}));
    gpio_ports::SetEmberName(c, true, 0, "onair");
    c.dhdLogicNumbers.GetValue()[0] = 4711;
}

// Casts whatever page is active now, so SelectPage must have run before. It uses EXPECT because
// ASSERT cannot be used in a function that returns a value.
template <class Page>
Page& ActivePage(CpsQx4& sheet)
{
    auto* page = dynamic_cast<Page*>(sheet.GetActivePage());
    EXPECT_NE(page, nullptr);
    return *page;
}

// visualRect answers in viewport coordinates, so the double click goes to the viewport and not to
// the list itself. A dialog opened by it has run and closed by the time this returns, so its
// WhenOpens script must be registered first and the row's new text can be read right after.
void DoubleClickRow(CEasyListCtrl& list, int row)
{
    const QRect cell = list.visualRect(list.model()->index(row, 0));
    ASSERT_FALSE(cell.isEmpty()) << row;
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Steps through the items with real key presses, because Qt emits the combo's activated signal
// only for user input and not for setCurrentIndex. The item reached therefore depends on the one
// selected before: one Down moves to the next entry.
void ChooseByKey(QComboBox* combo, Qt::Key key, int times = 1)
{
    combo->setFocus();
    for (int i = 0; i < times; ++i)
        QTest::keyClick(combo, key);
}

// The button is found by its object name "1", not by its caption. A dialog script that wants its
// changes kept must end with this call; without it the dialog ends cancelled and the port stays as
// it was.
void ClickOk(QDialog& dialog)
{
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("1"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
}

// Gives the tests a full round trip: a unit filled with known ports, a script run on its
// configuration sheet, and the configuration that then arrived at the unit. Checks on the result
// therefore cover storing and transfer as well as what the pages display.
class GpioPagesTest : public ConfigurationSheetTest {
protected:
    CQx4& RealisticUnit()
    {
        CQx4& unit = OnlineUnit();
        // The settings are changed on the simulated side first and then read by the unit object.
        // The read completes through the event loop, so the id 1000 set by RealisticGpio serves as
        // the sign that the new configuration has arrived.
        sync->EditConfiguration(RealisticGpio);
        unit.ReadConfigBase();
        EXPECT_TRUE(PumpUntil([&] { return unit.GetQx4ConfigBase()->dhdSetLogicPorts[0].GetDhdId() == 1000; }));
        return unit;
    }
    // Runs the script on the sheet, then Apply (sends the copy) and Cancel (closes);
    // the configuration the unit received, none when it did not arrive.
    std::unique_ptr<CQx4ConfigBase> ApplyOnSheet(CQx4& unit, const std::function<void(CpsQx4&)>& script)
    {
        // The script has to be registered before the sheet opens, since OpenOwnConfiguration
        // returns only after the sheet has closed.
        WhenSheetOpens([&](CpsQx4& sheet) {
            script(sheet);
            Click(sheet, ID_APPLY_NOW);
            Click(sheet, IDCANCEL);
        });
        // The sheet is left with Cancel, so the call reports false even though Apply has already
        // sent the copy.
        EXPECT_FALSE(OpenOwnConfiguration(unit));
        // The received file is read only once no transfer is left, otherwise it could still be
        // incomplete. On a timeout the null result makes the caller stop at its own ASSERT_NE.
        if (!PumpUntil([&] { return unit.GetFileTransfers().Manager().GetTransferCount() == 0; })) {
            ADD_FAILURE() << "the configuration transfer did not end";
            return nullptr;
        }
        return Received(TemporaryFile(unit));
    }
};

TEST_F(GpioPagesTest, ATtlPortMadeAnOutputThroughItsDialogReachesTheUnit)
{
    CQx4& unit = RealisticUnit();
    std::string rowBefore;
    std::string rowAfter;
    const auto received = ApplyOnSheet(unit, [&](CpsQx4& sheet) {
        SelectPage(sheet, "TTL / Relay");
        auto& page = ActivePage<CppTtlCompact>(sheet);
        CEasyListCtrl& list = *page.List();
        // The list holds both kinds of port: rows 0 to 5 are the TTL ports and rows 6 to 9 the
        // relays, so row 6 is relayPorts[0].
        ASSERT_EQ(list.GetItemCount(), 10);
        EXPECT_EQ(list.GetItemText(0, 2), "Drop:ISDN Line 2");
        EXPECT_EQ(list.GetItemText(6, 1), "Out");
        EXPECT_EQ(list.GetItemText(6, 2), "Any System Alarm Pending:inverted");
        rowBefore = list.GetItemText(1, 2);
        Save(sheet, "gpio_ttl_relay");
        // TTL 2: input -> output, then "Fixed Low" -> "Fixed High".
        WhenOpens<CTtlCfgDlg>([&](CTtlCfgDlg& dialog) {
            ChooseByKey(dialog.DirectionCombo(), Qt::Key_Down);
            // The dialog edits a working port of its own. The change of direction is visible there
            // at once, but reaches the sheet's copy only through OK.
            EXPECT_TRUE(dialog.Working().IsOutputPort());
            // An output has a single function, so the second function combo disappears with the
            // change of direction.
            EXPECT_FALSE(dialog.Function2Combo()->isVisible());
            ChooseByKey(dialog.Function1Combo(), Qt::Key_Down);
            EXPECT_EQ(dialog.Function1Combo()->currentText(), "Fixed High");
            Save(dialog, "gpio_ttl_dialog");
            ClickOk(dialog);
        });
        // The double click runs the whole dialog script above, so the next line already reads the
        // row as OK left it.
        DoubleClickRow(list, 1);
        rowAfter = list.GetItemText(1, 2);
    });
    EXPECT_EQ(rowBefore, "-");
    EXPECT_EQ(rowAfter, "Fixed High");
    ASSERT_NE(received, nullptr);
    // Bit 7 of the first byte marks the port as an output and the second byte is the function
    // code, 1 for "Fixed High".
    EXPECT_EQ(PortData(received->ttlPorts[1].GetPortData()), (Bytes{0x80, 0x01}));
}

TEST_F(GpioPagesTest, ADhdPortKeepsItsIdAndAliasAndTakesANewFunction)
{
    CQx4& unit = RealisticUnit();
    const auto received = ApplyOnSheet(unit, [&](CpsQx4& sheet) {
        SelectPage(sheet, "Set Logic");
        auto& page = ActivePage<CppDhdSetLogicCompact>(sheet);
        CEasyListCtrl& list = *page.List();
        ASSERT_EQ(list.GetItemCount(), 64);
        // The columns share the list's width by fixed percentages, but none is so
        // narrow that a port number or an id of the unit is cut to dots.
        const int percents[] = {4, 12, 6, 5, 36, 36};
        // The expected widths are rounded down by integer division: at 640 pixels, 4 percent is
        // 2560 / 100 = 25. The comparison is "at least", so a column widened to fit its text
        // passes too.
        const int w = list.viewport()->width();
        ASSERT_EQ(list.GetColumnCount(), 6);
        for (int column = 0; column < 6; ++column)
            EXPECT_GE(list.GetColumnWidth(column), w * percents[column] / 100) << column;
        const QFontMetrics metrics(list.font());
        EXPECT_GT(list.GetColumnWidth(0), metrics.horizontalAdvance(QStringLiteral("64")));
        // "-12345" is as long as an id can get, six characters including the sign, so a column
        // that holds it holds the other ids as well.
        EXPECT_GT(list.GetColumnWidth(2), metrics.horizontalAdvance(QStringLiteral("-12345")));
        EXPECT_EQ(list.GetItemText(0, 1), "FADER1");
        EXPECT_EQ(list.GetItemText(0, 2), "1000");
        Save(sheet, "gpio_dhd_set_logic");
        WhenOpens<CDhdSetLogicCfgDlg>([&](CDhdSetLogicCfgDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "DHD 1");
            EXPECT_EQ(dialog.IdEdit()->text(), "1000");
            // The id is a signed number: a leading "-" and digits, at most 6 characters.
            dialog.IdEdit()->setFocus();
            dialog.IdEdit()->selectAll();
            // The filter works on each key: "-12" is accepted, "ab" and the second "-" are
            // refused, "345" fills the six characters, and "67" no longer fits.
            QTest::keyClicks(dialog.IdEdit(), "-12ab-34567");
            EXPECT_EQ(dialog.IdEdit()->text(), "-12345");
            // Function 1 "DHD CALL" -> the next item up.
            const int before = dialog.Function1Combo()->currentIndex();
            ChooseByKey(dialog.Function1Combo(), Qt::Key_Up);
            EXPECT_EQ(dialog.Function1Combo()->currentIndex(), before - 1);
            Save(dialog, "gpio_dhd_dialog");
            ClickOk(dialog);
        });
        DoubleClickRow(list, 0);
        EXPECT_EQ(list.GetItemText(0, 2), "-12345");
    });
    ASSERT_NE(received, nullptr);
    CDhdSetLogicConfiguration& port = received->dhdSetLogicPorts[0];
    // The id is signed for the user but kept as an unsigned 32-bit value, so -12345 is stored as
    // 4294954951.
    EXPECT_EQ(port.GetDhdId(), static_cast<std::uint32_t>(-12345));
    EXPECT_EQ(gpio_ports::GetDhdAlias(*received, 0), "FADER1");
    // The function code is taken from the port's bytes by ParseFunctions, so it has to run before
    // GetFunction1Code is asked.
    port.ParseFunctions();
    // The item above "DHD CALL" is "Toggle Recording (PC)", with no PC chosen.
    EXPECT_EQ(port.GetFunction1Code(), 2062);
}

TEST_F(GpioPagesTest, VisitingTheGpioPagesKeepsEveryByteButAnEmberInputHeldAsOutput)
{
    CQx4& unit = RealisticUnit();
    // The snapshot is a full copy taken before the sheet opens, so that nothing done on the sheet
    // can change what the result is compared with.
    CQx4ConfigBase before;
    before = *unit.GetQx4ConfigBase();
    // Makes sure the port really starts as an output; without this the check that it ended as an
    // input would prove nothing.
    ASSERT_TRUE(before.emberPlusGpiPorts[2].IsOutputPort());
    std::string emberInputRow;
    const auto received = ApplyOnSheet(unit, [&](CpsQx4& sheet) {
        const std::pair<const char*, const char*> pages[] = {{"TTL / Relay", "ttl_relay_unchanged"},
                                                             {"DHD", "dhd_predefined_unchanged"},
                                                             {"Set Logic", "dhd_set_logic_unchanged"},
                                                             {"Input", "ember_inputs"},
                                                             {"Output", "ember_outputs"}};
        for (const auto& [page, shot] : pages) {
            SelectPage(sheet, page);
            Save(sheet, std::string("gpio_") + shot);
        }
        SelectPage(sheet, "Input");
        emberInputRow = ActivePage<CppEmberPGpCompact>(sheet).List()->GetItemText(2, 2);
        SelectPage(sheet, "Output");
    });
    EXPECT_EQ(emberInputRow, "-");
    ASSERT_NE(received, nullptr);
    EXPECT_FALSE(received->emberPlusGpiPorts[2].IsOutputPort());
    // Applies the one permitted difference to the snapshot: 0x80 & 0x7F gives 0x00, and the other
    // bits stay. The comparison of whole images below can then be exact, and a change to any other
    // port makes it fail.
    before.emberPlusGpiPorts[2].GetValue()[2] &= 0x7F; // byte 0 bit 7: output
    EXPECT_EQ(ImageOf(*received, -1), ImageOf(before, -1));
}

TEST_F(GpioPagesTest, PredefinedDhdIdTypedIntoItsCellReachesTheUnit)
{
    CQx4& unit = RealisticUnit();
    const auto received = ApplyOnSheet(unit, [&](CpsQx4& sheet) {
        SelectPage(sheet, "DHD");
        auto& page = ActivePage<CppDhdPredefined>(sheet);
        QTableWidget& list = *page.FunctionList();
        EXPECT_EQ(list.item(0, 2)->text(), "4711");
        EXPECT_EQ(list.item(4, 1)->text(), "Key '5'");
        const auto type = [&](const char* keys) {
            const QRect cell = list.visualItemRect(list.item(4, CppDhdPredefined::kIdColumn));
            // The click makes the cell current, and F2 then opens the editor on the current cell.
            // The order matters, because F2 alone would act on whichever cell was current before.
            QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::keyClick(list.viewport(), Qt::Key_F2);
            // The open in-place edit (a closed one may still wait for its deletion).
            QLineEdit* edit = nullptr;
            for (QLineEdit* candidate : list.findChildren<QLineEdit*>(QStringLiteral("1584")))
                edit = candidate->isVisible() ? candidate : edit;
            // A failing ASSERT leaves only this lambda, so the script goes on with the checks that
            // follow the call.
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClicks(edit, keys);
            // Closing the editor lets Qt delete it while the event loop runs. The QPointer turns
            // null at that moment, where a plain pointer would dangle; a hidden editor that still
            // exists counts as closed too.
            const QPointer<QLineEdit> open(edit);
            QTest::keyClick(edit, Qt::Key_Tab);
            // The list takes the value once its editor closes.
            EXPECT_TRUE(PumpUntil([&] { return open.isNull() || !open->isVisible(); }));
        };
        type("1234567"); // at most 6 digits
        EXPECT_EQ(list.item(4, 2)->text(), "123456");
        type("123");
        EXPECT_EQ(list.item(4, 2)->text(), "123");
        Save(sheet, "gpio_dhd_predefined");
    });
    ASSERT_NE(received, nullptr);
    // Row and function index are the same, so the id typed in row 4 arrives as element 4. Element
    // 0 is checked as well, to show that the edit left its neighbour alone.
    EXPECT_EQ(received->dhdLogicNumbers.GetValue()[4], 123u);
    EXPECT_EQ(received->dhdLogicNumbers.GetValue()[0], 4711u);
}

// The open "DHD ID" editor (a closed one may still wait for its deletion).
QLineEdit* OpenIdEditor(QTableWidget& list)
{
    // Stays null when no editor is visible, which the callers use as the sign that editing has
    // ended. The list owns the editor, so the pointer must not be kept across event processing.
    QLineEdit* edit = nullptr;
    for (QLineEdit* candidate : list.findChildren<QLineEdit*>(QStringLiteral("1584")))
        edit = candidate->isVisible() ? candidate : edit;
    return edit;
}

// Walks the editor off both ends of the list and records where it lands after each key. The values
// are checked on the received configuration, which shows that moving on stores the typed id just
// as closing does.
TEST_F(GpioPagesTest, PredefinedDhdIdEditorGoesDownAndUpByKeyboardAndEscapeDiscards)
{
    CQx4& unit = RealisticUnit();
    std::vector<int> rows;
    bool closedAtTheEnds = false;
    QString shownOnRow2;
    const auto received = ApplyOnSheet(unit, [&](CpsQx4& sheet) {
        SelectPage(sheet, "DHD");
        QTableWidget& list = *ActivePage<CppDhdPredefined>(sheet).FunctionList();
        const auto open = [&](int row) {
            const QRect cell = list.visualItemRect(list.item(row, CppDhdPredefined::kIdColumn));
            QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::keyClick(list.viewport(), Qt::Key_F2);
        };
        // Types into the open editor and leaves it with the key; the row of the editor then open, or -1.
        const auto typeAndLeave = [&](const char* keys, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
            // Works on the editor that is open now, so each call relies on where the previous key
            // moved it. After Return on row 12, for example, the next text goes into row 13
            // without another call to open.
            QLineEdit* edit = OpenIdEditor(list);
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClicks(edit, keys);
            const QPointer<QLineEdit> left(edit);
            QTest::keyClick(edit, key, modifiers);
            ASSERT_TRUE(PumpUntil([&] { return left.isNull() || !left->isVisible(); }));
            QCoreApplication::processEvents(); // a move opens the next editor from the event loop
            rows.push_back(OpenIdEditor(list) != nullptr ? list.currentRow() : -1);
        };
        open(12);
        typeAndLeave("77", Qt::Key_Return); // on to row 13
        typeAndLeave("88", Qt::Key_Tab);    // on to row 14
        typeAndLeave("99", Qt::Key_Return); // the last row: closes
        closedAtTheEnds = OpenIdEditor(list) == nullptr;
        open(1);
        // Qt reports Shift+Tab as Key_Backtab, so this key is sent together with the Shift
        // modifier.
        typeAndLeave("9", Qt::Key_Backtab, Qt::ShiftModifier); // up to row 0
        typeAndLeave("5", Qt::Key_Return, Qt::ShiftModifier);  // the first row: closes
        // Taken before the edit, so the stored id can be compared at the end with what the cell
        // showed before "42" was typed and discarded.
        shownOnRow2 = list.item(2, CppDhdPredefined::kIdColumn)->text();
        open(2);
        typeAndLeave("42", Qt::Key_Escape); // discarded
        Save(sheet, "gpio_dhd_predefined_keys");
    });
    EXPECT_TRUE(closedAtTheEnds);
    // One entry for each key: 12 to 13, 13 to 14, closed after 14, 1 up to 0, closed after 0, and
    // closed by Escape.
    EXPECT_EQ(rows, (std::vector<int>{13, 14, -1, 0, -1, -1}));
    ASSERT_NE(received, nullptr);
    const auto& ids = received->dhdLogicNumbers.GetValue();
    EXPECT_EQ(ids[12], 77u);
    EXPECT_EQ(ids[13], 88u);
    EXPECT_EQ(ids[14], 99u);
    EXPECT_EQ(ids[1], 9u);
    EXPECT_EQ(ids[0], 5u);
    EXPECT_EQ(QString::number(ids[2]), shownOnRow2);
}

TEST_F(GpioPagesTest, AnEmberOutputGetsItsFunctionAndDefaultNames)
{
    CQx4& unit = RealisticUnit();
    std::string row;
    const auto received = ApplyOnSheet(unit, [&](CpsQx4& sheet) {
        SelectPage(sheet, "Output");
        CEasyListCtrl& list = *ActivePage<CppEmberPGpCompact>(sheet).List();
        EXPECT_EQ(list.GetItemText(0, 1), "onair");
        // Output 8: "Fixed Low" -> "Fixed High"; no identifier typed.
        WhenOpens<CEmberPGpoCfgDlg>([&](CEmberPGpoCfgDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Ember+ Output  8");
            // The identifier is left empty on purpose here, since the default name is expected to
            // appear when OK stores the port.
            ChooseByKey(dialog.FunctionCombo(), Qt::Key_Down);
            Save(dialog, "gpio_ember_output_dialog");
            ClickOk(dialog);
        });
        DoubleClickRow(list, 7);
        // Joins name and function into one text, so a single comparison after the sheet has closed
        // covers both columns.
        row = list.GetItemText(7, 1) + "|" + list.GetItemText(7, 2);
        // The Ember+ input and relay dialogs as they open, then cancelled.
        SelectPage(sheet, "Input");
        WhenOpens<CEmberPGpiCfgDlg>([&](CEmberPGpiCfgDlg& dialog) {
            // The direction of an Ember+ input is fixed by its page, so the dialog hides the
            // choice that a TTL port offers.
            EXPECT_FALSE(dialog.DirectionCombo()->isVisible());
            Save(dialog, "gpio_ember_input_dialog");
        });
        DoubleClickRow(*ActivePage<CppEmberPGpCompact>(sheet).List(), 1);
        SelectPage(sheet, "TTL / Relay");
        WhenOpens<CRelayCfgDlg>([&](CRelayCfgDlg& dialog) {
            EXPECT_TRUE(dialog.InvertedBox()->isChecked());
            Save(dialog, "gpio_relay_dialog");
        });
        DoubleClickRow(*ActivePage<CppTtlCompact>(sheet).List(), 6);
    });
    // The default name is built from the port number counted from 1 and padded to two digits:
    // index 7 becomes "gpo08".
    EXPECT_EQ(row, "gpo08|Fixed High");
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(PortData(received->emberPlusGpoPorts[7].GetPortData()), (Bytes{0x01}));
    EXPECT_EQ(gpio_ports::GetEmberName(*received, true, 7), "gpo08");
    // RealisticGpio sets no path name and the script types none, so this is a default that the
    // unit receives along with the port.
    EXPECT_EQ(gpio_ports::GetEmberPathName(*received, 0), "qx4PreDefinedGPIO");
    // The cancelled dialogs changed nothing: the relay keeps its inverted alarm output.
    EXPECT_EQ(PortData(received->relayPorts[0].GetPortData()), (Bytes{0x88}));
}

// Init gets a pointer to the configuration, and the port is read from it when the dialog opens. A
// page can therefore initialise its dialog early and change the port afterwards, but the copy has
// to outlive the dialog.
TEST(GpioPortDialogs, ADialogShowsThePortAsTheCopyHoldsItWhenItOpens)
{
    CQx4ConfigBase copy;
    CTtlCfgDlg dialog;
    dialog.Init(0, &copy, nullptr, nullptr);
    // The page changes the port after Init; the dialog shows the change.
    ASSERT_TRUE(copy.ttlPorts[0].SetOutputFunction(1, false));
    // The texts are carried out of the script in locals, because they can be read only while the
    // dialog is open but are checked after exec has returned.
    QString direction;
    QString function;
    WhenOpens<CTtlCfgDlg>([&](CTtlCfgDlg& shown) {
        direction = shown.DirectionCombo()->currentText();
        function = shown.Function1Combo()->currentText();
    });
    // exec blocks until the script has run. The script never clicks OK, so the result is Rejected.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(direction, "Output");
    EXPECT_EQ(function, "Fixed High");
    // Cancelled: nothing applied, the copy as it was.
    EXPECT_EQ(PortData(copy.ttlPorts[0].GetPortData()), (Bytes{0x80, 0x01}));
}

} // namespace
