// The quick dials: what the panel shows and where, what the settings page
// writes, and the panel as the operator clicks it beside a unit tile that is
// online with a simulated unit. Screenshots: screenshots/quick_dials_*.png.
#include "ui/operator/lqd_selector_dlg.h"
#include "ui/operator/pp_local_quick_dials.h"
#include "ui/operator/quick_dials.h"
#include "ui/operator/vavezevu_system_dlg.h"

#include "app/profile_storage.h"
#include "link/comm_interface.h"
#include "platform/format.h"
#include "platform/window.h"
#include "registers/qx4_config_base.h"
#include "support/temp_dir.h"
#include "unit/kpl_base.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// Quick dials are stored by Put in a settings store that the fixture shares with all the code
// under test. LoadQuickDialPanelEntries turns them into panel entries, LayOutQuickDials places the
// buttons, the settings page edits the stored values, and the panel shows them and passes a
// clicked number on. FileText reads the raw file, which tells whether the page really wrote
// something. The last test runs all of it in a window beside a tile connected to a simulated unit
// over UDP, and needs the simulator started and the interface settings stored before the tile is
// created.
class QuickDialsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
        store.SetLocation(DataFile().string(), 0);
        store.Load(false);
        // Plain pointers into the fixture, so windows built on `gui` must be gone before the
        // fixture is.
        gui.settings = &store;
        gui.blinkPhase = &phase;
    }
    std::filesystem::path DataFile() const { return folders.Root() / "settings.dat"; }
    // Replaces what was stored under index i. A test that needs the values in the file saves the
    // store itself.
    void Put(int i, const std::string& name, const std::string& number, int hd = 0)
    {
        store.SetString(kQuickDialSection, platform::Format("QdName%d", i), name);
        store.SetString(kQuickDialSection, platform::Format("QdNumber%d", i), number);
        store.SetInt(kQuickDialSection, platform::Format("QdHd%d", i), hd);
    }
    std::string FileText() const
    {
        // Binary mode keeps line ends as they are, so two readings compare byte for byte. A
        // missing file reads as an empty string.
        std::ifstream in(DataFile(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Click(QWidget& button) { QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center()); }
    static void Screenshot(QWidget& window, const char* name)
    {
        EXPECT_TRUE(window.grab().save(QString::fromStdString(windowtest::ScreenshotPath(name))));
    }

    windowtest::LanguageResources resources;
    // Declared before the store, so the folder is removed only after the store is gone.
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    std::uint8_t phase = 0;
    GuiServices gui;
};

TEST_F(QuickDialsTest, PanelEntries)
{
    Put(0, "Studio", "0301234");
    Put(1, "Name only", "");
    Put(2, "", "  555 77  ", 1);
    Put(3, "  Hotline ", "112", 0);
    const QuickDialPanelEntries dials = LoadQuickDialPanelEntries(store);
    // Entries 0, 2 and 3 have a number, so the count is 3. Entries keep their stored index, and
    // the one without a number stays behind as an empty gap.
    EXPECT_EQ(dials.count, 3);
    struct Case {
        int index;
        const char* name;
        const char* number;
        bool hd;
    };
    // Blanks are trimmed at the ends only: "  555 77  " becomes "555 77", which also serves as the
    // name because none was stored.
    const Case cases[] = {
        {0, "Studio", "0301234", false},
        {1, "", "", false}, // a name without number is not shown
        {2, "555 77", "555 77", true},
        {3, "Hotline", "112", false}, // trimmed; no name: the number
        {4, "", "", false},
    };
    for (const Case& c : cases) {
        const QuickDial& dial = dials.entries[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(dial.name, c.name) << c.index;
        EXPECT_EQ(dial.number, c.number) << c.index;
        EXPECT_EQ(dial.hd, c.hd) << c.index;
    }
}

TEST(QuickDialLayoutTest, ButtonsStackBelowTheHeaderOrInItsPlace)
{
    // Header 10..30, panel 400 high, buttons 33 high at x 6.
    const QuickDialLayoutInput input{10, 30, 400, 6, 33};
    // Any text makes a number count as present. The count is kept in step by hand because no
    // loader fills it here.
    const auto dialsWith = [](std::initializer_list<int> used) {
        QuickDialPanelEntries dials;
        for (const int i : used) {
            dials.entries[static_cast<std::size_t>(i)].number = "1";
            ++dials.count;
        }
        return dials;
    };
    struct Case {
        const char* what;
        QuickDialPanelEntries dials;
        int panelBottom;
        bool header;
        // Only selected buttons are listed; the total is checked separately through the number
        // shown.
        std::vector<std::pair<int, int>> tops; // (button, top)
    };
    // Below the header the first top is 30 + 2 = 32, and each further button adds 33 + 5 = 38,
    // giving 70 and 108. Nine dials start at the header's top, so button 8 lands at 10 + 8 * 38 =
    // 314. In the panel of 120 the fourth button would start at 146, beyond the bottom, so the
    // step shrinks to 20 and it starts at 92.
    const Case cases[] = {
        {"none", dialsWith({}), 400, false, {}},
        {"gaps close up", dialsWith({1, 4, 7}), 400, true, {{1, 32}, {4, 70}, {7, 108}}},
        {"nine take the header's place",
         dialsWith({0, 1, 2, 3, 4, 5, 6, 7, 8}),
         400,
         false,
         {{0, 10}, {1, 48}, {8, 314}}},
        {"a short panel squeezes", dialsWith({0, 1, 2, 3}), 120, true, {{0, 32}, {1, 52}, {3, 92}}},
    };
    for (const Case& c : cases) {
        QuickDialLayoutInput in = input;
        in.panelBottom = c.panelBottom;
        const QuickDialLayout layout = LayOutQuickDials(c.dials, in);
        EXPECT_EQ(layout.headerShown, c.header) << c.what;
        // Counting over all buttons also catches one that is shown without a dial, which the
        // listed tops would miss.
        int shown = 0;
        for (const QuickDialButtonPlace& place : layout.buttons)
            shown += place.shown ? 1 : 0;
        EXPECT_EQ(shown, c.dials.count) << c.what;
        for (const auto& [button, top] : c.tops) {
            EXPECT_TRUE(layout.buttons[static_cast<std::size_t>(button)].shown) << c.what;
            EXPECT_EQ(layout.buttons[static_cast<std::size_t>(button)].top, top) << c.what << " " << button;
            EXPECT_EQ(layout.buttons[static_cast<std::size_t>(button)].left, 6) << c.what;
        }
    }
}

TEST_F(QuickDialsTest, PageShowsStoredTextsAndWritesOnlyChanges)
{
    // The blanks are deliberate: the page shows the text exactly as stored, although the panel
    // trims it.
    Put(0, " Studio ", " 0301234 ", 1);
    // Puts a file on disk first, so there is something to compare with after OnOK.
    ASSERT_TRUE(store.Save(false));
    const std::string saved = FileText();
    {
        CppLocalQuickDials page(&store);
        EXPECT_EQ(page.NameEdit(0)->text(), " Studio ");
        EXPECT_EQ(page.NumberEdit(0)->text(), " 0301234 ");
        EXPECT_TRUE(page.HdCheck(0)->isChecked());
        // The page itself has not been shown, so isVisible would be false for each control;
        // isHidden tells whether this one was hidden explicitly.
        EXPECT_TRUE(page.HdCheck(0)->isHidden()); // HD is not available
        page.OnOK();
        EXPECT_EQ(FileText(), saved); // nothing changed: nothing written
    }
    CppLocalQuickDials page(&store);
    page.SetShowHd(true);
    // Shown before the input below, which is sent to its controls as keys and clicks.
    page.show();
    EXPECT_FALSE(page.HdCheck(3)->isHidden());
    QTest::keyClicks(page.NameEdit(3), "Newsdesk");
    QTest::keyClicks(page.NumberEdit(3), "0307777");
    Click(*page.HdCheck(3));
    Screenshot(page, "quick_dials_page.png");
    page.OnOK();
    EXPECT_EQ(store.GetString(kQuickDialSection, "QdNumber3", ""), "0307777");
    EXPECT_EQ(store.GetInt(kQuickDialSection, "QdHd3", 0), 1);
    // The counterpart of the check above: with a real change, OnOK must reach the file and not
    // just the store.
    EXPECT_NE(FileText(), saved);

    // A second store reads from disk, so the name found there cannot come from the first one's
    // memory.
    CProfileStorage reread;
    reread.SetLocation(DataFile().string(), 0);
    ASSERT_TRUE(reread.Load(false));
    EXPECT_EQ(reread.GetString(kQuickDialSection, "QdName3", ""), "Newsdesk");
}

// The panel beside an online unit tile: a click hands number and HD flag on.
TEST_F(QuickDialsTest, PanelBesideATileHandsTheClickedNumberOn)
{
    // Four dials are stored but the second has no number, so the panel is expected to show three.
    Put(0, "Studio Guest", "0301234567", 1);
    Put(1, "Only a name", "");
    Put(2, "", "0407654321");
    Put(5, "Traffic", "0309990");

    // TCP is switched off, so the unit can be reached only over UDP, as the interface settings
    // below say.
    unitsim::SimulatedUnit sim(unitsim::UnitOptions{.tcp = false});
    ASSERT_TRUE(sim.Start());
    unitsim::UnitFileServer files(sim);
    unitsim::UnitSyncFiles sync(files, unitsim::UnitSyncSettings{.unitName = "STUDIO 1"});
    WriteInterfaceProfileInt("0", "InterfaceType", CCommInterface::kUdp, false, &store);
    WriteInterfaceProfileString("0\\UDP", "Address", "127.0.0.1", false, &store);
    // The port is asked from the running simulator, so this has to follow Start.
    WriteInterfaceProfileInt("0\\UDP", "RemotePort", sim.UdpPort(), false, &store);

    // Declared before the tile and the panel, which become its children. Locals are destroyed in
    // reverse order, so both are gone before their parent, which would otherwise delete objects
    // that live on the stack.
    QWidget main;
    // The main window's background, application colour 2.
    QPalette background = main.palette();
    background.setColor(QPalette::Window, QColor(0x42, 0x42, 0x42));
    main.setPalette(background);
    main.setAutoFillBackground(true);
    main.resize(840, 300);
    UnitServices services;
    services.settings = &store;
    CVavezevuSystemDlg tile(nullptr, gui, std::move(services));
    tile.SetSlot(0);
    tile.setParent(&main, Qt::Widget); // in the main window, as the overview places it
    ASSERT_TRUE(tile.Create(CVavezevuSystemDlg::kTemplateId, &main));
    tile.setGeometry(8, 8, 660, 267);
    CLQdSelectorDlg panel(gui);
    std::vector<std::pair<std::string, bool>> handed;
    // Records each number and flag handed on, so the clicks can be checked without placing a call.
    panel.SetNumberTarget([&](const std::string& number, bool hd) { handed.emplace_back(number, hd); });
    ASSERT_TRUE(panel.Create(CLQdSelectorDlg::kTemplateId, &main));
    panel.setGeometry(676, 8, panel.width(), 284);
    tile.show();
    panel.show();
    main.show();
    // Runs the event loop until the unit is online or 30 seconds have passed. Simulator and unit
    // both work in real time, so nothing below holds before this.
    ASSERT_TRUE(
        platform::PumpFor(30000ms, [&] { return tile.GetUnit()->GetConnectionState() == CKplBase::kStateOnline; }));

    EXPECT_EQ(panel.GetCount(), 3);
    EXPECT_FALSE(panel.Header().isHidden());
    EXPECT_TRUE(panel.Button(1).isHidden()); // a name but no number
    EXPECT_EQ(panel.Button(0).GetWindowText(), "Studio Guest");
    EXPECT_EQ(panel.Button(2).GetWindowText(), "0407654321");
    // Buttons keep the order of their stored index, although the ones between them have no number.
    EXPECT_LT(panel.Button(0).y(), panel.Button(2).y());
    EXPECT_LT(panel.Button(2).y(), panel.Button(5).y());
    EXPECT_EQ(panel.Button(2).x(), panel.Button(0).x());

    Click(panel.Button(0));
    Click(panel.Button(5));
    ASSERT_EQ(handed.size(), 2u);
    // The stored number is handed on, not the button text, together with the HD flag: dial 0 was
    // stored with 1, and dial 5 took the default 0.
    EXPECT_EQ(handed[0], std::make_pair(std::string("0301234567"), true));
    EXPECT_EQ(handed[1], std::make_pair(std::string("0309990"), false));
    // The condition never holds, so events run for the full 300 ms and the windows can finish
    // drawing before the picture is taken.
    platform::PumpFor(300ms, [] { return false; });
    Screenshot(main, "quick_dials_beside_tile.png");

    // Nine quick dials: the header goes and the first button takes its place.
    for (int i = 0; i < 9; ++i)
        Put(i, platform::Format("Dial %d", i + 1), platform::Format("0300%d", i));
    // Read before the refresh, while the header is still shown in its place.
    const int headerTop = panel.Header().y();
    // The panel picks up the nine dials only when it reads the store again here.
    panel.Refresh();
    EXPECT_EQ(panel.GetCount(), 9);
    EXPECT_TRUE(panel.Header().isHidden());
    EXPECT_EQ(panel.Button(0).y(), headerTop);
    Screenshot(panel, "quick_dials_nine.png");
    // Closes the connection while the simulator, declared earlier and destroyed later, is still
    // there.
    tile.GetUnit()->CloseInterface();
}

} // namespace
