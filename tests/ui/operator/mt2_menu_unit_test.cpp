// The menu bar's control-interface choice: which list entry the unit's slot
// uses, what a chosen entry writes, and, against the simulated unit, a link
// chosen with real clicks and confirmed with Yes that connects the unit.
#include "unit_tile_fixture.h"

#include "app/ui/button_menu_dlg.h"
#include "app/ui/message_box_types.h"
#include "app/ui/vex_tcx_msg_box.h"
#include "link/interface_entry.h"
#include "modal_script.h"
#include "support/operator_hands.h"
#include "ui/operator/mt2_interface_choice.h"
#include "ui/operator/mt2_menu_dlg.h"
#include "unit/qx4.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>

using namespace tiletest;
using namespace mt2menu;

namespace {

TEST_F(UnitTile, SlotsLinkFindsItsListEntryAndAChosenEntryIsWritten)
{
    WriteInterfaceProfileInt("0", "InterfaceType", CCommInterface::kUdp, false, &store);
    WriteInterfaceProfileString("0\\UDP", "Address", "10.0.0.6", false, &store);
    WriteInterfaceProfileInt("0\\UDP", "RemotePort", 10000, false, &store);
    const std::vector<std::string> entries{"Studio|RS232: COM3; 38400 Baud", "Desk|UDP: 10.0.0.6; 10000",
                                           "Far|TCPIP: 10.0.0.5; 10000; eth0", "Broken|UDP", "|"};
    EXPECT_EQ(SlotInterfaceDescription("0", &store), "UDP: 10.0.0.6; 10000");
    EXPECT_EQ(CurrentInterfaceEntry(entries, "0", &store), 1);
    EXPECT_EQ(CurrentInterfaceEntry(entries, "1", &store), -1); // slot 1 is RS-232 COM1: not listed

    // TCP/IP, unreadable and empty entries change nothing.
    for (const std::size_t k : {2u, 3u, 4u})
        EXPECT_FALSE(ApplyInterfaceEntry(entries[k], "0", false, &store).has_value()) << entries[k];
    EXPECT_EQ(GetInterfaceProfileInt("0", "InterfaceType", 0, &store), CCommInterface::kUdp);

    EXPECT_EQ(ApplyInterfaceEntry(entries[0], "0", false, &store), CCommInterface::kRs232);
    EXPECT_EQ(GetInterfaceProfileInt("0", "InterfaceType", 0, &store), CCommInterface::kRs232);
    EXPECT_EQ(GetInterfaceProfileString("0\\RS232", "Port", "", &store), "COM3");
    EXPECT_EQ(GetInterfaceProfileInt("0\\RS232", "BaudRate", 0, &store), 38400);
    EXPECT_EQ(CurrentInterfaceEntry(entries, "0", &store), 0);
}

TEST_F(UnitTile, MenuBarSwitchesTheUnitToTheChosenLink)
{
    StartSim({.tcp = false});
    tile = MakeTile(CCommInterface::kUdp, 1); // a port nothing answers on
    ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
    tile->show();
    auto* unit = dynamic_cast<CQx4*>(tile->GetUnit());
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !unit->GetSettingsKey().empty(); })); // the tile has tried its link
    const std::string simEntry = "Simulated|UDP: 127.0.0.1; " + std::to_string(sim->UdpPort());
    ASSERT_TRUE(SaveInterfaceList(kInterfaceListSection, {"Nowhere|UDP: 127.0.0.1; 1", simEntry}, &store));

    CMt2MenuDlg bar(nullptr);
    bar.SetUnit(unit);
    bar.SetSettings(&store);
    bar.SetAnchorRect(QRect(100, 100, 80, 44));
    bar.SetWorkRect(QRect(0, 50, 800, 600));
    bool asked = false;
    const int result = windowtest::RunModalScript(
        bar, [&] { return bar.DoModal(); },
        [&] {
            // The button names the link in use.
            EXPECT_EQ(bar.Grid().FindCell("BtnSelCtrlIf")->text, "Nowhere");
            auto chosen = std::make_shared<bool>(false);
            testsupport::ActOnNextModal<CButtonMenuDlg>(
                [&](CButtonMenuDlg& menu) {
                    ASSERT_EQ(menu.GetItemCount(), 2);
                    CVexButton& item = menu.ItemButton(1);
                    EXPECT_EQ(item.GetWindowText(), "Simulated");
                    QCursor::setPos(item.mapToGlobal(item.rect().center()));
                    QTest::mouseClick(&item, Qt::LeftButton);
                    auto answered = std::make_shared<bool>(false);
                    testsupport::ActOnNextModal<CVexTcxMsgBox>(
                        [&](CVexTcxMsgBox& box) {
                            asked = true;
                            QAbstractButton* yes = box.ButtonWindow(IDYES);
                            ASSERT_NE(yes, nullptr);
                            QTest::mouseClick(yes, Qt::LeftButton);
                        },
                        answered);
                },
                chosen);
            const CColumnDescriber* cell = bar.Grid().FindCell("BtnSelCtrlIf");
            QTest::mousePress(&bar.Grid(), Qt::LeftButton, {}, cell->WholeRect().center());
            QTest::mouseRelease(&bar.Grid(), Qt::LeftButton, {}, cell->WholeRect().center());
            ASSERT_TRUE(PumpUntil([&] { return bar.Grid().FindCell("BtnSelCtrlIf")->text == "Simulated"; }));
            EXPECT_TRUE(bar.isVisible()); // the bar stays open
            bar.done(2);
        });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(asked);
    EXPECT_EQ(GetInterfaceProfileInt("0\\UDP", "RemotePort", 0, &store), sim->UdpPort());
    ASSERT_TRUE(PumpUntil([&] { return unit->GetConnectionState() == CKplBase::kStateOnline; }));
}

// Without a list the button cannot be had.
TEST_F(UnitTile, MenuBarWithoutInterfaceListGreysItsButton)
{
    CMt2MenuDlg bar(nullptr);
    bar.SetSettings(&store);
    ASSERT_TRUE(bar.Create(CMt2MenuDlg::kTemplateId, nullptr));
    EXPECT_EQ(bar.Grid().FindCell("BtnSelCtrlIf")->state, kCellInactive);
}

} // namespace
