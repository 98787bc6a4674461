#pragma once
// The operator console as the program builds it: the real main window over a
// settings tree of its own in a temporary folder, its unit slots on UDP
// loopback, pointed at simulated units with their files and lines.
#include "app/profile_storage.h"
#include "app/ui/gui_services.h"
#include "link/comm_interface.h"
#include "menu_actions.h"
#include "platform/format.h"
#include "platform/window.h"
#include "registers/qx4_config_base.h"
#include "support/operator_hands.h"
#include "support/temp_dir.h"
#include "ui/operator/main_window.h"
#include "ui/operator/multi_control_overview_dlg.h"
#include "ui/operator/vavezevu_system_dlg.h"
#include "unit/kpl_base.h"
#include "unitsim/line_model.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"
#include "window_test_support.h"

#include <QMenuBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace consoletest {

using namespace std::chrono_literals;

inline constexpr auto kBound = 30000ms; // the units answer at once; a bound for a loaded machine

// One simulated unit with its synchronisation files and its lines.
struct SimUnit {
    // tcp: the unit also serves a TCP port (UDP always).
    explicit SimUnit(const std::string& name, bool tcp = false)
    {
        sim = std::make_unique<unitsim::SimulatedUnit>(unitsim::UnitOptions{.tcp = tcp});
        started = sim->Start();
        files = std::make_unique<unitsim::UnitFileServer>(*sim);
        sync = std::make_unique<unitsim::UnitSyncFiles>(*files, unitsim::UnitSyncSettings{.unitName = name});
        // The unit's own settings are a studio's: every line's audio line is on an
        // audio interface, so the lines can be used.
        lines =
            std::make_unique<unitsim::LineModel>(*sim, unitsim::LineModelOptions{
                                                           .loadConfiguration = unitsim::ConfigurationLoader(*sync)});
    }
    ~SimUnit()
    {
        lines.reset();
        sync.reset();
        files.reset();
        sim.reset();
    }
    bool started = false;
    std::unique_ptr<unitsim::SimulatedUnit> sim;
    std::unique_ptr<unitsim::UnitFileServer> files;
    std::unique_ptr<unitsim::UnitSyncFiles> sync;
    std::unique_ptr<unitsim::LineModel> lines;
};

class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() : programDir("QX4_PROGRAM_DIR", program.Path().string())
    {
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        store.Load(false);
        gui.settings = &store;
        gui.blinkPhase = &phase;
        units.settings = &store;
    }
    void SetUp() override { ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText(); }
    void TearDown() override
    {
        window.reset();
        sims.clear();
    }

    // A used slot on UDP to the port on loopback.
    void UseUdpSlot(int slot, int port)
    {
        const std::string section = platform::Format("%d", slot);
        WriteInterfaceProfileInt(section, "Used", 1, false, &store);
        WriteInterfaceProfileInt(section, "InterfaceType", CCommInterface::kUdp, false, &store);
        WriteInterfaceProfileString(section + "\\UDP", "Address", "127.0.0.1", false, &store);
        WriteInterfaceProfileInt(section + "\\UDP", "RemotePort", port, false, &store);
    }
    // A simulated unit for the slot.
    SimUnit& StartUnitFor(int slot, const std::string& name, bool tcp = false)
    {
        sims.push_back(std::make_unique<SimUnit>(name, tcp));
        EXPECT_TRUE(sims.back()->started);
        UseUdpSlot(slot, sims.back()->sim->UdpPort());
        return *sims.back();
    }
    COperatorMainWindow& OpenWindow()
    {
        window = std::make_unique<COperatorMainWindow>(gui, units,
                                                       [this](const std::string& text) { notices.push_back(text); });
        window->show();
        return *window;
    }
    // Chooses the menu bar's command as the operator does and runs script on
    // the modal dialog it opens.
    template <class Dialog>
    void RunFromMenu(const QString& command, std::function<void(Dialog&)> script)
    {
        QAction* action = menutest::FindAction(window->MenuBar()->actions(), command);
        ASSERT_NE(action, nullptr);
        auto done = std::make_shared<bool>(false);
        testsupport::ActOnNextModal<Dialog>(std::move(script), done);
        action->trigger();
        ASSERT_TRUE(*done);
    }
    // The item of the menu bar's menu, as the menu shows it when it opens.
    QAction* MenuAction(const QString& menuTitle, const QString& text)
    {
        for (QAction* top : window->MenuBar()->actions()) {
            if (top->text() != menuTitle || top->menu() == nullptr)
                continue;
            Q_EMIT top->menu()->aboutToShow(); // the menus are rebuilt as they open
            for (QAction* item : top->menu()->actions()) {
                if (item->text() == text)
                    return item;
            }
        }
        return nullptr;
    }
    CMultiControlOverviewDlg& Overview() { return window->Overview(); }
    CVavezevuSystemDlg& Tile(int slot) { return *Overview().Tile(slot); }
    bool Online(int slot)
    {
        CKplBase* const unit = Overview().GetUnit(slot);
        return unit != nullptr && unit->GetConnectionState() == CKplBase::kStateOnline;
    }
    static bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kBound)
    {
        return platform::PumpFor(limit, done);
    }
    // The newest command of that number the unit received (waits for one).
    static std::optional<unitsim::UnitCommand> UnitSees(SimUnit& unit, std::uint8_t command)
    {
        std::optional<unitsim::UnitCommand> seen;
        PumpUntil([&] {
            for (const unitsim::UnitCommand& received : unit.lines->Commands()) {
                if (received.Command() == command)
                    seen = received;
            }
            return seen.has_value();
        });
        return seen;
    }
    static void Screenshot(QWidget& widget, const std::string& name)
    {
        const std::string path = windowtest::ScreenshotPath(name + ".png");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(widget.grab().save(QString::fromStdString(path)));
    }

    windowtest::LanguageResources resources;
    testsupport::IsolatedFolders folders;
    // A program folder without "version.ini": the simulated firmware is accepted.
    testsupport::TempDir program;
    testsupport::ScopedEnv programDir;
    CProfileStorage store;
    std::uint8_t phase = 0;
    GuiServices gui;
    UnitServices units;
    std::vector<std::string> notices;
    std::vector<std::unique_ptr<SimUnit>> sims;
    std::unique_ptr<COperatorMainWindow> window;
};

} // namespace consoletest
