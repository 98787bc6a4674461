// The unit's configuration from the operator console, end to end: the main
// window's "System" opens the sheet under the unit's configuration lock (claimed,
// then kept alive), the engineer renames the unit on the general page and
// applies, the simulated unit loads the image, the console reads it back and the
// title shows the new name; closing the sheet releases the lock; while another
// station holds the lock the console is refused with that station's name.
// Screenshots of every page go to screenshots/config_console_*.png.
#include "config_sheet_fixture.h"
#include "console_fixture.h"
#include "menu_actions.h"
#include "modal_script.h"
#include "ui/config/pp_line_labels.h"
#include "ui/config/quick_login_dlg.h"
#include "ui/operator/main_window_commands.h"
#include "unit/unit_definitions.h"

#include <QMenuBar>

using namespace consoletest;

namespace {

class ConsoleConfigurationTest : public ConsoleTest {
protected:
    // edit: the unit's configuration before the console reads it.
    CKplBase& OnlineConsole(const std::function<void(CQx4ConfigBase&)>& edit = {})
    {
        sim = &StartUnitFor(0, "STUDIO1");
        if (edit)
            sim->sync->EditConfiguration(edit);
        units.dialogs.runConfigurationSheet = RunConfigurationSheet;
        units.dialogs.runLogin = RunQuickLogin;
        OpenWindow();
        EXPECT_TRUE(PumpUntil([&] { return Online(0); }));
        return *Overview().GetUnit(0);
    }
    QAction* Menu(const QString& text) { return menutest::FindAction(window->MenuBar()->actions(), text); }
    // The Configuration menu as the operator opens it (the menus are rebuilt then).
    void OpenConfigurationMenu()
    {
        QAction* configuration = Menu("Configuration");
        ASSERT_NE(configuration, nullptr);
        Q_EMIT configuration->menu()->aboutToShow();
    }
    // Configuration > System, chosen as the operator does; the sheet's script runs in it.
    void ChooseSystem()
    {
        OpenConfigurationMenu();
        QAction* system = Menu("System");
        ASSERT_NE(system, nullptr);
        ASSERT_TRUE(system->isEnabled());
        system->trigger();
    }

    SimUnit* sim = nullptr;
};

TEST_F(ConsoleConfigurationTest, SystemOpensTheSheetUnderTheLockAndApplyRenamesTheUnit)
{
    CKplBase& unit = OnlineConsole();
    const int own = unit.GetOwnStation();
    int claimsAtOpen = 0;
    bool keptAlive = false;
    bool readBack = false;
    QString titleAfterApply;
    configtest::WhenSheetOpens([&](CpsQx4& sheet) {
        claimsAtOpen = sim->lines->LockClaims(own);
        for (const auto& [page, file] : {std::pair{"General", "general"}, std::pair{"Quick Dials", "quick_dials"},
                                         std::pair{"Date and Time", "date_time"}, std::pair{"Login", "login"}}) {
            configtest::SelectPage(sheet, page);
            Screenshot(sheet, std::string("config_console_") + file);
        }
        configtest::SelectPage(sheet, "General");
        configtest::TypeName(sheet, "NEWS-DESK");
        configtest::Click(sheet, ID_APPLY_NOW);
        // The unit loads the image; the console reads the configuration back.
        readBack = PumpUntil([&] {
            return sim->sync->Settings().unitName == "NEWS-DESK" &&
                   unit.GetConfigBase()->unitName.GetValue() == "NEWS-DESK" &&
                   window->windowTitle().contains("NEWS-DESK");
        });
        titleAfterApply = window->windowTitle();
        // The lock is kept alive while the sheet is open (every 4000 ms).
        keptAlive = PumpUntil([&] { return sim->lines->LockClaims(own) >= claimsAtOpen + 1; });
        Screenshot(*window, "config_console_main_window");
        configtest::Click(sheet, IDCANCEL);
    });
    ChooseSystem();

    EXPECT_EQ(claimsAtOpen, 1);
    EXPECT_TRUE(PumpUntil([&] { return sim->lines->ConfigLockHolder() == 0; })); // released on closing
    EXPECT_TRUE(keptAlive);
    EXPECT_TRUE(readBack) << titleAfterApply.toStdString();
    sim->sync->InspectConfiguration([](CQx4ConfigBase& config) { EXPECT_EQ(config.unitName.GetValue(), "NEWS-DESK"); });
}

// After Apply the unit runs the applied configuration, no longer the preset it
// had loaded: the title stops naming that preset.
TEST_F(ConsoleConfigurationTest, ApplyDropsTheLoadedPresetFromTheTitle)
{
    OnlineConsole();
    ASSERT_TRUE(sim->sync->PutPreset("A:EVENING.CFG"));
    ASSERT_EQ(sim->sync->LoadConfigurationFile("A:EVENING.CFG"), 0);
    ASSERT_TRUE(PumpUntil([&] { return window->windowTitle().contains("(EVENING)"); }))
        << window->windowTitle().toStdString();
    QString titleAfterApply;
    configtest::WhenSheetOpens([&](CpsQx4& sheet) {
        configtest::TypeName(sheet, "LATE-DESK");
        configtest::Click(sheet, ID_APPLY_NOW);
        PumpUntil([&] { return window->windowTitle().contains("LATE-DESK"); });
        PumpUntil([&] { return !window->windowTitle().contains("EVENING"); });
        titleAfterApply = window->windowTitle();
        Screenshot(*window, "config_console_applied_title");
        configtest::Click(sheet, IDOK);
    });
    ChooseSystem();

    EXPECT_TRUE(titleAfterApply.contains("LATE-DESK")) << titleAfterApply.toStdString();
    EXPECT_FALSE(titleAfterApply.contains("EVENING")) << titleAfterApply.toStdString();
}

TEST_F(ConsoleConfigurationTest, ApplyShowsAChangedLineLabelOnTheTileAtOnce)
{
    // POTS lines, so that the line label page lists them.
    OnlineConsole([](CQx4ConfigBase& c) { c.lineInterface.GetValue() = static_cast<LineInterfaceType>(1); });
    std::string before;
    std::string afterApply;
    configtest::WhenSheetOpens([&](CpsQx4& sheet) {
        before = Tile(0).Grid().FindCell("Label2")->text;
        configtest::SelectPage(sheet, "Line Labels");
        auto* page = dynamic_cast<CppLineLabels*>(sheet.GetActivePage());
        ASSERT_NE(page, nullptr);
        configtest::ClickCell(page->Cells(), 2, 1);
        configtest::TypeIntoCell(page->Cells(), "GUEST");
        QTest::keyClick(page->Cells().Editor(), Qt::Key_Return);
        configtest::Click(sheet, ID_APPLY_NOW);
        // What the console already has queued, not the unit's next report.
        QCoreApplication::processEvents();
        afterApply = Tile(0).Grid().FindCell("Label2")->text;
        Screenshot(*window, "config_console_label_applied");
        configtest::Click(sheet, IDCANCEL);
    });
    ChooseSystem();

    EXPECT_NE(before, "GUEST");
    EXPECT_EQ(afterApply, "GUEST");
}

TEST_F(ConsoleConfigurationTest, AnotherStationHoldingTheLockRefusesTheSheetWithItsName)
{
    auto& unit = dynamic_cast<CQx4&>(OnlineConsole());
    ASSERT_TRUE(sim->lines->SecondStationHoldsLock(4));
    ASSERT_TRUE(PumpUntil([&] { return unit.GetQx4InfoBase()->configurationLockStation.GetValue() == 4u; }));
    const int mode = static_cast<int>(unit.GetQx4ConfigBase()->operationMode.GetMode() & 0x0F);
    const std::string station = GetStationName(4, mode);

    OpenConfigurationMenu();
    QAction* system = Menu(QString::fromStdString("System (" + station + ")"));
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->isEnabled());
    Screenshot(*window, "config_console_locked");

    // A command that arrives anyway opens no sheet and names the station.
    QTimer* poll = configtest::WhenSheetOpens([](CpsQx4&) { ADD_FAILURE() << "a sheet opened"; });
    std::string shown;
    {
        const windowtest::PopupReader popup(window.get());
        window->OnCommand(maincmd::kSystem);
        shown = popup.Texts().body;
    }
    delete poll;
    EXPECT_NE(shown.find("Configuration dialog is already open on " + station + "!"), std::string::npos) << shown;
}

} // namespace
