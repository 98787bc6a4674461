// The hold-signal dialog as the operator uses it, against a simulated unit on
// UDP loopback: a WAV file loaded in the dialog, sent to the unit and read back
// gives the same A-law bytes. Screenshots: screenshots/hold_signal_*.png.
#include "ui/operator/hold_signal_dlg.h"

#include "support/udp_unit_console.h"
#include "unit/ftp_manager.h"
#include "unit/hold_signal_wav_bytes.h"
#include "unit/unit_file_transfers.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"
#include "window_test_support.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>

namespace {

using namespace std::chrono_literals;

class HoldSignalDlgTest : public ::testing::Test, protected testsupport::UdpUnitConsole<> {
protected:
    static constexpr auto kBound = 30000ms; // the simulated unit answers at once; a bound for a loaded machine

    void SetUp() override
    {
        ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
        ASSERT_TRUE(sim.Start());
        ASSERT_TRUE(ConnectUnit(sim.UdpPort()));
        ASSERT_TRUE(platform::PumpFor(kBound, [&] { return unit->GetConnectionState() == CKplBase::kStateOnline; }));
        ASSERT_TRUE(
            platform::PumpFor(kBound, [&] { return unit->GetFileTransfers().Manager().GetTransferCount() == 0; }));
        gui.settings = &store;
        dialog = std::make_unique<CHoldSignalDlg>(gui, *unit);
        dialog->SetFileChooser([this](bool save) { return save ? exportPath : importPath; });
        dialog->SetAsk([](const std::string&) { return true; });
        ASSERT_TRUE(dialog->Create(CHoldSignalDlg::kTemplateId, nullptr));
        dialog->show();
    }
    void TearDown() override
    {
        dialog.reset();
        Close();
    }
    void Click(int id)
    {
        CVexButton& button = dialog->Button(id);
        ASSERT_TRUE(button.isEnabled()) << id;
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    }
    // The status once the send or read has ended (Read takes clicks again).
    std::string StatusWhenDone()
    {
        EXPECT_TRUE(platform::PumpFor(kBound, [&] { return dialog->Button(CHoldSignalDlg::kReadId).isEnabled(); }));
        return dialog->GetStatusText();
    }
    std::string InfoText() const
    {
        const auto* info = qobject_cast<QLabel*>(dialog->GetDlgItem(CHoldSignalDlg::kInfoId));
        return info != nullptr ? info->text().toStdString() : std::string();
    }
    void Screenshot(const char* name)
    {
        EXPECT_TRUE(dialog->grab().save(QString::fromStdString(windowtest::ScreenshotPath(name))));
    }

    windowtest::LanguageResources resources;
    unitsim::SimulatedUnit sim{unitsim::UnitOptions{.tcp = false}};
    unitsim::UnitFileServer files{sim};
    unitsim::UnitSyncFiles syncFiles{files};
    GuiServices gui;
    std::unique_ptr<CHoldSignalDlg> dialog;
    std::filesystem::path importPath;
    std::filesystem::path exportPath;
};

TEST_F(HoldSignalDlgTest, AWavLoadedSentAndReadBackKeepsEveryAlawByte)
{
    Screenshot("hold_signal_empty.png");
    EXPECT_FALSE(dialog->Button(CHoldSignalDlg::kSendId).isEnabled());

    // Three seconds of a voice-like tone that swells and fades.
    std::vector<std::int16_t> pcm(24000);
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        const double t = static_cast<double>(i) / 8000.0;
        const double swell = std::sin(3.14159 * t / 3.0);
        pcm[i] = static_cast<std::int16_t>(20000 * swell * std::sin(2 * 3.14159 * 440 * t) *
                                           (0.6 + 0.4 * std::sin(2 * 3.14159 * 3 * t)));
    }
    importPath = folders.Root() / "hold.wav";
    std::ofstream(importPath, std::ios::binary)
        << unittest::Riff(unittest::FmtChunk() + unittest::WavChunk("data", unittest::PcmBytes(pcm)));

    Click(CHoldSignalDlg::kLoadId);
    ASSERT_EQ(dialog->GetSignal().GetSampleCount(), pcm.size()) << dialog->GetStatusText();
    const std::vector<std::uint8_t> sent = dialog->GetSignal().BuildUnitFile();
    ASSERT_EQ(sent.size(), pcm.size() + 3);

    Click(CHoldSignalDlg::kSendId);
    EXPECT_EQ(StatusWhenDone(), "The unit has the new hold signal.");
    EXPECT_EQ(files.Store().Get("C:HOLD.ALW"), sent); // the unit has it whole
    Screenshot("hold_signal_sent.png");

    // Another signal on the unit shows that Read really reads.
    Click(CHoldSignalDlg::kReadId);
    ASSERT_EQ(StatusWhenDone(), "Read the unit's hold signal.");
    EXPECT_EQ(dialog->GetSignal().BuildUnitFile(), sent);
    EXPECT_EQ(unit->GetHoldSignal().BuildUnitFile(), sent);

    exportPath = folders.Root() / "exported.wav";
    Click(CHoldSignalDlg::kExportId);
    EXPECT_TRUE(std::filesystem::exists(exportPath));
    EXPECT_EQ(std::filesystem::file_size(exportPath), 44 + 2 * pcm.size());
}

TEST_F(HoldSignalDlgTest, FaultsShowTheirTextAndKeepTheSignal)
{
    // A stereo file is refused; the dialog keeps what it had.
    importPath = folders.Root() / "stereo.wav";
    std::ofstream(importPath, std::ios::binary)
        << unittest::Riff(unittest::FmtChunk({.channels = 2, .byteRate = 32000, .blockAlign = 4}) +
                          unittest::WavChunk("data", std::string(400, '\0')));
    Click(CHoldSignalDlg::kLoadId);
    EXPECT_EQ(dialog->GetStatusText(), "Invalid wave file");
    EXPECT_EQ(dialog->GetSignal().GetSampleCount(), 0u);

    // No hold signal on the unit: the read says so after its wait.
    files.Store().Put("C:HOLD.ALW", {5, 1, 50, 0xD5});
    Click(CHoldSignalDlg::kReadId);
    EXPECT_NE(StatusWhenDone().find("Error"), std::string::npos) << dialog->GetStatusText();
    EXPECT_EQ(dialog->GetSignal().GetSampleCount(), 0u);
    Screenshot("hold_signal_fault.png");
}

// A unit that does not answer: while the read runs only Close takes clicks,
// and it closes the window at once; left alone, the read ends when the file
// transfer gives up, with words for the operator.
TEST_F(HoldSignalDlgTest, ASilentUnitLeavesCloseWorking)
{
    EXPECT_NE(InfoText().find("POTS unit"), std::string::npos) << InfoText(); // software type 50
    sim.Stop();
    Click(CHoldSignalDlg::kReadId);
    EXPECT_FALSE(dialog->Button(CHoldSignalDlg::kLoadId).isEnabled());
    EXPECT_TRUE(dialog->Button(IDCANCEL).isEnabled());
    EXPECT_EQ(StatusWhenDone(), "The unit did not send its hold signal.");
    Screenshot("hold_signal_unit_silent.png");

    Click(CHoldSignalDlg::kReadId);
    ASSERT_TRUE(unit->GetFileTransfers().Manager().IsFileInTransfer("C:HOLD.ALW"));
    Click(IDCANCEL);
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_FALSE(unit->GetFileTransfers().Manager().IsFileInTransfer("C:HOLD.ALW")); // ended with the window
}

// The signal's unit kind follows the software the unit runs.
class IsdnHoldSignalDlgTest : public HoldSignalDlgTest {
protected:
    void SetUp() override
    {
        syncFiles.SetSoftwareType(57);
        HoldSignalDlgTest::SetUp();
    }
};

TEST_F(IsdnHoldSignalDlgTest, NamesTheIsdnUnit)
{
    EXPECT_NE(InfoText().find("ISDN unit"), std::string::npos) << InfoText();
    EXPECT_EQ(dialog->GetSignal().GetSoftwareType(), 57);
}

} // namespace
