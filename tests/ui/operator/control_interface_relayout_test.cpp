// "Control Interface" in the running console: the operator moves slot 1 from
// UDP to TCP in the list; after OK only slot 1 connects anew (over TCP) while
// the unit of slot 2 stays online on the link it had, and is not read again.
#include "console_fixture.h"

#include "app/ui/message_box_types.h"
#include "app/ui/tcx_msg_box.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/easy_list_ctrl.h"
#include "link/comm_interface.h"
#include "link/ui/ctrl_interface_settings_dlg.h"
#include "link/ui/multi_control_port_config.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <filesystem>

namespace {

using namespace consoletest;
using testsupport::Click;
using testsupport::Retype;

class ControlInterfaceRelayout : public ConsoleTest {
protected:
    void RunList(const std::function<void(CMultiControlPortConfig&)>& script)
    {
        RunFromMenu<CMultiControlPortConfig>("&Control Interface", script);
    }
    // Opens the row's interface dialog as the operator does: a double click.
    static void DoubleClickRow(CEasyListCtrl& list, int row)
    {
        const QRect cell = list.GetCellRect(row, 3);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    }
};

TEST_F(ControlInterfaceRelayout, OnlyTheChangedSlotReconnectsAndTheOtherUnitStaysOnline)
{
    SimUnit& first = StartUnitFor(0, "STUDIO 1", true);
    SimUnit& second = StartUnitFor(1, "STUDIO 2");
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0) && Online(1); }));
    ASSERT_TRUE(PumpUntil([&] { return Tile(1).Grid().FindCell("SysName")->text == " STUDIO 2"; }));
    CVavezevuSystemDlg* const keptTile = Overview().Tile(1);
    CKplBase* const keptUnit = Overview().GetUnit(1);
    CCommInterface* const keptLink = keptUnit->GetLink();
    ASSERT_NE(keptLink, nullptr);
    CKplBase* const oldUnit = Overview().GetUnit(0);
    const int secondOpens = second.files->Stats().opens;
    ASSERT_GT(secondOpens, 0); // its synchronisation read its files
    EXPECT_EQ(first.sim->TcpConnectionCount(), 0);

    const std::string tcpPort = std::to_string(first.sim->TcpPort());
    RunList([&](CMultiControlPortConfig& dialog) {
        CEasyListCtrl& list = *dialog.ListCtrl();
        // The status column shows the links as they are.
        EXPECT_EQ(list.GetItemText(0, 2), "open");
        EXPECT_EQ(list.GetItemText(1, 2), "open");
        auto edited = std::make_shared<bool>(false);
        testsupport::ActOnNextModal<CCtrlInterfaceSettingsDlg>(
            [&](CCtrlInterfaceSettingsDlg& settings) {
                // One up from UDP: TCP/IP.
                settings.InterfaceCombo()->setFocus();
                QTest::keyClick(settings.InterfaceCombo(), Qt::Key_Up);
                ASSERT_EQ(settings.InterfaceCombo()->currentText(), QStringLiteral("TCP/IP"));
                Retype(settings.TcpIpPage().PortEdit(), QString::fromStdString(tcpPort));
                Click(settings.GetDlgItem(IDOK));
            },
            edited);
        DoubleClickRow(list, 0);
        ASSERT_TRUE(*edited);
        EXPECT_EQ(list.GetItemText(0, 2), "modified");
        Click(dialog.GetDlgItem(IDOK));
    });
    EXPECT_EQ(store.GetInt("Interfaces\\0", "InterfaceType", 0), CCommInterface::kTcp);

    // Slot 2 keeps its tile, its unit and its open link, and stays online throughout.
    EXPECT_EQ(Overview().Tile(1), keptTile);
    EXPECT_EQ(Overview().GetUnit(1), keptUnit);
    EXPECT_EQ(keptUnit->GetLink(), keptLink);
    EXPECT_TRUE(keptLink->IsOpen());
    EXPECT_TRUE(Online(1));
    // Slot 1 is a new unit that comes online over TCP.
    EXPECT_NE(Overview().GetUnit(0), oldUnit);
    ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
    EXPECT_GE(first.sim->Counters().tcpConnections, 1u);
    EXPECT_EQ(Overview().ConnectOrder(), std::vector<int>{0});
    ASSERT_TRUE(PumpUntil([&] { return Tile(0).Grid().FindCell("SysName")->text == " STUDIO 1"; }));
    EXPECT_TRUE(Online(1));
    // The unit of slot 2 was not synchronised again: none of its files was read anew.
    EXPECT_EQ(second.files->Stats().opens, secondOpens);
    // The selection stayed on slot 1 and the main window shows its new unit.
    EXPECT_EQ(Overview().GetSelectedSlot(), 0);
    EXPECT_EQ(window->GetUnit(), Overview().GetUnit(0));
    EXPECT_TRUE(notices.empty());
    Screenshot(*window, "operator_console_slot_1_over_tcp");
}

// A slot the list makes unused loses its tile; the slot left selected keeps
// the selection and its unit, and the hidden slot's place is taken by the next.
TEST_F(ControlInterfaceRelayout, RemovingASlotKeepsTheOthersOnlineAndSelected)
{
    StartUnitFor(0, "STUDIO 1");
    SimUnit& second = StartUnitFor(1, "STUDIO 2");
    SimUnit& third = StartUnitFor(2, "STUDIO 3");
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0) && Online(1) && Online(2); }));
    QTest::mouseClick(&Tile(2).Grid(), Qt::LeftButton, {}, Tile(2).Grid().FindCell("SysName")->WholeRect().center());
    ASSERT_TRUE(PumpUntil([&] { return Overview().GetSelectedSlot() == 2; }));
    CKplBase* const secondUnit = Overview().GetUnit(1);
    CKplBase* const thirdUnit = Overview().GetUnit(2);
    const QRect firstPlace = Tile(0).geometry();
    const int opens = second.files->Stats().opens + third.files->Stats().opens;

    RunList([&](CMultiControlPortConfig& dialog) {
        CEasyListCtrl& list = *dialog.ListCtrl();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.GetCellRect(0, 3).center());
        auto asked = std::make_shared<bool>(false);
        testsupport::ActOnNextModal<CTcxMsgBox>([](CTcxMsgBox& box) { Click(box.ButtonWindow(IDYES)); }, asked);
        Click(dialog.GetDlgItem(CMultiControlPortConfig::kRemoveId));
        ASSERT_TRUE(*asked);
        EXPECT_EQ(list.GetItemText(0, 2), "modified");
        Click(dialog.GetDlgItem(IDOK));
    });
    EXPECT_EQ(Overview().Tile(0), nullptr);
    EXPECT_EQ(Overview().GetUnit(1), secondUnit);
    EXPECT_EQ(Overview().GetUnit(2), thirdUnit);
    EXPECT_EQ(Overview().GetSelectedSlot(), 2);
    EXPECT_TRUE(Tile(2).IsSelected());
    EXPECT_EQ(window->GetUnit(), thirdUnit);
    // Unused slots are hidden: slot 2 moves up into the first place, and the
    // two tiles share the height the three had.
    EXPECT_EQ(Tile(1).pos(), firstPlace.topLeft());
    EXPECT_GT(Tile(1).height(), firstPlace.height());
    EXPECT_EQ(Tile(2).y(), Tile(1).geometry().bottom() + 1);
    EXPECT_TRUE(Online(1) && Online(2));
    EXPECT_TRUE(Overview().ConnectOrder().empty());
    platform::PumpFor(500ms, [] { return false; });
    EXPECT_EQ(second.files->Stats().opens + third.files->Stats().opens, opens);
    Screenshot(*window, "operator_console_slot_removed");
}

// Save and Load of the list open their file windows where the program's other
// file windows open (the documents folder, at first), never in the folder the
// program was started in; Save offers the list's default name there.
TEST_F(ControlInterfaceRelayout, SaveAndLoadOpenInTheDocumentsFolder)
{
    const std::filesystem::path home = folders.Root() / "home";
    std::filesystem::create_directories(home / "Documents");
    testsupport::ScopedEnv homeVariable("HOME", home.string());
    OpenWindow();
    for (const int button : {CMultiControlPortConfig::kSaveId, CMultiControlPortConfig::kLoadId}) {
        SCOPED_TRACE(button);
        QString folder;
        QStringList offered;
        RunList([&](CMultiControlPortConfig& dialog) {
            auto seen = std::make_shared<bool>(false);
            testsupport::ActOnNextModal<QFileDialog>(
                [&](QFileDialog& files) {
                    folder = files.directory().absolutePath();
                    offered = files.selectedFiles();
                    QTest::keyClick(&files, Qt::Key_Escape);
                },
                seen);
            Click(dialog.GetDlgItem(button));
            EXPECT_TRUE(*seen);
            Click(dialog.GetDlgItem(IDCANCEL));
        });
        EXPECT_EQ(folder.toStdString(), (home / "Documents").string());
        if (button == CMultiControlPortConfig::kSaveId)
            EXPECT_EQ(offered, QStringList{QString::fromStdString((home / "Documents" / "Riredovo.ifl").string())});
    }
}

} // namespace
