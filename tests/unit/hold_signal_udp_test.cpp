// The hold signal over a real UDP link on loopback to the simulated unit: a WAV
// file becomes the hold signal, is written to the unit and read back.
#include "unit_test_support.h"

#include "hold_signal_wav_bytes.h"
#include "support/udp_unit_console.h"
#include "unit/ftp_manager.h"
#include "unit/unit_file_names.h"
#include "unit/unit_file_transfers.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace unittest;

namespace {

class HoldSignalUdpTest : public ::testing::Test, protected testsupport::UdpUnitConsole<> {
protected:
    static constexpr int kReadSeconds = 20; // a bound: the simulated unit answers at once

    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        ASSERT_TRUE(ConnectUnit(sim.UdpPort()));
        ASSERT_TRUE(PumpUntil([&] { return unit->GetConnectionState() == CKplBase::kStateOnline; }, 20000ms));
        ASSERT_TRUE(PumpUntil([&] { return unit->GetFileTransfers().Manager().GetTransferCount() == 0; }, 20000ms));
    }
    void TearDown() override { Close(); }

    unitsim::SimulatedUnit sim;
    unitsim::UnitFileServer files{sim};
    unitsim::UnitSyncFiles syncFiles{files};
};

TEST_F(HoldSignalUdpTest, AWavWrittenAsHoldSignalReadsBackTheSameAlawBytes)
{
    // Two seconds of a tone, more than one transfer part.
    std::vector<std::int16_t> pcm(16000);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(12000 * std::sin(static_cast<double>(i) * 0.11));
    const std::filesystem::path wav = folders.Root() / "hold.wav";
    std::ofstream(wav, std::ios::binary) << Riff(FmtChunk() + WavChunk("data", PcmBytes(pcm)));

    CRecordedHoldSignalBase signal;
    signal.SetSoftwareType(CRecordedHoldSignalBase::kSoftwareTypeIsdn);
    ASSERT_TRUE(signal.ImportWav(wav, {}).ok);
    const std::vector<std::uint8_t> file = signal.BuildUnitFile();
    ASSERT_EQ(file.size(), pcm.size() + 3);

    ASSERT_EQ(unit->WriteHoldSignalFile(signal), 0);
    ASSERT_TRUE(PumpUntil([&] { return unit->GetFileTransfers().Manager().GetTransferCount() == 0; }, 20000ms));
    EXPECT_EQ(files.Store().Get("C:HOLD.ALW"), file);

    EXPECT_EQ(unit->GetHoldSignal().GetSampleCount(), 0u); // a write is not a read
    ASSERT_EQ(unit->ReadHoldSignal(kReadSeconds), 0);
    EXPECT_EQ(unit->GetHoldSignal().BuildUnitFile(), file);
    EXPECT_EQ(unit->GetHoldSignal().GetSoftwareType(), CRecordedHoldSignalBase::kSoftwareTypeIsdn);

    // What was read belongs to the connection: a lost link forgets it.
    unit->UpdateConnectionState(0);
    EXPECT_EQ(unit->GetHoldSignal().GetSampleCount(), 0u);
}

TEST_F(HoldSignalUdpTest, AFileOfAnotherKindIsRefusedAndAMissingOneTimesOut)
{
    files.Store().Put("C:HOLD.ALW", {5, 1, 50, 0xD5});
    EXPECT_EQ(unit->ReadHoldSignal(kReadSeconds), kUnitInvalidFileType);
    EXPECT_EQ(unit->GetHoldSignal().GetFormat(), 5);

    ASSERT_TRUE(files.Store().Erase("C:HOLD.ALW"));
    // The unit answers that it cannot open the file; the read then waits its
    // whole time for a file that never comes, so that time is kept short here.
    EXPECT_EQ(unit->ReadHoldSignal(1), CQx4::kHoldSignalReadTimeout);
}

} // namespace
