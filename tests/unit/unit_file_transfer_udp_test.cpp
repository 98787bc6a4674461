// The unit object's file transfer over a real UDP link on loopback to the
// simulated unit's file server.
#include "unit_test_support.h"

#include "link/udp_interface.h"
#include "support/udp_unit_console.h"
#include "unit/file_transfer.h"
#include "unit/unit_file_names.h"
#include "unit/unit_file_transfers.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"

#include <gtest/gtest.h>

#include <set>

using namespace unittest;

namespace {

struct Ended {
    std::string name;
    int result;
    bool complete;
    std::vector<std::uint8_t> data;
};

// Keeps how the transfers of the watched files ended (the unit reads files
// of its own too: on link-up and after the unit's change notices).
class TransferRecordingUnit : public CQx4 {
public:
    using CQx4::CQx4;
    std::vector<Ended> ended;
    std::set<std::string> watched;

    void OnFileTransferComplete(int id, const CFileTransfer& transfer) override
    {
        std::span<const std::uint8_t> data;
        GetFileTransfers().Manager().GetData(id, data);
        if (watched.count(transfer.GetName()) > 0)
            ended.push_back({transfer.GetName(), 0, true, {data.begin(), data.end()}});
        CQx4::OnFileTransferComplete(id, transfer);
    }
    void OnFileTransferEnded(int id, const CFileTransfer& transfer, int result) override
    {
        if (watched.count(transfer.GetName()) > 0)
            ended.push_back({transfer.GetName(), result, false, {}});
        CQx4::OnFileTransferEnded(id, transfer, result);
    }
};

class UnitFileTransferUdpTest : public ::testing::Test, protected testsupport::UdpUnitConsole<TransferRecordingUnit> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        ASSERT_TRUE(ConnectUnit(sim.UdpPort()));
        // The unit is read on link-up; the transfers below come after that.
        ASSERT_TRUE(PumpUntil([&] { return unit->GetConnectionState() == CKplBase::kStateOnline; }, 20000ms));
        ASSERT_TRUE(PumpUntil([&] { return unit->GetFileTransfers().Manager().GetTransferCount() == 0; }, 20000ms));
    }
    void TearDown() override { Close(); }
    bool WaitForEndings(std::size_t count, std::chrono::milliseconds limit = 20000ms)
    {
        return PumpUntil([&] { return unit->ended.size() >= count; }, limit);
    }

    unitsim::SimulatedUnit sim;
    unitsim::UnitFileServer files{sim};
    unitsim::UnitSyncFiles syncFiles{files};
};

// Empty, one byte, one part, one part and a byte, two parts, and a file long
// enough for the 8-bit part number to wrap.
TEST_F(UnitFileTransferUdpTest, WriteAndReadBackAtEverySize)
{
    for (const std::size_t size : {0u, 1u, 498u, 499u, 700u, 130000u}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> content(size);
        for (std::size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
        const std::string name = "C:F" + std::to_string(size) + ".DAT";
        unit->ended.clear();
        unit->watched = {name};
        ASSERT_EQ(unit->WriteUnitFile(name, 0, true, content.data(), content.size()), 0);
        ASSERT_TRUE(WaitForEndings(1));
        EXPECT_TRUE(unit->ended[0].complete);
        EXPECT_EQ(files.Store().Get(name), content);

        ASSERT_EQ(unit->ReadUnitFile(name), 0);
        ASSERT_TRUE(WaitForEndings(2));
        ASSERT_TRUE(unit->ended[1].complete);
        EXPECT_EQ(unit->ended[1].data, content);
        EXPECT_FALSE(unit->IsTransferName(name));
        EXPECT_EQ(unit->GetFileTransfers().Manager().GetTransferCount(), 0);
    }
}

TEST_F(UnitFileTransferUdpTest, ListingIsReadAndALostPartIsResent)
{
    files.Store().Put("A:PRESET1.CFG", std::vector<std::uint8_t>(1500, 0x5A));
    unit->watched = {"R:FILESYS.FSI", "A:PRESET1.CFG"};
    // The second part the unit sends from now on is lost.
    const int sent = files.Stats().dataSent;
    files.Faults([sent](unitsim::FileServerFaults& f) { f.dropDataSends = {sent + 1}; });
    ASSERT_EQ(unit->ReadUnitFile("R:FILESYS.FSI"), 0);
    ASSERT_EQ(unit->ReadUnitFile("A:PRESET1.CFG"), 0);
    ASSERT_TRUE(WaitForEndings(2));
    for (const Ended& e : unit->ended) {
        ASSERT_TRUE(e.complete) << e.name;
        if (e.name == "R:FILESYS.FSI")
            EXPECT_EQ(e.data, files.Store().BuildListing());
        else
            EXPECT_EQ(e.data, std::vector<std::uint8_t>(1500, 0x5A));
    }
    EXPECT_GE(files.Stats().dataResent, 1);
}

TEST_F(UnitFileTransferUdpTest, AReadOfAMissingFileEndsWithTheUnitsResult)
{
    unit->watched = {"A:NOTHERE.CFG"};
    ASSERT_EQ(unit->ReadUnitFile("A:NOTHERE.CFG"), 0);
    ASSERT_TRUE(WaitForEndings(1));
    EXPECT_FALSE(unit->ended[0].complete);
    EXPECT_EQ(unit->ended[0].result, kFtpCannotOpenFile);
}

} // namespace
