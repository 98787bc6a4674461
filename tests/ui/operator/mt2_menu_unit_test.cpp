// The menu bar's control-interface choice: which list entry the unit's slot
// uses, what a chosen entry writes, and, against the simulated unit, a link
// chosen with real clicks and confirmed with Yes that connects the unit.
#include "unit_tile_fixture.h"

#include "app/profile_storage.h"
#include "app/ui/button_menu_dlg.h"
#include "app/ui/message_box_types.h"
#include "app/ui/vex_tcx_msg_box.h"
#include "link/interface_entry.h"
#include "modal_script.h"
#include "registers/qx4_info_base.h"
#include "support/kept_settings_file.h"
#include "support/message_box_hands.h"
#include "support/operator_hands.h"
#include "ui/operator/mt2_interface_choice.h"
#include "ui/operator/mt2_menu_dlg.h"
#include "unit/config_storage.h"
#include "unit/qx4.h"
#include "unit/unit_messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QTextEdit>
#include <QTimer>

#include <filesystem>

using namespace tiletest;
using namespace mt2menu;

namespace {

// Runs CurrentInterfaceEntry and ApplyInterfaceEntry directly, without a menu bar. The tile
// supplies a real unit whose link gives the description to match, and the writes go to the
// fixture's store under slot key "0", where they are read back.
TEST_F(UnitTile, UnitsLinkFindsItsListEntryAndAChosenEntryIsWritten)
{
    tile = MakeTile(CCommInterface::kUdp, 1); // a port nothing answers on
    ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
    tile->show();
    CKplBase& unit = *tile->GetUnit();
    ASSERT_TRUE(PumpUntil([&] { return unit.GetLink() != nullptr; })); // the tile has opened its link
    // The entry is found as the unit describes its link, blanks around the parameters aside.
    const std::vector<std::string> entries{"Studio|RS232: COM3; 38400 Baud", "Desk|UDP:  127.0.0.1; 1 ",
                                           "Far|TCPIP: 127.0.0.1; 1; eth0", "Broken|UDP", "|"};
    // Entry 1 matches although it has two blanks before the address and one after the port. Entry
    // 2 names the same address and the same 1 but is TCPIP, so the link type has to count too. The
    // next check drops entry 1 and expects -1, which is the answer when nothing in the list fits.
    EXPECT_EQ(CurrentInterfaceEntry(entries, unit), 1);
    EXPECT_EQ(CurrentInterfaceEntry({entries[0], entries[2], entries[3]}, unit), -1);
    std::string description;
    ASSERT_TRUE(unit.GetInterfaceDescription(description));
    EXPECT_TRUE(InterfaceEntriesShareLink(description, entries[1])) << description;

    // TCP/IP, unreadable and empty entries change nothing.
    for (const std::size_t k : {2u, 3u, 4u})
        EXPECT_FALSE(ApplyInterfaceEntry(entries[k], "0", false, &store).has_value()) << entries[k];
    EXPECT_EQ(GetInterfaceProfileInt("0", "InterfaceType", 0, &store), CCommInterface::kUdp);

    // "COM3; 38400 Baud" is taken apart on writing: the type goes under "0", while "COM3" and the
    // bare number 38400 go under "0\RS232". The word after the number must not end up in the
    // stored rate.
    EXPECT_EQ(ApplyInterfaceEntry(entries[0], "0", false, &store), CCommInterface::kRs232);
    EXPECT_EQ(GetInterfaceProfileInt("0", "InterfaceType", 0, &store), CCommInterface::kRs232);
    EXPECT_EQ(GetInterfaceProfileString("0\\RS232", "Port", "", &store), "COM3");
    EXPECT_EQ(GetInterfaceProfileInt("0\\RS232", "BaudRate", 0, &store), 38400);
}

// On a data file the start could not read and keeps, the chosen link asks
// whether to replace the file; replacing writes the link there.
TEST_F(UnitTile, MenuBarSwitchesTheUnitToTheChosenLink)
{
    // Started once, ahead of the loop, so both passes switch to the same simulated unit and port.
    StartSim({.tcp = false});
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "data file kept unread" : "data file read");
        const std::filesystem::path file = kept ? folders.Root() / "kept.data" : std::filesystem::path(store.GetPath());
        if (kept) {
            // The tile of the first pass goes before the store is loaded again from another file,
            // so no tile is alive while the settings under it are exchanged.
            tile.reset();
            ASSERT_TRUE(testsupport::LoadStoreOnKeptDataFile(store, file));
        }
        tile = MakeTile(CCommInterface::kUdp, 1); // a port nothing answers on
        ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
        tile->show();
        auto* unit = dynamic_cast<CQx4*>(tile->GetUnit());
        ASSERT_NE(unit, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return !unit->GetSettingsKey().empty(); })); // the tile has tried its link
        const std::string simEntry = "Simulated|UDP: 127.0.0.1; " + std::to_string(sim->UdpPort());
        // "Nowhere" describes the link the tile was just made with, so the button has to show that
        // name at first. The second entry is built at run time because its port is the one the
        // simulated unit reports.
        SetInterfaceList(kInterfaceListSection, {"Nowhere|UDP: 127.0.0.1; 1", simEntry}, &store);

        CMt2MenuDlg bar(nullptr);
        bar.SetUnit(unit);
        bar.SetSettings(&store);
        bar.SetAnchorRect(QRect(100, 100, 80, 44));
        bar.SetWorkRect(QRect(0, 50, 800, 600));
        // Has to be in place before the bar runs, because the boxes come up while the script is
        // still waiting for the switch. It answers each with Yes and keeps the texts for the
        // checks below.
        testsupport::EveryMessageBoxAnswered boxes(IDYES);
        const int result = windowtest::RunModalScript(
            bar, [&] { return bar.DoModal(); },
            [&] {
                // The button names the link in use.
                EXPECT_EQ(bar.Grid().FindCell("BtnSelCtrlIf")->text, "Nowhere");
                auto chosen = std::make_shared<bool>(false);
                // Armed before the click, since it acts on the next modal list to open.
                testsupport::ActOnNextModal<CButtonMenuDlg>(
                    [&](CButtonMenuDlg& menu) {
                        ASSERT_EQ(menu.GetItemCount(), 2);
                        // Items are counted from 0 in the order of the interface list, so 1 is the
                        // simulated unit. The caption is the part of the entry before the bar
                        // character.
                        CVexButton& item = menu.ItemButton(1);
                        EXPECT_EQ(item.GetWindowText(), "Simulated");
                        // QTest::mouseClick delivers its events to the widget without moving the
                        // pointer, so the pointer is placed on the item separately.
                        QCursor::setPos(item.mapToGlobal(item.rect().center()));
                        QTest::mouseClick(&item, Qt::LeftButton);
                    },
                    chosen);
                const CColumnDescriber* cell = bar.Grid().FindCell("BtnSelCtrlIf");
                QTest::mousePress(&bar.Grid(), Qt::LeftButton, {}, cell->WholeRect().center());
                QTest::mouseRelease(&bar.Grid(), Qt::LeftButton, {}, cell->WholeRect().center());
                ASSERT_TRUE(PumpUntil([&] { return bar.Grid().FindCell("BtnSelCtrlIf")->text == "Simulated"; }));
                EXPECT_TRUE(bar.isVisible()); // the bar stays open
                // Choosing a link does not end the bar, so the script must do it or DoModal would
                // not return. The 2 given here is the result checked below.
                bar.done(2);
            });
        EXPECT_EQ(result, 2);
        // The confirmation, then on a kept file the question.
        ASSERT_EQ(boxes.Texts().size(), kept ? 2u : 1u);
        EXPECT_EQ(boxes.Texts()[0], "Do you really want to change the control interface to Simulated ?");
        if (kept)
            EXPECT_EQ(boxes.Texts()[1], store.KeptFileQuestion());
        // A second storage reads the file from disk, so the check covers what was really written
        // and not just what the store holds in memory.
        CProfileStorage written;
        written.SetLocation(file.string(), kept ? 2 : 0);
        ASSERT_TRUE(written.Load(true));
        EXPECT_EQ(GetInterfaceProfileInt("0\\UDP", "RemotePort", 0, &written), sim->UdpPort());
        // The pointer was taken before the switch and is used again here: changing the link must
        // keep the same unit object and only reconnect it.
        ASSERT_TRUE(PumpUntil([&] { return unit->GetConnectionState() == CKplBase::kStateOnline; }));
    }
}

// A bar over an online tile whose unit holds the presets MORNING and NIGHT.
class MenuBarPresets : public UnitTile {
protected:
    // Returns void because the ASSERT macros need that. The presets are put on the simulated unit
    // before the tile connects, so they are there when the unit's data are first read. NIGHT goes
    // in before MORNING, while the list is later expected to show MORNING first, so the order of
    // insertion must not show through.
    void OpenBar()
    {
        StartSim({.tcp = false});
        syncFiles->PutPreset("A:NIGHT.CFG");
        syncFiles->PutPreset("A:MORNING.CFG");
        tile = MakeTile(CCommInterface::kUdp, sim->UdpPort());
        ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
        tile->show();
        unit = dynamic_cast<CQx4*>(tile->GetUnit());
        ASSERT_NE(unit, nullptr);
        // Being synchronised is not enough: the preset storage may still be missing or lack the
        // entry, and the list is made from presets. The null check has to come before GetConfig.
        ASSERT_TRUE(PumpUntil([&] {
            return unit->IsConnectedAndSynchronised() && unit->GetConfigStorage() != nullptr &&
                   unit->GetConfigStorage()->GetConfig("A:NIGHT.CFG", false) != nullptr;
        }));
        bar = std::make_unique<CMt2MenuDlg>(nullptr);
        bar->SetUnit(unit);
        bar->SetSettings(&store);
        bar->SetAnchorRect(QRect(100, 100, 80, 44));
        bar->SetWorkRect(QRect(0, 50, 800, 600));
    }
    void ClickSelectPreset()
    {
        const QPoint at = bar->Grid().FindCell("BtnSelPreset")->WholeRect().center();
        // The bar closes when the pointer leaves it, so the pointer is put on the button before
        // the click.
        QCursor::setPos(bar->Grid().mapToGlobal(at));
        QTest::mousePress(&bar->Grid(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(&bar->Grid(), Qt::LeftButton, {}, at);
    }
    // Copies the message texts in the order of the history, so back() is the latest and the size
    // tells whether a further message has come.
    std::vector<std::string> Told() const
    {
        std::vector<std::string> texts;
        for (const UnitMessageHistory::Entry& entry : unit->GetMessageHistory().GetEntries())
            texts.push_back(entry.text);
        return texts;
    }
    bool UnitLoadedAPreset() const
    {
        for (const unitsim::UnitCommand& received : lines->Commands()) {
            if (received.Command() == kLoadPresetCommand)
                return true;
        }
        return false;
    }

    static constexpr std::uint8_t kLoadPresetCommand = 3;
    // Borrowed from the tile and not owned here; it is valid only as long as that tile lives.
    CQx4* unit = nullptr;
    std::unique_ptr<CMt2MenuDlg> bar;
};

// Two hands are nested: the outer one acts on the preset list and, before it clicks NIGHT, arms
// the inner one that answers the confirmation with Yes. Results are stored in locals and checked
// once the bar has closed.
TEST_F(MenuBarPresets, TheChosenPresetIsLoadedWhileTheBarHoldsTheConfigurationLock)
{
    OpenBar();
    const int own = unit->GetOwnStation();
    std::vector<std::string> listed;
    bool asked = false;
    int claimsWhileListed = 0;
    const int result = windowtest::RunModalScript(
        *bar, [&] { return bar->DoModal(); },
        [&] {
            auto chosen = std::make_shared<bool>(false);
            testsupport::ActOnNextModal<CButtonMenuDlg>(
                [&](CButtonMenuDlg& menu) {
                    // Counted while the list is open, which shows that this station claimed the
                    // lock before offering the presets. A count taken after the bar closed could
                    // not show that order.
                    claimsWhileListed = lines->LockClaims(own);
                    for (int k = 0; k < menu.GetItemCount(); ++k)
                        listed.push_back(menu.ItemButton(k).GetWindowText());
                    const std::string path = windowtest::ScreenshotPath("menu_bar_select_preset.png");
                    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
                    // Bar and list are drawn side by side with 8 white pixels between them: a bar
                    // 300 wide and a list 120 wide give an image 428 wide, with the list starting
                    // at 308.
                    QImage shot(bar->width() + menu.width() + 8, std::max(bar->height(), menu.height()),
                                QImage::Format_RGB32);
                    shot.fill(Qt::white);
                    QPainter painter(&shot);
                    painter.drawImage(0, 0, bar->grab().toImage());
                    painter.drawImage(bar->width() + 8, 0, menu.grab().toImage());
                    // The painter must let go of the image before it is saved.
                    painter.end();
                    EXPECT_TRUE(shot.save(QString::fromStdString(path)));
                    ASSERT_EQ(menu.GetItemCount(), 2);
                    CVexButton& night = menu.ItemButton(1);
                    // This move takes the pointer off the bar, which is what closes it. The script
                    // therefore has no done() call, and the result is IDCANCEL although a preset
                    // was chosen.
                    QCursor::setPos(night.mapToGlobal(night.rect().center()));
                    auto answered = std::make_shared<bool>(false);
                    testsupport::ActOnNextModal<CVexTcxMsgBox>(
                        [&](CVexTcxMsgBox& box) {
                            QString text;
                            for (const QTextEdit* view : box.findChildren<QTextEdit*>())
                                text += view->toPlainText();
                            asked = text.contains("Do you really want to select the preset NIGHT ?");
                            QAbstractButton* yes = box.ButtonWindow(IDYES);
                            ASSERT_NE(yes, nullptr);
                            QTest::mouseClick(yes, Qt::LeftButton);
                        },
                        answered);
                    QTest::mouseClick(&night, Qt::LeftButton);
                },
                chosen);
            ClickSelectPreset();
        });
    // The pointer left the bar for the list: the bar closed.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(listed, (std::vector<std::string>{"MORNING", "NIGHT"}));
    EXPECT_GE(claimsWhileListed, 1);
    EXPECT_TRUE(asked);
    // The list and the question show the plain name NIGHT, but the command must carry the full
    // file name with "A:" and ".CFG". The text starts at byte 2, after the flags byte.
    const std::optional<unitsim::UnitCommand> load = UnitSees(kLoadPresetCommand);
    ASSERT_TRUE(load.has_value());
    EXPECT_EQ(load->bytes.at(1), 2); // the flags byte
    EXPECT_EQ(load->TextFrom(2), "A:NIGHT.CFG");
    EXPECT_TRUE(PumpUntil([&] { return lines->ConfigLockHolder() == 0; })) << "the lock is released";
}

TEST_F(MenuBarPresets, NoPresetIsListedWhileAnotherStationHoldsTheLockOrTheUnitDoesNotAnswer)
{
    OpenBar();
    ASSERT_TRUE(lines->SecondStationHoldsLock(1));
    // The click must wait until the unit's own register shows station 1; before that the bar could
    // still take the lock for free.
    ASSERT_TRUE(PumpUntil([&] { return unit->GetQx4InfoBase()->configurationLockStation.GetValue() == 1u; }));
    bool listShown = false;
    // Looks every 10 ms for an open preset list, also while the bar runs its modal loop. The flag
    // stays set once a list was seen, so one that closes again still fails the test.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        listShown = listShown || dynamic_cast<CButtonMenuDlg*>(QApplication::activeModalWidget()) != nullptr;
    });
    watch.start(10);
    const int result = windowtest::RunModalScript(
        *bar, [&] { return bar->DoModal(); },
        [&] {
            ClickSelectPreset();
            ASSERT_TRUE(PumpUntil([&] { return !Told().empty(); }));
            EXPECT_TRUE(Told().back().starts_with("Configuration dialog is already open on "));
            EXPECT_NE(Told().back().find("!\n\nIt is not allowed to load a preset when the configuration dialog is "
                                         "open on another PC!"),
                      std::string::npos)
                << Told().back();
            // Lets pending events run first, so that a close already queued would show in the next
            // check.
            QApplication::processEvents();
            EXPECT_TRUE(bar->isVisible()); // the bar stays

            // The lock is free, but the unit does not answer the claim.
            ASSERT_TRUE(lines->SecondStationHoldsLock(0));
            ASSERT_TRUE(
                PumpUntil([&] { return unit->GetQx4InfoBase()->configurationLockStation.GetValue() == 0u; }));
            // Set only after the unit shows the lock as free. The second click then passes the
            // first refusal and fails on the unanswered claim, which gives a different message.
            lines->Options([](unitsim::LineModelOptions& o) { o.answerConfigLock = false; });
            ClickSelectPreset();
            // The first message is still in the history, so waiting for a non-empty list would
            // return at once; the count of 2 marks the new one.
            ASSERT_TRUE(PumpUntil([&] { return Told().size() == 2; }));
            EXPECT_EQ(Told().back(), "System is not responding!\n\nPreset cannot be changed!");
            // The bar may or may not have closed by itself at this point; both ways end in
            // IDCANCEL.
            if (bar->isVisible())
                bar->done(IDCANCEL);
        });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(listShown);
    EXPECT_FALSE(UnitLoadedAPreset());
}

// Without a list the button cannot be had.
TEST_F(UnitTile, MenuBarWithoutInterfaceListGreysItsButton)
{
    // No interface list is written to the store and the bar gets no unit. Create builds the bar
    // without a modal loop, so the cell's state can be read directly.
    CMt2MenuDlg bar(nullptr);
    bar.SetSettings(&store);
    ASSERT_TRUE(bar.Create(CMt2MenuDlg::kTemplateId, nullptr));
    EXPECT_EQ(bar.Grid().FindCell("BtnSelCtrlIf")->state, kCellInactive);
}

} // namespace
