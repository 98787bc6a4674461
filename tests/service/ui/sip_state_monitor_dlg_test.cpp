// The "SIP State Monitor" as a service engineer uses it, against a simulated
// unit on UDP loopback whose VoIP lines report their SIP registrations: the
// window shows the lines the unit has, follows the unit's registration states,
// and its "Test" buttons start registration tests on the unit, whose progress
// and result the window shows. Screenshot: screenshots/sip_state_monitor.png.
#include "service/ui/sip_state_monitor_dlg.h"

#include "registers/qx4_config_base.h"
#include "service/ui/record_logfile_dlg.h"
#include "support/udp_unit_console.h"
#include "unit/ftp_manager.h"
#include "unit/unit_file_transfers.h"
#include "unitsim/line_model.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/sip_registrations.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"
#include "window_test_support.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

class SipStateMonitorDlgTest : public ::testing::Test, protected testsupport::UdpUnitConsole<> {
protected:
    static constexpr auto kBound = 30000ms; // the simulated unit answers at once; a bound for a loaded machine

    void SetUp() override
    {
        ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
        syncFiles.EditConfiguration([](CQx4ConfigBase& config) {
            config.sipUsers.GetValue().AssignText("studio1|studio2", 15, '|');
            config.sipMainServers.GetValue().AssignText("sip.example.net|sip.example.net", 31, '|');
            config.sipBackupServers.GetValue().AssignText("|backup.example.net", 19, '|');
        });
    }
    void TearDown() override
    {
        monitor.reset();
        Close();
    }

    void Connect()
    {
        configureServices = [](UnitServices& services) {
            services.dialogs.createRecordLogfileWindow = CreateRecordLogfileWindow;
        };
        ASSERT_TRUE(sim.Start());
        ASSERT_TRUE(ConnectUnit(sim.UdpPort()));
        ASSERT_TRUE(platform::PumpFor(kBound, [&] { return unit->GetConnectionState() == CKplBase::kStateOnline; }));
        ASSERT_TRUE(
            platform::PumpFor(kBound, [&] { return unit->GetFileTransfers().Manager().GetTransferCount() == 0; }));
        monitor = std::make_unique<CSipStateMonitorDlg>();
        ASSERT_TRUE(monitor->CreateHidden());
        EXPECT_FALSE(monitor->isVisible());
        monitor->Refresh(unit.get());
        monitor->Show();
    }
    const CColumnDescriber& Cell(const std::string& name) const
    {
        const CColumnDescriber* cell = monitor->Grid().FindCell(name);
        EXPECT_NE(cell, nullptr) << name;
        static const CColumnDescriber none(kTextCell, 0, "", 0, 0, 0, 0, 0, 0, 0, 0);
        return cell != nullptr ? *cell : none;
    }
    bool WaitText(const std::string& name, const std::string& text)
    {
        return platform::PumpFor(kBound, [&] { return Cell(name).text == text; });
    }
    void ClickTest(int line, bool backup)
    {
        QPushButton& button = monitor->TestButton(line, backup);
        ASSERT_TRUE(button.isVisible());
        ASSERT_TRUE(button.isEnabled());
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    }

    windowtest::LanguageResources resources;
    unitsim::SimulatedUnit sim{unitsim::UnitOptions{.tcp = false}};
    unitsim::UnitFileServer files{sim};
    // The unit's hardware has six VoIP lines.
    unitsim::UnitSyncFiles syncFiles{files, {.unitName = "Studio 7"}};
    unitsim::SipRegistrations sip{sim, syncFiles};
    unitsim::LineModel lines{sim, {.otherCommands = sip.Handler()}};
    std::unique_ptr<CSipStateMonitorDlg> monitor;
};

TEST_F(SipStateMonitorDlgTest, ShowsTheUnitsVoipLinesAndFollowsTheirRegistrations)
{
    sip.SetLine(0, {true, 1}, {false, 0});
    sip.SetLine(1, {true, 3}, {true, 0});
    Connect();
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_EQ(monitor->windowTitle().toStdString(), "SIP State Monitor - Studio 7");
    for (int n = 0; n < 6; ++n)
        EXPECT_TRUE(monitor->Grid().IsCellVisible("SipUser" + std::to_string(n))) << n;
    EXPECT_EQ(Cell("SipUser2").text, "");
    EXPECT_EQ(Cell("MainState2").text, "No IP address available");
    EXPECT_EQ(Cell("SipUser0").text, "studio1");
    EXPECT_EQ(Cell("SipUser1").text, "studio2");
    EXPECT_EQ(Cell("MainState0").text, "Registration done successfully");
    EXPECT_EQ(Cell("MainState0").textColour, sipmon::kGreen);
    EXPECT_EQ(Cell("MainState1").text, "No Ethernet network available");
    EXPECT_EQ(Cell("MainState1").textColour, sipmon::kRed);
    // Line 0 has no backup server set up: no address is no error there.
    EXPECT_EQ(Cell("BackupState0").text, "No IP address available");
    EXPECT_EQ(Cell("BackupState0").textColour, sipmon::kBlack);
    EXPECT_FALSE(monitor->TestButton(0, true).isEnabled());
    EXPECT_EQ(Cell("BackupState1").text, "No Registration done at all");

    // "Record SIP Logfile" opens the unit's window.
    QTest::mouseClick(&monitor->RecordSipLogButton(), Qt::LeftButton);
    auto* log = dynamic_cast<RecordLogfileWindowHolder*>(unit->GetRecordLogfileWindow());
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->Dialog().isVisible());
    EXPECT_EQ(log->Dialog().windowTitle().toStdString(), "Record SIP Logfile - Studio 7");
    EXPECT_TRUE(log->Dialog().grab().save(
        QString::fromStdString(windowtest::ScreenshotPath("sip_state_monitor_record_sip_logfile.png"))));

    // The unit reports a change: the window follows.
    sip.SetLine(0, {true, 4}, {false, 0});
    ASSERT_TRUE(WaitText("MainState0", "No response from SIP Server"));
    EXPECT_EQ(Cell("MainState0").textColour, sipmon::kRed);
    sip.SetLine(0, {false, 0}, {false, 0});
    ASSERT_TRUE(WaitText("MainState0", "No IP address available"));
    EXPECT_EQ(Cell("MainState0").textColour, sipmon::kRed) << "a user and a server are set up";
}

TEST_F(SipStateMonitorDlgTest, TestButtonsRunARegistrationTestOnTheUnit)
{
    sip.SetLine(0, {true, 1}, {false, 0});
    sip.SetLine(1, {true, 3}, {true, 7});
    Connect();

    // "Test" of line 1's backup server: byte 2 at position 1 of information (2, 123).
    ClickTest(1, true);
    const auto command = lines.WaitForCommand(9, kBound);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->bytes, (std::vector<std::uint8_t>{9, 3, 123, 0, 1, 1, 2}));
    ASSERT_TRUE(WaitText("BackupState1", "Test in progress ..."));
    EXPECT_EQ(Cell("BackupState1").textColour, sipmon::kBlack);
    EXPECT_FALSE(monitor->TestButton(1, true).isEnabled());
    // The main server's cell of the line keeps its state, but no second test
    // starts on the line while one runs: the next request the unit hears is line 0's.
    EXPECT_EQ(Cell("MainState1").text, "No Ethernet network available");
    ASSERT_TRUE(monitor->Grid().PostCommandToParent(sipmon::kMainTestFirst + 1));
    ClickTest(0, false);
    const auto next = lines.WaitForCommand(9, kBound);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->bytes, (std::vector<std::uint8_t>{9, 3, 123, 0, 0, 1, 1}));
    ASSERT_TRUE(WaitText("MainState0", "Test in progress ..."));
    EXPECT_TRUE(monitor->grab().save(QString::fromStdString(windowtest::ScreenshotPath("sip_state_monitor.png"))));

    ASSERT_TRUE(sip.FinishTest(1, 1));
    ASSERT_TRUE(WaitText("BackupState1", "Registration done successfully"));
    EXPECT_EQ(Cell("BackupState1").textColour, sipmon::kGreen);
    EXPECT_TRUE(monitor->TestButton(1, true).isEnabled());
    ASSERT_TRUE(sip.FinishTest(0, 8));
    ASSERT_TRUE(WaitText("MainState0", "Registration rejected by SIP server due to Authorisation error"));
}

TEST_F(SipStateMonitorDlgTest, WithoutAUnitTheButtonsDoNothing)
{
    monitor = std::make_unique<CSipStateMonitorDlg>();
    ASSERT_TRUE(monitor->CreateHidden());
    monitor->Refresh(nullptr);
    monitor->Show();
    EXPECT_EQ(monitor->windowTitle().toStdString(), "SIP State Monitor");
    EXPECT_FALSE(monitor->Grid().IsCellVisible("SipUser0")) << "no unit, no lines";
    QTest::mouseClick(&monitor->RecordSipLogButton(), Qt::LeftButton);
    QTest::mouseClick(&monitor->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(monitor->isVisible());
}

} // namespace
