// The link settings dialogs as the operator uses them: the serial port list
// with the machine's ports and those of QX4_SERIAL_PORTS, the modes, the
// address entry with its server box, and the interface dialog with its pages.
#include "link/ui/ctrl_interface_settings_dlg.h"
#include "link/ui/tcp_ip_settings_dlg.h"
#include "link/ui/v24_setup_dlg.h"
#include "support/operator_hands.h"

#include "app/profile_storage.h"
#include "app/ui/message_box_types.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/ip_addr_ctl.h"
#include "link/serial_port_names.h"
#include "support/kept_settings_file.h"
#include "support/message_box_hands.h"
#include "support/temp_dir.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::Click;
using testsupport::Retype;

// Grabs the window as it stands at the call and writes the picture to the path ScreenshotPath
// gives for the name. A failed write marks the test failed but lets it run on. Because the check
// sits in this helper, the report shows this place and not the caller's.
void Save(QWidget& window, const std::string& name)
{
    EXPECT_TRUE(window.grab().save(QString::fromStdString(windowtest::ScreenshotPath(name))));
}

// Fixture for tests that open one dialog directly. Members are built in declaration order before
// SetUp runs, so the resources and the port table are in place before a test body creates its
// dialog. GoogleTest builds a new fixture object for each test.
class LinkDialogTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so resources that did not load
    // show up with their own error text and not as a failing Create further on.
    void SetUp() override { ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText(); }

    windowtest::LanguageResources resources;
    // Ports the machine may not have: the table names them, the list shows them.
    testsupport::ScopedEnv ports{
        kSerialPortTableVariable,
        "COM12=/dev/qx4-test-b;COM3=/dev/qx4-test-a;COM10=/dev/qx4-test-c;COM1=/dev/qx4-test-d"};
};

TEST_F(LinkDialogTest, Rs232DialogFindsTheStoredPortAndKeepsItsForm)
{
    CV24SetupDlg dialog;
    dialog.SetPortName("\\\\.\\COM12");
    dialog.SetBaudRate(4800); // no mode of its own: shown as 19200
    ASSERT_TRUE(dialog.Create(CV24SetupDlg::kTemplateId));
    dialog.show();
    // The opening bracket belongs to the check: it ends the port name, so an entry that only
    // begins with the same digits cannot pass for this one. What follows the bracket is left open.
    EXPECT_TRUE(dialog.PortCombo()->currentText().startsWith(QStringLiteral("COM12 (")));
    // COM3 comes before COM12 although the table names COM12 first.
    EXPECT_LT(dialog.PortCombo()->findText(QStringLiteral("COM3 ("), Qt::MatchStartsWith),
              dialog.PortCombo()->findText(QStringLiteral("COM12 ("), Qt::MatchStartsWith));
    EXPECT_EQ(dialog.ModeCombo()->currentText(), QStringLiteral("PC (19200 Baud)"));
    EXPECT_EQ(dialog.BaudCombo()->currentText(), QStringLiteral("19200"));
    // In this mode the rate is only displayed. It follows the mode list, which is why the keys
    // below go to the mode list and the rate is read from the other one.
    EXPECT_FALSE(dialog.BaudCombo()->isEnabled());

    // Three modes down with the keyboard: 115200, and the line lists follow.
    dialog.ModeCombo()->setFocus();
    QTest::keyClick(dialog.ModeCombo(), Qt::Key_Down);
    QTest::keyClick(dialog.ModeCombo(), Qt::Key_Down);
    QTest::keyClick(dialog.ModeCombo(), Qt::Key_Down);
    EXPECT_EQ(dialog.BaudCombo()->currentText(), QStringLiteral("115200"));
    Save(dialog, "link_rs232_parameter.png");
    Click(dialog.GetDlgItem(IDOK));
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.GetPortName(), "\\\\.\\COM12");
    // The rate of the chosen mode replaces the 4800 set before Create.
    EXPECT_EQ(dialog.GetBaudRate(), 115200);
}

// Each case goes through a dialog of its own: set the stored name, optionally type another one
// over it, press OK and compare what the getter returns.
TEST_F(LinkDialogTest, Rs232DialogTellsCom1FromCom10AndTakesTypedNames)
{
    struct Case {
        const char* stored;
        const char* typed; // empty: keep the entry the dialog selected
        const char* result;
    };
    // COM1 is a prefix of COM10, so a search by the start of the text alone could pick the wrong
    // entry. COM10 comes back with the device prefix, which Windows needs for port numbers above
    // 9, while COM1 and COM5 stay plain. Typed names come back in capitals even when the table
    // does not hold them ("modem" gives "MODEM"), but a stored device path keeps its case.
    const Case cases[] = {
        {"COM1", "", "COM1"},       {"COM10", "", "\\\\.\\COM10"},        {"COM1", "com5", "COM5"},
        {"COM1", "modem", "MODEM"}, {"/dev/ttyUSB7", "", "/dev/ttyUSB7"},
    };
    for (const Case& c : cases) {
        // Names the stored port in failure messages, since the checks share the same lines for
        // each case.
        SCOPED_TRACE(c.stored);
        CV24SetupDlg dialog;
        dialog.SetPortName(c.stored);
        dialog.SetBaudRate(38400);
        ASSERT_TRUE(dialog.Create(CV24SetupDlg::kTemplateId));
        dialog.show();
        if (*c.typed != '\0')
            Retype(dialog.PortCombo()->lineEdit(), c.typed);
        Click(dialog.GetDlgItem(IDOK));
        EXPECT_EQ(dialog.GetPortName(), c.result);
        // 38400 survives the round trip unchanged, unlike the 4800 of the test above, and typing
        // another port name does not disturb it.
        EXPECT_EQ(dialog.GetBaudRate(), 38400);
    }
}

// Covers the way from the fields through the controls and back: values set before Create appear in
// the controls, and OK brings the edited ones back to the address text and the port.
TEST_F(LinkDialogTest, TcpIpSettingsOpenWithTheServerBoxClearAndTakeTheAddress)
{
    CTcpIpSettings dialog;
    dialog.server = true; // whatever it held: the dialog opens with the box clear
    dialog.SetAddress("192.168.1.20");
    dialog.port = 10000;
    ASSERT_TRUE(dialog.Create(CTcpIpSettings::kTemplateId));
    dialog.show();
    QAbstractButton* server = dialog.ServerCheck();
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(server->isChecked());
    EXPECT_TRUE(dialog.AddressControl()->isEnabled());
    // The fields count from 0, so Field(3) is the last of the four numbers: 20 in 192.168.1.20.
    EXPECT_EQ(dialog.AddressControl()->Field(3).text(), QStringLiteral("20"));
    Save(dialog, "link_tcp_ip_parameter.png");

    // On its box, where the operator clicks a check box.
    const QPoint box(6, server->height() / 2);
    // Without a position QTest clicks the middle of the widget, which in a wide check box can lie
    // beyond its text and then toggles nothing. Six pixels from the left edge at half height hits
    // the box itself.
    QTest::mouseClick(server, Qt::LeftButton, {}, box);
    EXPECT_FALSE(dialog.AddressControl()->isEnabled());
    // The label goes grey together with the entry it belongs to.
    EXPECT_FALSE(dialog.GetDlgItem(CTcpIpSettings::kAddressLabelId)->isEnabled());
    QTest::mouseClick(server, Qt::LeftButton, {}, box);
    EXPECT_TRUE(dialog.AddressControl()->isEnabled());

    Retype(&dialog.AddressControl()->Field(3), "21");
    Retype(dialog.PortEdit(), "4001");
    Click(dialog.GetDlgItem(IDOK));
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.GetAddressText(), "192.168.1.21");
    EXPECT_EQ(dialog.port, 4001);
}

// Adds a settings store to the language and port set-up, for the dialog that keeps its named links
// there. The tests hand the store to the dialog by pointer, so it has to outlive the dialog; as a
// fixture member it does.
class InterfaceDialogTest : public LinkDialogTest {
protected:
    void SetUp() override
    {
        // The override replaces the base version, so the resource check has to be called by hand.
        // If it fails, only the base function returns early, but GoogleTest still skips the test
        // body.
        LinkDialogTest::SetUp();
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        // The tests rely on a store that has been loaded, and those that need links put them in
        // themselves.
        ASSERT_TRUE(store.Load(true));
    }

    // Declared before the store and therefore destroyed after it, so the folders object lives as
    // long as the store that points into its root.
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
};

// Walks down the interface list with the keyboard and checks at each stop which page shows, then
// takes a named link and checks that OK turns it into an ordinary interface with its values.
TEST_F(InterfaceDialogTest, PagesFollowTheInterfaceAndANamedLinkFillsThem)
{
    // The list is stored as a count under "Entries" and one string per index from 0. Each string
    // is the name, a bar, the type, a colon and the link's values separated by semicolons.
    store.SetInt("Interfaces\\CtrlIfaceList", "Entries", 2);
    store.SetString("Interfaces\\CtrlIfaceList", "0", "Studio A|UDP: 10.0.0.6; 4000");
    store.SetString("Interfaces\\CtrlIfaceList", "1", "Studio B|TCPIP: 10.0.0.7; 4001");

    CCtrlInterfaceSettingsDlg dialog(CCtrlInterfaceSettingsDlg::kSlotTemplateId, nullptr, &store);
    // Type 1 is RS232, 3 is TCP/IP and 4 is UDP. The last two share one page, so the type and not
    // the visible page tells them apart.
    dialog.interfaceType = 1;
    dialog.Rs232Page().SetPortName("COM3");
    dialog.Rs232Page().baudRate = 115200;
    // The same template id goes to the constructor and to Create, here as in the other tests.
    ASSERT_TRUE(dialog.Create(CCtrlInterfaceSettingsDlg::kSlotTemplateId));
    dialog.show();
    EXPECT_TRUE(dialog.Rs232Page().isVisible());
    EXPECT_FALSE(dialog.TcpIpPage().isVisible());
    EXPECT_TRUE(dialog.Rs232Page().PortCombo()->currentText().startsWith(QStringLiteral("COM3 (")));
    EXPECT_EQ(dialog.Rs232Page().ModeCombo()->currentText(), QStringLiteral("115200 Baud"));
    Save(dialog, "link_interface_rs232_page.png");

    // Down twice: UDP, with its page; the adapter starts at "<Default>".
    dialog.InterfaceCombo()->setFocus();
    QTest::keyClick(dialog.InterfaceCombo(), Qt::Key_Down);
    QTest::keyClick(dialog.InterfaceCombo(), Qt::Key_Down);
    // The type follows the selection at once, without OK: two steps down lead from 1 past TCP/IP
    // to 4.
    EXPECT_EQ(dialog.interfaceType, 4);
    EXPECT_FALSE(dialog.Rs232Page().isVisible());
    EXPECT_TRUE(dialog.TcpIpPage().isVisible());
    EXPECT_EQ(dialog.TcpIpPage().AdapterCombo()->currentText(), QStringLiteral("<Default>"));
    EXPECT_GE(dialog.TcpIpPage().AdapterCombo()->count(), 2); // the machine has at least its loopback
    Save(dialog, "link_interface_tcp_ip_page.png");

    // Down once more: the named links. Pick "Studio B".
    QTest::keyClick(dialog.InterfaceCombo(), Qt::Key_Down);
    EXPECT_EQ(dialog.interfaceType, CCtrlInterfaceSettingsDlg::kListType);
    EXPECT_TRUE(dialog.ListPage().isVisible());
    CEasyComboBox* systems = dialog.ListPage().SystemCombo();
    systems->setFocus();
    QTest::keyClick(systems, Qt::Key_Down);
    // Two steps down end on the second of the two stored entries.
    QTest::keyClick(systems, Qt::Key_Down);
    EXPECT_EQ(systems->currentText(), QStringLiteral("Studio B"));
    // The cast gives null when the control is missing or no label, and the assertion then ends the
    // test before the pointer is used.
    auto* label = qobject_cast<QLabel*>(dialog.ListPage().GetDlgItem(CCtrlIfaceListParameterDlg::kParameterId));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("TCPIP: 10.0.0.7; 4001"));
    Save(dialog, "link_interface_list_page.png");

    Click(dialog.GetDlgItem(IDOK));
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.interfaceType, 3);
    EXPECT_EQ(dialog.TcpIpPage().address, "10.0.0.7");
    EXPECT_EQ(dialog.TcpIpPage().port, 4001);
    EXPECT_EQ(dialog.TcpIpPage().GetAdapter(), "");
    // Picking a link leaves the number of stored links as it was.
    EXPECT_EQ(store.GetInt("Interfaces\\CtrlIfaceList", "Entries", 0), 2);
}

// The entry template edits one named link and not a slot, so it has a name field. The name travels
// like the other values: set before Create, read back after OK.
TEST_F(InterfaceDialogTest, ANamedLinkShowsItsNameAndTakesTheEditedValues)
{
    CCtrlInterfaceSettingsDlg dialog(CCtrlInterfaceSettingsDlg::kEntryTemplateId, nullptr, &store);
    // Set before Create, so the interface list is built without the entry for named links and a
    // named link cannot refer to the list again.
    dialog.listPage = false;
    dialog.interfaceType = 4;
    dialog.name = "Studio C";
    dialog.TcpIpPage().address = "10.0.0.8";
    ASSERT_TRUE(dialog.Create(CCtrlInterfaceSettingsDlg::kEntryTemplateId));
    dialog.show();
    EXPECT_EQ(dialog.InterfaceCombo()->count(), 3); // no "Control Interface List" here
    auto* name = qobject_cast<QLineEdit*>(dialog.GetDlgItem(CCtrlInterfaceSettingsDlg::kNameId));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Studio C"));
    Save(dialog, "link_communication_interface_parameter.png");
    Retype(name, "Studio D");
    Retype(dialog.TcpIpPage().PortEdit(), "4002");
    Click(dialog.GetDlgItem(IDOK));
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.name, "Studio D");
    EXPECT_EQ(dialog.TcpIpPage().port, 4002);
}

// On a data file the start could not read and keeps, OK asks whether to
// replace it; replacing writes the new list there.
TEST_F(InterfaceDialogTest, ANewNamedLinkStartsAsUdpAndIsStoredWithOk)
{
    // The pass with settings.dat has to come first, because it uses the store as SetUp left it.
    // The second pass moves the store to its own file, and nothing moves it back.
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "data file kept unread" : "data file read");
        const std::filesystem::path file = kept ? folders.Root() / "kept.data" : folders.Root() / "settings.dat";
        if (kept)
            ASSERT_TRUE(testsupport::LoadStoreOnKeptDataFile(store, file));
        CCtrlInterfaceSettingsDlg dialog(CCtrlInterfaceSettingsDlg::kSlotTemplateId, nullptr, &store);
        dialog.interfaceType = CCtrlInterfaceSettingsDlg::kListType;
        ASSERT_TRUE(dialog.Create(CCtrlInterfaceSettingsDlg::kSlotTemplateId));
        dialog.show();
        ASSERT_TRUE(dialog.ListPage().isVisible());
        // There is no link to edit yet. This also shows that the second pass does not start with
        // the link the first one stored.
        EXPECT_FALSE(dialog.ListPage().GetDlgItem(CCtrlIfaceListParameterDlg::kEditId)->isEnabled());

        auto done = std::make_shared<bool>(false);
        // Has to be set up before the click on New, because that click opens a modal dialog and
        // the test goes on only after it has closed. The flag, checked afterwards, proves that the
        // dialog came up and the action ran.
        testsupport::ActOnNextModal<CCtrlInterfaceSettingsDlg>(
            [](CCtrlInterfaceSettingsDlg& entry) {
                auto* name = qobject_cast<QLineEdit*>(entry.GetDlgItem(CCtrlInterfaceSettingsDlg::kNameId));
                ASSERT_NE(name, nullptr);
                // From here on, what a new link starts with: a placeholder name, UDP, an empty
                // address and port 10000.
                EXPECT_EQ(name->text(), QStringLiteral("Name"));
                EXPECT_EQ(entry.InterfaceCombo()->currentText(), QStringLiteral("UDP"));
                EXPECT_EQ(entry.TcpIpPage().AddressEdit()->text(), QString());
                EXPECT_EQ(entry.TcpIpPage().PortEdit()->text(), QStringLiteral("10000"));
                Retype(name, "Studio E");
                Retype(entry.TcpIpPage().AddressEdit(), "10.0.0.9");
                Click(entry.GetDlgItem(IDOK));
            },
            done);
        Click(dialog.ListPage().GetDlgItem(CCtrlIfaceListParameterDlg::kNewId));
        ASSERT_TRUE(*done);
        EXPECT_EQ(dialog.ListPage().SystemCombo()->currentText(), QStringLiteral("Studio E"));
        EXPECT_TRUE(dialog.ListPage().GetDlgItem(CCtrlIfaceListParameterDlg::kEditId)->isEnabled());

        // Has to exist before the OK click, since a box would come up inside it. It records the
        // texts, so the check below can also demand that no box appeared.
        testsupport::EveryMessageBoxAnswered boxes(IDYES);
        Click(dialog.GetDlgItem(IDOK));
        EXPECT_EQ(boxes.Texts(),
                  kept ? std::vector<std::string>{store.KeptFileQuestion()} : std::vector<std::string>{});
        EXPECT_EQ(dialog.interfaceType, 4);
        EXPECT_EQ(dialog.TcpIpPage().address, "10.0.0.9");
        // A second store reads the file afresh, so the checks cover what is on disk and not what
        // the first store holds in memory.
        CProfileStorage written;
        written.SetLocation(file.string(), kept ? 2 : 0);
        ASSERT_TRUE(written.Load(true));
        EXPECT_EQ(written.GetInt("Interfaces\\CtrlIfaceList", "Entries", 0), 1);
        // The port nobody typed is written too: the 10000 the dialog started with becomes part of
        // the stored link.
        EXPECT_EQ(written.GetString("Interfaces\\CtrlIfaceList", "0", ""), "Studio E|UDP: 10.0.0.9; 10000");
    }
}

// With the list chosen and no link in it, OK still closes the dialog but gives -1 as the type,
// which callers have to expect. The address set beforehand stays.
TEST_F(InterfaceDialogTest, ChoosingTheListWithoutALinkLeavesNoType)
{
    CCtrlInterfaceSettingsDlg dialog(CCtrlInterfaceSettingsDlg::kSlotTemplateId, nullptr, &store);
    dialog.interfaceType = CCtrlInterfaceSettingsDlg::kListType;
    dialog.TcpIpPage().address = "10.0.0.3";
    ASSERT_TRUE(dialog.Create(CCtrlInterfaceSettingsDlg::kSlotTemplateId));
    dialog.show();
    Click(dialog.GetDlgItem(IDOK));
    EXPECT_EQ(dialog.interfaceType, -1);
    EXPECT_EQ(dialog.TcpIpPage().address, "10.0.0.3");
}

// Follows one link through two dialogs: the slot dialog opens on it, Edit brings up the entry
// dialog, and the new rate has to arrive in the list, in the slot's values and in the store.
TEST_F(InterfaceDialogTest, EditingANamedLinkReplacesItInTheList)
{
    store.SetInt("Interfaces\\CtrlIfaceList", "Entries", 1);
    store.SetString("Interfaces\\CtrlIfaceList", "0", "Studio A|RS232: COM3; 9600 Baud");
    CCtrlInterfaceSettingsDlg dialog(CCtrlInterfaceSettingsDlg::kSlotTemplateId, nullptr, &store);
    // The slot's link is exactly the named one: the dialog opens on the list with it.
    dialog.interfaceType = 1;
    // Port and rate both equal those of "Studio A", which is why the dialog shows the list
    // although the type set is 1.
    dialog.Rs232Page().SetPortName("COM3");
    dialog.Rs232Page().baudRate = 9600;
    ASSERT_TRUE(dialog.Create(CCtrlInterfaceSettingsDlg::kSlotTemplateId));
    dialog.show();
    EXPECT_EQ(dialog.InterfaceCombo()->currentText(), QStringLiteral("Control Interface List"));
    EXPECT_EQ(dialog.ListPage().SystemCombo()->currentText(), QStringLiteral("Studio A"));

    auto done = std::make_shared<bool>(false);
    testsupport::ActOnNextModal<CCtrlInterfaceSettingsDlg>(
        [](CCtrlInterfaceSettingsDlg& entry) {
            EXPECT_EQ(entry.InterfaceCombo()->currentText(), QStringLiteral("RS232"));
            EXPECT_TRUE(entry.Rs232Page().PortCombo()->currentText().startsWith(QStringLiteral("COM3 (")));
            // Two modes down: 38400.
            entry.Rs232Page().ModeCombo()->setFocus();
            // The steps lead from 9600 over 19200 to 38400.
            QTest::keyClick(entry.Rs232Page().ModeCombo(), Qt::Key_Down);
            QTest::keyClick(entry.Rs232Page().ModeCombo(), Qt::Key_Down);
            Click(entry.GetDlgItem(IDOK));
        },
        done);
    Click(dialog.ListPage().GetDlgItem(CCtrlIfaceListParameterDlg::kEditId));
    ASSERT_TRUE(*done);
    // The entry changes in place under its old name. This is checked before the slot dialog's OK,
    // so the page already holds the new text by then.
    EXPECT_EQ(dialog.ListPage().Entries().at(0), "Studio A|RS232: COM3; 38400 Baud");
    EXPECT_EQ(dialog.ListPage().SystemCombo()->currentText(), QStringLiteral("Studio A"));

    Click(dialog.GetDlgItem(IDOK));
    // OK resolves the list to the link behind the name again, so the slot ends as RS232 with the
    // edited rate.
    EXPECT_EQ(dialog.interfaceType, 1);
    EXPECT_EQ(dialog.Rs232Page().GetPortDeviceName(), "COM3");
    EXPECT_EQ(dialog.Rs232Page().baudRate, 38400);
    EXPECT_EQ(store.GetString("Interfaces\\CtrlIfaceList", "0", ""), "Studio A|RS232: COM3; 38400 Baud");
}

} // namespace
