// The control-interface configuration as the operator uses it: slot 1 changes
// from UDP to TCP in the interface dialog, OK writes only that slot, and the
// written settings reach the simulated unit over TCP. Loading a file reports
// the lines it skipped; removing asks first.
#include "link/ui/multi_control_port_config.h"

#include "app/profile_storage.h"
#include "app/ui/message_box.h"
#include "app/ui/message_box_types.h"
#include "app/unsaved_settings.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/easy_list_ctrl.h"
#include "link/control_interface_file.h"
#include "link/tcp_interface.h"
#include "link/ui/ctrl_interface_settings_dlg.h"
#include "platform/file_io.h"
#include "platform/pc_file.h"
#include "support/hostile_files.h"
#include "support/kept_settings_file.h"
#include "support/message_box_hands.h"
#include "support/operator_hands.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "unitsim/simulated_unit.h"
#include "window_test_support.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using testsupport::Click;
using testsupport::Retype;

using namespace std::chrono_literals;

// Writes a picture of the window in its state at the call, so the place of a call within a test
// decides what the picture shows. A failed write marks the test failed without ending it.
void Save(QWidget& window, const std::string& name)
{
    EXPECT_TRUE(window.grab().save(QString::fromStdString(windowtest::ScreenshotPath(name))));
}

// Fixture with a settings store on disk and a running simulated unit. Dialogs get their
// surroundings through Services(), which replaces message boxes and the file window with the
// members messages, answer and chosenFile. Tests about the real boxes or the real file window set
// the matching service to null.
class ControlInterfaceConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        ASSERT_TRUE(store.Load(true));
        // The unit has to run before its port is asked for, because the settings below point slot
        // 1 at that port.
        ASSERT_TRUE(unit.Start());
        // Slot 1: the simulated unit over UDP. Slot 2: ISDN, which the list
        // cannot show. Slot 3: TCP on a port of its own.
        Use(0, 4);
        store.SetString("Interfaces\\0\\UDP", "Address", "127.0.0.1");
        store.SetInt("Interfaces\\0\\UDP", "RemotePort", unit.UdpPort());
        Use(1, 2);
        // The number is there to be found again: an OK that changes another slot has to leave it
        // alone.
        store.SetString("Interfaces\\1\\CAPI", "Number", "0301234");
        Use(2, 3);
        store.SetString("Interfaces\\2\\TCPIP", "Address", "10.0.0.5");
        store.SetInt("Interfaces\\2\\TCPIP", "RemotePort", 4001);
        // Puts the starting state on disk, so the file itself and not only the store holds the
        // three slots before a dialog opens.
        ASSERT_TRUE(store.Save(true));
    }

    // Marks a slot as used and gives it a type. Slots count from 0 in the settings and from 1 on
    // the screen, so Use(0, 4) makes slot 1 a UDP slot. Address and port lie in a section below
    // the slot and are set separately.
    void Use(int slot, int type)
    {
        store.SetInt("Interfaces\\" + std::to_string(slot), "Used", 1);
        store.SetInt("Interfaces\\" + std::to_string(slot), "InterfaceType", type);
    }

    // Builds the services on the fixture's own members. The functions capture the fixture and read
    // answer and chosenFile when called, so a test can change either between two clicks on the
    // same dialog.
    ControlInterfaceDialogServices Services()
    {
        ControlInterfaceDialogServices services;
        services.settings = &store;
        // Only the first slot reports an open link, which gives its row the state "open".
        services.linkOpen = [](int slot) {
            return slot == 0;
        };
        // Keeps each text in order and returns the prepared button, so nothing blocks and tests
        // can count the questions as well as read them.
        services.message = [this](std::string_view text, unsigned) {
            messages.emplace_back(text);
            return answer;
        };
        // The argument is ignored: Load and Save get the same path, so a test sets chosenFile anew
        // before a click that needs another one.
        services.chooseFile = [this](bool) {
            return chosenFile;
        };
        return services;
    }

    // Opens the interface dialog of a row as the operator does: a double click on it.
    void DoubleClickRow(CEasyListCtrl& list, int row)
    {
        // Row and column count from 0. The clicks go to the viewport because that is the child
        // widget in which a Qt item view takes its mouse events, with cell positions relative to
        // it.
        const QRect cell = list.GetCellRect(row, 3);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Loads a list that puts slot 1 on the simulated unit over UDP, answering
    // the question with a click.
    void LoadUnitList(CMultiControlPortConfig& dialog)
    {
        chosenFile = (folders.Root() / "units.ifl").string();
        // The header line is followed by one line per slot with tabs between slot number, type,
        // address, port and adapter. The adapter is left empty here.
        ASSERT_TRUE(platform::WriteFileAtomically(chosenFile, "Riredovo:0\r\n 1\tUDP\t127.0.0.1\t" +
                                                                  std::to_string(unit.UdpPort()) + "\t\r\n"));
        auto loadAsked = std::make_shared<bool>(false);
        // Prepared before the click, because the question comes up while Load is still being
        // handled.
        testsupport::AnswerNextMessageBox(IDYES, loadAsked);
        Click(dialog.GetDlgItem(CMultiControlPortConfig::kLoadId));
        ASSERT_TRUE(*loadAsked);
        EXPECT_EQ(dialog.ListCtrl()->GetItemText(0, 1), "UDP");
    }

    windowtest::LanguageResources resources;
    // Stands before the store and so is destroyed after it: the folders object outlives the store
    // whose file lies under its root.
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    unitsim::SimulatedUnit unit;
    std::vector<std::string> messages;
    // Yes unless a test says otherwise, so a load goes through without further preparation.
    int answer = IDYES;
    std::string chosenFile;
};

// The whole way of a change: edit one row, press OK, read the file with a fresh store and open a
// real link with what it says. The other slots are read back as well, to show that they kept their
// values.
TEST_F(ControlInterfaceConfigTest, Slot1MovesFromUdpToTcpAndOnlySlot1IsWritten)
{
    CMultiControlPortConfig dialog(Services());
    ASSERT_TRUE(dialog.Create(CMultiControlPortConfig::kTemplateId));
    dialog.show();
    CEasyListCtrl& list = *dialog.ListCtrl();
    // The list has a fixed 30 rows, used or not, so a row number is at the same time the slot
    // number counted from 0.
    ASSERT_EQ(list.GetItemCount(), 30);
    // Slot numbers are padded to two characters, hence the leading blank.
    EXPECT_EQ(list.GetItemText(0, 0), " 1");
    EXPECT_EQ(list.GetItemText(0, 1), "UDP");
    EXPECT_EQ(list.GetItemText(0, 2), "open");
    // Type 2 is used but has no name in this list, so the row shows a question mark and is not
    // taken for an unused one.
    EXPECT_EQ(list.GetItemText(1, 1), "?");
    EXPECT_EQ(list.GetItemText(2, 3), "10.0.0.5; 4001");
    Save(dialog, "link_control_interface_configuration.png");

    const std::string tcpPort = std::to_string(unit.TcpPort());
    auto edited = std::make_shared<bool>(false);
    // The action has to wait ready before the double click, which returns only after the interface
    // dialog has closed. It may capture the test's locals by reference because it runs within that
    // call.
    testsupport::ActOnNextModal<CCtrlInterfaceSettingsDlg>(
        [&](CCtrlInterfaceSettingsDlg& settings) {
            EXPECT_EQ(settings.interfaceType, 4);
            EXPECT_EQ(settings.TcpIpPage().AddressEdit()->text(), QStringLiteral("127.0.0.1"));
            // One up from UDP: TCP/IP, on the same page.
            settings.InterfaceCombo()->setFocus();
            QTest::keyClick(settings.InterfaceCombo(), Qt::Key_Up);
            EXPECT_EQ(settings.InterfaceCombo()->currentText(), QStringLiteral("TCP/IP"));
            Retype(settings.TcpIpPage().PortEdit(), QString::fromStdString(tcpPort));
            Save(settings, "link_control_interface_slot.png");
            Click(settings.GetDlgItem(IDOK));
        },
        edited);
    DoubleClickRow(list, 0);
    ASSERT_TRUE(*edited);
    EXPECT_EQ(list.GetItemText(0, 1), "TCP/IP");
    EXPECT_EQ(list.GetItemText(0, 2), "modified");
    // The address was not retyped. It carries over from UDP to TCP/IP because both use the same
    // page.
    EXPECT_EQ(list.GetItemText(0, 3), "127.0.0.1; " + tcpPort);
    Save(dialog, "link_control_interface_configuration_modified.png");

    Click(dialog.GetDlgItem(IDOK));
    EXPECT_EQ(dialog.result(), IDOK);
    // Counts from 0, so the 0 stands for slot 1.
    EXPECT_EQ(dialog.ChangedSlots(), std::vector<int>{0});

    // What the settings file on disk now says.
    CProfileStorage written;
    // A store of its own reads the file again, so a change that stayed in memory would be noticed.
    written.SetLocation((folders.Root() / "settings.dat").string(), 0);
    ASSERT_TRUE(written.Load(true));
    EXPECT_EQ(written.GetInt("Interfaces\\0", "InterfaceType", 0), 3);
    // The values now stand in the slot's TCPIP section, apart from the UDP section that SetUp
    // filled.
    EXPECT_EQ(written.GetString("Interfaces\\0\\TCPIP", "Address", ""), "127.0.0.1");
    EXPECT_EQ(written.GetInt("Interfaces\\0\\TCPIP", "RemotePort", 0), unit.TcpPort());
    EXPECT_EQ(written.GetInt("Interfaces\\1", "Used", 0), 1); // ISDN untouched
    EXPECT_EQ(written.GetInt("Interfaces\\1", "InterfaceType", 0), 2);
    EXPECT_EQ(written.GetString("Interfaces\\1\\CAPI", "Number", ""), "0301234");
    EXPECT_EQ(written.GetInt("Interfaces\\2\\TCPIP", "RemotePort", 0), 4001);

    // The slot's new link reaches the unit over TCP with exactly these settings.
    CTcpInterface link;
    link.SetProfileStorage(&written);
    // Answers yes for each address, so opening the link does not depend on a reachability check of
    // the machine the test runs on.
    link.SetReachabilityTest([](const std::string&) { return true; });
    // The path names the slot, counted from 0, and the section of its type, matching the TCPIP
    // section read above.
    ASSERT_TRUE(link.Open("0\\TCPIP"));
    // The proof is taken at the unit's end. The connection may arrive there after Open has
    // returned, so the test waits for it up to ten seconds.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return unit.TcpConnectionCount() >= 1; }, 10s));
    link.Close();
}

// A used slot without a type is the console's RS-232 link: listed so, and
// written back with one stop bit. An OK whose save fails takes back what it
// wrote, so Cancel then leaves the settings exactly as they were.
TEST_F(ControlInterfaceConfigTest, UntypedSlotIsRs232AndAFailedOkLeavesTheSettingsAsTheyWere)
{
    // No InterfaceType is set for this slot, and no baud rate either; the list then shows RS232
    // and 38400 Baud.
    store.SetInt("Interfaces\\3", "Used", 1);
    store.SetString("Interfaces\\3\\RS232", "Port", "COM3");
    // Starts at two stop bits so that the value written at the end, 1, is a visible change.
    store.SetString("Interfaces\\3\\RS232", "StopBits", "2");
    ASSERT_TRUE(store.Save(true));
    std::vector<std::string> errors;
    store.SetErrorReporter([&](const std::string& text) { errors.push_back(text); });

    // Used by both dialogs of this test: opens row 3, moves the mode one step down and confirms.
    // Both start from the same stored values, so the second edit repeats the first.
    const auto editBaudRate = [&](CMultiControlPortConfig& dialog) {
        auto edited = std::make_shared<bool>(false);
        testsupport::ActOnNextModal<CCtrlInterfaceSettingsDlg>(
            [](CCtrlInterfaceSettingsDlg& settings) {
                EXPECT_EQ(settings.InterfaceCombo()->currentText(), QStringLiteral("RS232"));
                settings.Rs232Page().ModeCombo()->setFocus();
                QTest::keyClick(settings.Rs232Page().ModeCombo(), Qt::Key_Down);
                Click(settings.GetDlgItem(IDOK));
            },
            edited);
        DoubleClickRow(*dialog.ListCtrl(), 3);
        ASSERT_TRUE(*edited);
        EXPECT_EQ(dialog.ListCtrl()->GetItemText(3, 2), "modified");
    };

    CMultiControlPortConfig failing(Services());
    ASSERT_TRUE(failing.Create(CMultiControlPortConfig::kTemplateId));
    failing.show();
    EXPECT_EQ(failing.ListCtrl()->GetItemText(3, 1), "RS232");
    EXPECT_EQ(failing.ListCtrl()->GetItemText(3, 3), "COM3; 38400 Baud");
    editBaudRate(failing);
    // The all-users file without the rights to change it: every save is refused.
    store.mode = 1;
    store.SetAdministratorCheck([] { return false; });
    // Taken directly before OK. The comparison after Cancel therefore covers exactly what the
    // failed OK wrote and took back.
    const CProfileStorage::Snapshot before = store.TakeSnapshot();
    Click(failing.GetDlgItem(IDOK));
    // After a failed save the dialog stays open with its edit, and one click gives one error, not
    // one per value.
    EXPECT_TRUE(failing.isVisible());
    EXPECT_EQ(errors.size(), 1u);
    Click(failing.GetDlgItem(IDCANCEL));
    EXPECT_EQ(failing.result(), IDCANCEL);
    EXPECT_EQ(store.Values(), before.values);

    // Back to the file of SetUp, where saving works although the administrator check still says
    // no.
    store.mode = 0;
    CMultiControlPortConfig working(Services());
    ASSERT_TRUE(working.Create(CMultiControlPortConfig::kTemplateId));
    working.show();
    editBaudRate(working);
    Click(working.GetDlgItem(IDOK));
    ASSERT_EQ(working.result(), IDOK);
    CProfileStorage written;
    written.SetLocation((folders.Root() / "settings.dat").string(), 0);
    ASSERT_TRUE(written.Load(true));
    // The type that was missing is now written out as 1.
    EXPECT_EQ(written.GetInt("Interfaces\\3", "InterfaceType", 0), 1);
    EXPECT_EQ(written.GetString("Interfaces\\3\\RS232", "Port", ""), "COM3");
    // The default given here is the old rate, so a rate that was never written fails the check
    // just like an unchanged one.
    EXPECT_NE(written.GetInt("Interfaces\\3\\RS232", "BaudRate", 38400), 38400);
    EXPECT_EQ(written.GetString("Interfaces\\3\\RS232", "StopBits", ""), "1");
}

// Loads two files in turn: the first is turned down as a whole, the second is taken apart from one
// line. The messages are compared in order, so the test also fixes when the question is asked.
TEST_F(ControlInterfaceConfigTest, LoadingReportsSkippedLinesAndRefusesAWrongFile)
{
    CMultiControlPortConfig dialog(Services());
    ASSERT_TRUE(dialog.Create(CMultiControlPortConfig::kTemplateId));
    dialog.show();

    chosenFile = (folders.Root() / "wrong.ifl").string();
    // The header ends in 1 where the accepted files have 0. The line below it is well formed, so
    // the header alone decides.
    ASSERT_TRUE(platform::WriteFileAtomically(chosenFile, "Riredovo:1\r\n 1\tUDP\t10.0.0.9\t4000\t\r\n"));
    Click(dialog.GetDlgItem(CMultiControlPortConfig::kLoadId));
    // The only message: a wrong file is turned down before the question whether to load it.
    ASSERT_EQ(messages, std::vector<std::string>{"Wrong file selected!"});
    EXPECT_EQ(dialog.ListCtrl()->GetItemText(0, 1), "UDP");

    messages.clear();
    chosenFile = (folders.Root() / "units.ifl").string();
    ASSERT_TRUE(platform::WriteFileAtomically(chosenFile, "Riredovo:0\r\n"
                                                          " 1\tRS232\t\\\\.\\COM11\t115200\r\n"
                                                          " 9\tUDP\t10.0.0.9\t4000\t\r\n"
                                                          " 3\tTCPIP\t10.0.0.5\t4002\t\r\n"));
    Click(dialog.GetDlgItem(CMultiControlPortConfig::kLoadId));
    ASSERT_EQ(messages.size(), 2u);
    // The question comes first and the report on skipped lines afterwards, because the lines are
    // applied only after a Yes. The spelling is the program's own and has to match letter by
    // letter.
    EXPECT_EQ(messages[0], "Do you rellay want to load the control interface settings from the file?");
    EXPECT_EQ(messages[1], "Line 3 was skipped: it is not the line of slot 2.");
    CEasyListCtrl& list = *dialog.ListCtrl();
    // The list shows the port without its device prefix; the save below has to bring the prefix
    // back.
    EXPECT_EQ(list.GetItemText(0, 3), "COM11; 115200 Baud");
    EXPECT_EQ(list.GetItemText(1, 1), " ");
    EXPECT_EQ(list.GetItemText(2, 3), "10.0.0.5; 4002");

    // Saved again, the file keeps the device form of COM11.
    chosenFile = (folders.Root() / "saved.ifl").string();
    Click(dialog.GetDlgItem(CMultiControlPortConfig::kSaveId));
    std::string bytes;
    ASSERT_EQ(platform::ReadWholeFile(chosenFile, bytes), platform::ReadStatus::Ok);
    // Only the start is compared, since lines for the other slots follow. On a mismatch the whole
    // content is printed.
    EXPECT_TRUE(bytes.starts_with("Riredovo:0\r\n 1\tRS232\t\\\\.\\COM11\t115200\r\n")) << bytes;
}

// A pipe picked as the file is refused at once; lines with values no link can
// use leave their slots unused, are reported, and never reach the settings.
TEST_F(ControlInterfaceConfigTest, LoadingRefusesAPipeAndValuesNoLinkCanUse)
{
    CMultiControlPortConfig dialog(Services());
    ASSERT_TRUE(dialog.Create(CMultiControlPortConfig::kTemplateId));
    dialog.show();

    // The first file the helper makes is the pipe, as the expected message confirms. Opening a
    // pipe for reading can block until somebody writes to it, so it has to be recognised by its
    // kind before it is read.
    chosenFile = testsupport::MakeHostileFiles(folders.Root(), ".ifl", 0).front().path.string();
    Click(dialog.GetDlgItem(CMultiControlPortConfig::kLoadId));
    // One message means that the refusal comes without the question whether to load.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The control interface list \"" + chosenFile +
                               "\" is not a regular file but a pipe, a device or a socket; it is not read.");
    EXPECT_EQ(dialog.ListCtrl()->GetItemText(0, 1), "UDP");

    messages.clear();
    chosenFile = (folders.Root() / "hostile.ifl").string();
    // An array and not a pointer, so that sizeof gives the full length including the zero byte
    // inside the adapter of the last line.
    const char hostile[] = "Riredovo:0\r\n"
                           " 1\tUDP\t\t4000\t\r\n"
                           " 2\tRS232\tCOM3\t-5\r\n"
                           " 3\tTCPIP\t10.0.0.5\t70000\teth0\r\n"
                           " 4\tUDP\t10.0.0.7\t4000\tet\0h\r\n";
    // The length is passed along because a string built from the bare text would end at the zero
    // byte. The 1 taken off is the terminator the compiler adds.
    ASSERT_TRUE(platform::WriteFileAtomically(chosenFile, std::string(hostile, sizeof hostile - 1)));
    Click(dialog.GetDlgItem(CMultiControlPortConfig::kLoadId));
    ASSERT_EQ(messages.size(), 2u);
    // All skipped lines share one message, one per text line and in file order. Each names its
    // first reason: an empty address, a rate of -5, port 70000 above 65535, a zero byte in the
    // adapter.
    EXPECT_EQ(messages[1], "Line 2 was skipped: the address is empty.\n"
                           "Line 3 was skipped: the baud rate -5 is not between 1 and 4000000.\n"
                           "Line 4 was skipped: the port 70000 is not between 1 and 65535.\n"
                           "Line 5 was skipped: the adapter holds a control character or a ';'.");
    CEasyListCtrl& list = *dialog.ListCtrl();
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(list.GetItemText(row, 1), " ") << row;
        // An emptied row counts as modified, so OK writes it as unused and does not leave the old
        // link in force.
        EXPECT_EQ(list.GetItemText(row, 2), "modified") << row;
    }
    Save(dialog, "link_control_interface_refused_lines.png");

    Click(dialog.GetDlgItem(IDOK));
    CProfileStorage written;
    written.SetLocation((folders.Root() / "settings.dat").string(), 0);
    ASSERT_TRUE(written.Load(true));
    // The default is 1, so a slot whose "Used" was never written fails here. Slot 4 was not set up
    // at all and is still written as 0.
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(written.GetInt("Interfaces\\" + std::to_string(slot), "Used", 1), 0) << slot;
}

// A file picked with a line break, an override or an escape sequence in its
// name is quoted on one line in what Load and Save report.
TEST_F(ControlInterfaceConfigTest, LoadAndSaveQuoteAHostileFileNameOnItsLine)
{
    CMultiControlPortConfig dialog(Services());
    ASSERT_TRUE(dialog.Create(CMultiControlPortConfig::kTemplateId));
    dialog.show();
    struct Case {
        std::string name;
        std::string quoted;
    };
    // A line break, the right-to-left override and the escape character each become one question
    // mark. The rest of the name stays, so of the escape sequence "[2J" remains readable.
    const Case cases[] = {
        {"list\nsecond line.ifl", "list?second line.ifl"},
        {"units\u202Elfi.ifl", "units?lfi.ifl"},
        {"\x1b[2Junits.ifl", "?[2Junits.ifl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        // The expected text is built from the harmless spelling, the file itself from the hostile
        // one.
        const std::string quoted = (folders.Root() / c.quoted).string();
        chosenFile = (folders.Root() / c.name).string();
        // One byte above the limit, the smallest size that has to be refused. The content does not
        // matter, as the size alone decides and only one message is expected.
        ASSERT_TRUE(platform::WriteFileAtomically(chosenFile,
                                                  std::string(platform::kControlInterfaceListFile.maxBytes + 1, ' ')));
        messages.clear();
        Click(dialog.GetDlgItem(CMultiControlPortConfig::kLoadId));
        EXPECT_EQ(messages, std::vector<std::string>{"The control interface list \"" + quoted +
                                                     "\" is larger than 1 MiB, more than such a file can hold; it "
                                                     "is not read."});
        EXPECT_EQ(dialog.ListCtrl()->GetItemText(0, 1), "UDP");

        // Saved into a folder that is not there.
        chosenFile = (folders.Root() / c.name / "saved.ifl").string();
        messages.clear();
        // The path treats the file created above as a folder, so the write cannot succeed. The odd
        // name now stands in the middle of the path and has to be quoted there as well.
        Click(dialog.GetDlgItem(CMultiControlPortConfig::kSaveId));
        EXPECT_EQ(messages, std::vector<std::string>{"The file " + quoted +
                                                     "/saved.ifl could not be written. The file that was there is "
                                                     "unchanged."});
    }
}

// Two dialogs on the same store: the first removes a row and is cancelled, the second opens
// read-only on the settings that Cancel left as they were.
TEST_F(ControlInterfaceConfigTest, RemoveAsksFirstAndReadOnlyLeavesOnlyLookingAndClose)
{
    CMultiControlPortConfig dialog(Services());
    ASSERT_TRUE(dialog.Create(CMultiControlPortConfig::kTemplateId));
    dialog.show();
    CEasyListCtrl& list = *dialog.ListCtrl();
    // A single click selects the row, and Remove is checked to be available for it.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.GetCellRect(2, 3).center());
    ASSERT_TRUE(dialog.GetDlgItem(CMultiControlPortConfig::kRemoveId)->isEnabled());
    answer = IDNO;
    Click(dialog.GetDlgItem(CMultiControlPortConfig::kRemoveId));
    EXPECT_EQ(list.GetItemText(2, 1), "TCP/IP");
    answer = IDYES;
    Click(dialog.GetDlgItem(CMultiControlPortConfig::kRemoveId));
    EXPECT_EQ(list.GetItemText(2, 1), " ");
    EXPECT_EQ(list.GetItemText(2, 2), "modified");
    // Each click on Remove asks once: the No and the Yes.
    EXPECT_EQ(messages.size(), 2u);
    Click(dialog.GetDlgItem(IDCANCEL));
    EXPECT_EQ(store.GetInt("Interfaces\\2", "InterfaceType", 0), 3); // Cancel wrote nothing

    CMultiControlPortConfig readOnly(Services());
    // Set before Create, so the controls come up in their read-only state.
    readOnly.readOnly = true;
    ASSERT_TRUE(readOnly.Create(CMultiControlPortConfig::kTemplateId));
    readOnly.show();
    // Close takes the place of OK, and what would change the list is disabled, as is Save.
    EXPECT_FALSE(readOnly.GetDlgItem(IDOK)->isVisible());
    EXPECT_TRUE(readOnly.GetDlgItem(CMultiControlPortConfig::kCloseId)->isVisible());
    for (const int id : {CMultiControlPortConfig::kLoadId, CMultiControlPortConfig::kSaveId,
                         CMultiControlPortConfig::kRemoveAllId, CMultiControlPortConfig::kMoveUpId})
        EXPECT_FALSE(readOnly.GetDlgItem(id)->isEnabled()) << id;
    Save(readOnly, "link_control_interface_configuration_read_only.png");
    Click(readOnly.GetDlgItem(CMultiControlPortConfig::kCloseId));
    // Close reports the same result as Cancel, so a caller cannot take it for a confirmed change.
    EXPECT_EQ(readOnly.result(), IDCANCEL);
}

// The start could not read the data file and keeps it. OK after loading a unit
// list tells the operator at that moment, in the dialog's own box, and offers
// the choice: replacing writes the file and closes the dialog; keeping working
// closes it too, with the loaded connections in force for the session (never
// put back to unused) and the file as it was.
TEST_F(ControlInterfaceConfigTest, OkOnADataFileKeptUnreadAsksToReplaceItOrToKeepWorking)
{
    struct Choice {
        const char* name;
        int button;
    };
    for (const Choice& choice : {Choice{"replace", IDYES}, Choice{"keep-working", IDNO}}) {
        SCOPED_TRACE(choice.name);
        // Each pass has a file of its own, so the one replaced in the first pass cannot affect the
        // second.
        const std::filesystem::path dataFile = folders.Root() / (std::string(choice.name) + ".data");
        ASSERT_TRUE(testsupport::LoadStoreOnKeptDataFile(store, dataFile));
        ControlInterfaceDialogServices services = Services();
        services.message = nullptr; // the program's own boxes, answered with clicks
        CMultiControlPortConfig dialog(services);
        ASSERT_TRUE(dialog.Create(CMultiControlPortConfig::kTemplateId));
        dialog.show();
        // The first slot is empty here: the UDP link SetUp stored does not show, so the link found
        // later can only come from the loaded list.
        EXPECT_EQ(dialog.ListCtrl()->GetItemText(0, 1), " ");
        LoadUnitList(dialog);

        auto keptAsked = std::make_shared<bool>(false);
        std::string question;
        // Set up only after the list was loaded. Earlier it could have caught the question of Load
        // in place of the one OK asks.
        testsupport::ActOnNextModal<CVexTcxMsgBox>(
            [&](CVexTcxMsgBox& box) {
                question = box.TextControl()->toPlainText().trimmed().toStdString();
                Save(box, "link_control_interface_kept_data_file.png");
                EXPECT_TRUE(testsupport::ClickBoxButton(box, choice.button));
            },
            keptAsked);
        Click(dialog.GetDlgItem(IDOK));
        ASSERT_TRUE(*keptAsked);
        // Compared after the box has closed, with surrounding blanks removed, against the text the
        // store itself gives for its question.
        EXPECT_EQ(question, store.KeptFileQuestion());

        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), IDOK);
        EXPECT_EQ(dialog.ChangedSlots().size(), 30u); // a loaded list sets every slot
        EXPECT_EQ(dialog.List().Row(0).type, kListInterfaceUdp);
        // These checks hold for both answers: the store in memory has the new link whether or not
        // the file was replaced.
        EXPECT_EQ(store.GetInt("Interfaces\\0", "Used", 0), 1);
        EXPECT_EQ(store.GetInt("Interfaces\\0", "InterfaceType", 0), kListInterfaceUdp);
        EXPECT_EQ(store.GetInt("Interfaces\\0\\UDP", "RemotePort", 0), unit.UdpPort());
        if (choice.button == IDYES) {
            CProfileStorage written;
            // Read with the same second argument the next test uses for its data files, and with a
            // store of its own, so the check covers the replaced file.
            written.SetLocation(dataFile.string(), 2);
            ASSERT_TRUE(written.Load(true));
            EXPECT_EQ(written.GetInt("Interfaces\\0", "InterfaceType", 0), kListInterfaceUdp);
            EXPECT_EQ(written.GetString("Interfaces\\0\\UDP", "Address", ""), "127.0.0.1");
            EXPECT_EQ(written.GetInt("Interfaces\\0\\UDP", "RemotePort", 0), unit.UdpPort());
            EXPECT_TRUE(UnsavedSettingsWarning(store).empty());
        } else {
            // The size is unchanged, so the file was not replaced. The warning has to name the
            // section of the link that exists only in memory.
            EXPECT_EQ(std::filesystem::file_size(dataFile), testsupport::kOversizedDataFileBytes);
            EXPECT_NE(UnsavedSettingsWarning(store).find("Interfaces\\0\\UDP"), std::string::npos);
        }
    }
}

// The start could not read the data file, said so, and keeps it. The file
// changes while the question at OK is up, and the operator answers Yes: a pipe
// in its place is refused and said in a box while the dialog stays open
// with the slots as they were; a file that became readable is read, and its
// settings are saved together with the loaded unit list, nothing replaced.
TEST_F(ControlInterfaceConfigTest, YesAfterTheKeptFileChangedDuringTheQuestionSaysARefusalAndMergesAReadableFile)
{
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "readable" : "fifo");
        const std::filesystem::path dataFile = folders.Root() / (readable ? "readable.data" : "fifo.data");
        // A file that is too large stands for one the start cannot read. It is made sparse, so its
        // size takes up hardly any disk space.
        ASSERT_TRUE(testsupport::MakeSparseFile(dataFile, testsupport::kOversizedDataFileBytes));
        std::vector<std::string> startReports;
        // Collects the start's report in a local list. The function refers to that list, so it has
        // to be replaced before the pass ends, which happens a few lines further down.
        store.SetErrorReporter([&](const std::string& text) { startReports.push_back(text); });
        store.SetLocation(dataFile.string(), 2);
        ASSERT_FALSE(store.Load(true));
        ASSERT_EQ(startReports.size(), 1u) << "the start says it keeps the file";
        // From here on reports come up as boxes, which is what the refusal below is read from.
        store.SetErrorReporter(GuiErrorReporter());
        ControlInterfaceDialogServices services = Services();
        services.message = nullptr; // the program's own boxes, answered with clicks
        CMultiControlPortConfig dialog(services);
        ASSERT_TRUE(dialog.Create(CMultiControlPortConfig::kTemplateId));
        dialog.show();
        LoadUnitList(dialog);

        auto asked = std::make_shared<bool>(false);
        auto refused = std::make_shared<bool>(false);
        std::string refusal;
        testsupport::ActOnNextModal<CVexTcxMsgBox>(
            [&](CVexTcxMsgBox& box) {
                // Runs while the question is on the screen, so the file changes between asking and
                // answering. The store then has to look at the file again and may not rely on what
                // it found at the start.
                std::filesystem::remove(dataFile);
                if (readable) {
                    // Another store writes a proper file with a setting of its own, by which the
                    // merge is recognised later.
                    CProfileStorage other;
                    other.SetLocation(dataFile.string(), 2);
                    other.SetString("GUI", "LabelPage1", "Studio A");
                    ASSERT_TRUE(other.Save(true));
                } else {
                    ASSERT_EQ(::mkfifo(dataFile.c_str(), 0600), 0);
                    // Prepared inside the first action and before its Yes, because the refusal box
                    // opens while the OK click of the main dialog is still being handled. In the
                    // readable pass nothing is prepared, so a second box is not expected there.
                    testsupport::ActOnNextModal<CVexTcxMsgBox>(
                        [&](CVexTcxMsgBox& refusalBox) {
                            refusal = refusalBox.TextControl()->toPlainText().trimmed().toStdString();
                            Save(refusalBox, "link_control_interface_refused_save.png");
                            EXPECT_TRUE(testsupport::ClickBoxButton(refusalBox, IDOK));
                        },
                        refused);
                }
                EXPECT_TRUE(testsupport::ClickBoxButton(box, IDYES));
            },
            asked);
        Click(dialog.GetDlgItem(IDOK));
        ASSERT_TRUE(*asked);

        if (readable) {
            EXPECT_FALSE(*refused);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), IDOK);
            CProfileStorage written;
            written.SetLocation(dataFile.string(), 2);
            ASSERT_TRUE(written.Load(true));
            EXPECT_EQ(written.GetString("GUI", "LabelPage1", ""), "Studio A") << "the file's own setting is kept";
            EXPECT_EQ(written.GetInt("Interfaces\\0", "InterfaceType", 0), kListInterfaceUdp);
            EXPECT_EQ(written.GetInt("Interfaces\\0\\UDP", "RemotePort", 0), unit.UdpPort());
            // The merge works both ways: the file gains the unit list, and the running store takes
            // over the setting found in the file.
            EXPECT_EQ(store.GetString("GUI", "LabelPage1", ""), "Studio A");
            EXPECT_TRUE(UnsavedSettingsWarning(store).empty());
        } else {
            ASSERT_TRUE(*refused) << "the refused save said nothing";
            EXPECT_EQ(refusal, "Configuration file \"" + dataFile.string() +
                                   "\" is not written: it is not a regular file but a pipe, a device or a socket, "
                                   "which is never replaced.");
            EXPECT_TRUE(dialog.isVisible()) << "the rows stay for another try";
            // The link written for the save was taken back when it was refused, so it lives on
            // only in the rows of the open dialog.
            EXPECT_EQ(store.GetInt("Interfaces\\0", "Used", 0), 0) << "the settings hold what they held";
            EXPECT_TRUE(std::filesystem::is_fifo(dataFile));
            // Closes the dialog that stayed open, before its file is removed and the pass ends.
            Click(dialog.GetDlgItem(IDCANCEL));
        }
        std::filesystem::remove(dataFile);
    }
}

// With a data file kept unread, OK on a list where no slot changed writes
// nothing, asks nothing and closes.
// The store holds a change another window made and the operator was not
// asked about yet: OK with no slot changed still asks nothing, since the list
// has nothing to write.
TEST_F(ControlInterfaceConfigTest, OkWithNoSlotChangedAsksNothing)
{
    const std::filesystem::path dataFile = folders.Root() / "kept.data";
    ASSERT_TRUE(testsupport::LoadStoreOnKeptDataFile(store, dataFile));
    // Changes the store outside the interface sections, so the list itself still has nothing to
    // write.
    store.SetString("Settings", "Marker", "changed elsewhere");
    ControlInterfaceDialogServices services = Services();
    services.message = nullptr;
    CMultiControlPortConfig dialog(services);
    ASSERT_TRUE(dialog.Create(CMultiControlPortConfig::kTemplateId));
    dialog.show();
    // Would answer No and record the text if a box came up, so an unwanted question fails the
    // checks and does not leave the test waiting.
    testsupport::EveryMessageBoxAnswered boxes(IDNO);
    Click(dialog.GetDlgItem(IDOK));
    // The first text is fetched only when the check fails, as GoogleTest evaluates the streamed
    // part just then. With an empty list there would be no first element.
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_TRUE(dialog.ChangedSlots().empty());
    EXPECT_EQ(std::filesystem::file_size(dataFile), testsupport::kOversizedDataFileBytes);
    EXPECT_TRUE(UnsavedSettingsWarning(store).empty());
}

} // namespace

// Save in the real file window: a name typed without its extension where
// "<name>.ifl" exists is asked about before anything is written, and No keeps
// the file.
TEST_F(ControlInterfaceConfigTest, SavingOverAnExistingListWithoutTheExtensionAsksFirst)
{
    ControlInterfaceDialogServices services = Services();
    // Without this service the dialog opens its real file window, the one thing this test is
    // about.
    services.chooseFile = nullptr;
    CMultiControlPortConfig dialog(services);
    ASSERT_TRUE(dialog.Create(CMultiControlPortConfig::kTemplateId));
    dialog.show();
    const std::filesystem::path kept = folders.Root() / "studio.ifl";
    ASSERT_TRUE(platform::WriteFileAtomically(kept, "my own list\r\n"));

    auto asked = std::make_shared<bool>(false);
    auto cancelled = std::make_shared<bool>(false);
    QString question;
    testsupport::ActOnNextModal<QFileDialog>(
        [&](QFileDialog& window) {
            EXPECT_EQ(window.objectName(), QStringLiteral("ControlInterfaceFileDialog"));
            // The bare name typed below is resolved against this folder, where studio.ifl already
            // lies.
            window.setDirectory(QString::fromStdString(folders.Root().string()));
            // "fileNameEdit" is the object name of the name field in Qt's own file dialog. A
            // native system dialog would not offer it, and the assertion would then end the
            // action.
            auto* name = window.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("studio"));
            // Qt's own question comes up within the Return's handling.
            testsupport::ActOnNextModal<QMessageBox>(
                [&](QMessageBox& box) {
                    question = box.text();
                    QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
                    // After No the file window stays open and has to be closed as well. The timer
                    // runs only when control is back in an event loop, so the window is not
                    // rejected in the middle of handling its own question. Tied to the window, it
                    // does not fire once the window is gone.
                    QTimer::singleShot(0, &window, [&window, cancelled] {
                        *cancelled = true;
                        window.reject();
                    });
                },
                asked);
            QTest::keyClick(name, Qt::Key_Return);
        },
        std::make_shared<bool>(false));
    Click(dialog.GetDlgItem(CMultiControlPortConfig::kSaveId));
    // Gives the delayed cancel time to run before the results are read.
    testsupport::WaitUntil([&] { return *cancelled; }, 10s);

    EXPECT_TRUE(*asked);
    EXPECT_TRUE(question.contains(QStringLiteral("studio.ifl"))) << question.toStdString();
    std::string bytes;
    ASSERT_EQ(platform::ReadWholeFile(kept, bytes), platform::ReadStatus::Ok);
    // Not a byte of the file has changed, so No was honoured before any writing began.
    EXPECT_EQ(bytes, "my own list\r\n");
}
