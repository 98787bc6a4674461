#pragma once
// A unit tile as the operator uses it: a real offscreen tile whose unit talks
// to a simulated unit on UDP (or TCP) loopback, with the unit's lines; clicks
// are real mouse events on the tile's grid. Screenshots go to screenshots/.
#include "ui/operator/vavezevu_system_dlg.h"

#include "app/profile_storage.h"
#include "app/ui/current_resources.h"
#include "link/comm_interface.h"
#include "platform/window.h"
#include "registers/qx4_config_base.h"
#include "support/temp_dir.h"
#include "unit/kpl_base.h"
#include "unitsim/line_model.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"
#include "window_test_support.h"

#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace tiletest {

using namespace std::chrono_literals;

inline constexpr auto kBound = 20000ms; // the simulated unit answers at once; a bound for a loaded machine

inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kBound)
{
    return platform::PumpFor(limit, done);
}

class UnitTile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        store.Load(false);
        gui.settings = &store;
        gui.blinkPhase = &phase;
    }
    void TearDown() override { StopTileAndSim(); }
    // The tile and the simulated unit go, the unit's parts in order.
    void StopTileAndSim()
    {
        tile.reset();
        lines.reset();
        syncFiles.reset();
        files.reset();
        sim.reset();
    }

    // A tile for slot 0 whose settings name the transport and its unit.
    // extend adds to the unit's services (the caller database's, say).
    std::unique_ptr<CVavezevuSystemDlg> MakeTile(int type, int port, QSize size = {660, 267},
                                                 const std::function<void(UnitServices&)>& extend = {})
    {
        WriteInterfaceProfileInt("0", "InterfaceType", type, false, &store);
        const char* section = type == CCommInterface::kTcp ? "0\\TCPIP" : "0\\UDP";
        WriteInterfaceProfileString(section, "Address", "127.0.0.1", false, &store);
        WriteInterfaceProfileInt(section, "RemotePort", port, false, &store);
        UnitServices services;
        services.settings = &store;
        if (extend)
            extend(services);
        auto made = std::make_unique<CVavezevuSystemDlg>(nullptr, gui, std::move(services));
        made->SetSlot(0);
        made->resize(size);
        return made;
    }

    // A simulated unit on UDP loopback with its lines, and an online tile for it.
    void StartOnlineTile()
    {
        StartSim({.tcp = false});
        tile = MakeTile(CCommInterface::kUdp, sim->UdpPort());
        ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
        tile->resize(660, 267);
        tile->show();
        ASSERT_TRUE(PumpUntil([&] { return tile->GetUnit()->GetConnectionState() == CKplBase::kStateOnline; }));
    }

    // A simulated unit with its files and its lines.
    void StartSim(const unitsim::UnitOptions& options)
    {
        sim = std::make_unique<unitsim::SimulatedUnit>(options);
        ASSERT_TRUE(sim->Start());
        files = std::make_unique<unitsim::UnitFileServer>(*sim);
        syncFiles = std::make_unique<unitsim::UnitSyncFiles>(*files, unitsim::UnitSyncSettings{.unitName = "STUDIO 1"});
        // The unit's own settings are a studio's: every line's audio line is on an
        // audio interface, so the lines can be used.
        lines = std::make_unique<unitsim::LineModel>(*sim);
    }
    // The unit's next command of that number, while the window goes on.
    std::optional<unitsim::UnitCommand> UnitSees(std::uint8_t command)
    {
        std::optional<unitsim::UnitCommand> seen;
        PumpUntil([&] {
            for (const unitsim::UnitCommand& received : lines->Commands()) {
                if (received.Command() == command)
                    seen = received;
            }
            return seen.has_value();
        });
        return seen;
    }

    // A caller rings on the line and the operator takes the call with ACCEPT.
    void AcceptIncomingCall(int line, const std::string& number)
    {
        const std::string connect = "BtnConn" + std::to_string(line);
        ASSERT_TRUE(lines->IncomingCall(line, number));
        ASSERT_TRUE(PumpUntil([&] { return Text(connect.c_str()) == "ACCEPT"; }));
        Click(connect.c_str());
        ASSERT_TRUE(PumpUntil([&] { return Text(connect.c_str()) == "CONNECT"; }));
    }
    std::string Text(const char* cell) { return tile->Grid().FindCell(cell)->text; }
    bool Blinks(const char* cell)
    {
        const auto& list = tile->Grid().BlinkList();
        return std::find(list.begin(), list.end(), cell) != list.end();
    }
    // The font a text cell is drawn with.
    QFont CellFont(const char* cell)
    {
        const CGridFont* font = tile->Grid().Resources().Font(tile->Grid().FindCell(cell)->index);
        return font != nullptr ? font->font : QFont();
    }
    // The colour in the middle of the state LED as drawn, and of an image of its strip.
    QColor LedColour() { return const_cast<CVexMultiLed&>(tile->StateLed()).grab().toImage().pixelColor(50, 5); }
    static QColor LedStripColour(int image)
    {
        const QImage strip = CurrentResourceLibrary().Bitmap(10209);
        return strip.pixelColor(image * CSingleControlOverviewDlg::kLedWidth + 50, 5);
    }
    void Click(const char* cell)
    {
        const QPoint at = tile->Grid().FindCell(cell)->WholeRect().center();
        QTest::mousePress(&tile->Grid(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(&tile->Grid(), Qt::LeftButton, {}, at);
    }
    void Screenshot(const char* name)
    {
        const std::string path = windowtest::ScreenshotPath(std::string(name) + ".png");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(tile->grab().save(QString::fromStdString(path)));
    }

    windowtest::LanguageResources resources;
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    std::uint8_t phase = 0;
    GuiServices gui;
    std::unique_ptr<unitsim::SimulatedUnit> sim;
    std::unique_ptr<unitsim::UnitFileServer> files;
    std::unique_ptr<unitsim::UnitSyncFiles> syncFiles;
    std::unique_ptr<unitsim::LineModel> lines;
    std::unique_ptr<CVavezevuSystemDlg> tile;
};

} // namespace tiletest
