// Whole transfers between the PC side and the simulated unit's file server,
// message by message on a hand-stepped clock, with the unit's faults.
#include "file_transfer_test_support.h"

#include "unit/unit_file_names.h"
#include "unitsim/unit_file_server.h"

#include <gtest/gtest.h>

namespace unittest {
namespace {

using unitsim::FileTransferResponder;

// Couples the PC side, held by the RecordingHost, to the simulated unit through plain byte
// vectors. The store is declared before the unit because members are built in that order and the
// unit is constructed from it. The fixture keeps its own pointer to the store, so a test can plant
// files and look at what a transfer left behind.
class FileTransferRoundTripTest : public ::testing::Test {
protected:
    std::shared_ptr<unitsim::UnitFileStore> store = std::make_shared<unitsim::UnitFileStore>();
    FileTransferResponder unit{store};
    RecordingHost host;
    const FileTransferResponder::Clock::time_point start = FileTransferResponder::Clock::now();

    // Adds the host's millisecond count to a fixed start, so both sides count the same elapsed
    // time however long the test really takes.
    FileTransferResponder::Clock::time_point UnitTime() const { return start + std::chrono::milliseconds(host.now); }
    // Hands what the PC sent to the unit and the answers back until both are quiet.
    void Exchange()
    {
        // The answers to one batch may make the PC side send the next. The bound turns two sides
        // that keep answering each other into a failed test instead of a hang.
        for (int guard = 0; guard < 1000000; ++guard) {
            const auto sent = host.TakeSent();
            if (sent.empty())
                return;
            for (const auto& m : sent)
                for (const auto& answer : unit.Handle(m.data(), m.size(), UnitTime()))
                    host.Receive(answer);
        }
        FAIL() << "the exchange does not settle";
    }
    // Runs until the PC side has ended every transfer or `limit` ms passed.
    void Run(std::uint64_t limit = 60000)
    {
        // Delivers what the starting call already sent, so a transfer without faults can end
        // before the clock moves at all.
        Exchange();
        const std::uint64_t end = host.now + limit;
        while (host.protocol.GetManager().GetTransferCount() > 0 && host.now < end) {
            // PC timers fire first, then the unit's; the Exchange below delivers what both
            // produced. Endings are therefore noticed in whole steps of 50 ms.
            host.Advance(50);
            for (const auto& answer : unit.Tick(UnitTime()))
                host.Receive(answer);
            Exchange();
        }
    }
    const RecordingHost::Ending& OnlyEnding()
    {
        EXPECT_EQ(host.endings.size(), 1u);
        return host.endings.back();
    }
};

TEST_F(FileTransferRoundTripTest, ReadAndWriteAreByteIdenticalAtEverySize)
{
    // The sizes cover an empty file, both sides of 498 bytes, and a long file: 130000 is 261 * 498
    // + 22, so more than 256 blocks of 498 bytes.
    for (const std::size_t size : {0u, 1u, 498u, 499u, 700u, 130000u}) {
        SCOPED_TRACE(size);
        // The seed changes with the size, so content left under the same name by the previous
        // round cannot pass for this one.
        const Message content = Bytes(size, static_cast<std::uint32_t>(size) + 3);
        host.endings.clear();
        ASSERT_EQ(host.protocol.WriteUnitFile("C:ROUND.DAT", 0, false, content.data(), content.size(), 0, 0, -1), 0);
        Run();
        ASSERT_EQ(OnlyEnding().result, 0);
        EXPECT_TRUE(OnlyEnding().complete);
        EXPECT_EQ(store->Get("C:ROUND.DAT"), content);

        host.endings.clear();
        ASSERT_EQ(host.protocol.ReadUnitFile("C:ROUND.DAT"), 0);
        Run();
        ASSERT_TRUE(OnlyEnding().complete);
        EXPECT_EQ(OnlyEnding().data, content);
    }
    EXPECT_LT(host.now, 1000u); // no resend or time-out was needed
}

TEST_F(FileTransferRoundTripTest, LostPartsAndAcknowledgesAreResent)
{
    // 300 full blocks of 498 bytes and a short one of 17, enough to reach the highest fault number
    // below, 300.
    const Message content = Bytes(498 * 300 + 17);
    store->Put("C:LOSSY.DAT", content);
    unitsim::FileServerFaults faults;
    faults.dropDataSends = {2, 256};        // the unit's parts of the read
    faults.dropAcceptSends = {1, 255, 256}; // its acknowledges of the write, at the wrap
    faults.repeatDataSends = {300};
    unit.SetFaults(faults);
    ASSERT_EQ(host.protocol.ReadUnitFile("C:LOSSY.DAT"), 0);
    Run();
    ASSERT_TRUE(OnlyEnding().complete);
    // Equality also shows that a repeated part is not appended twice and that a resent one lands
    // in its proper place.
    EXPECT_EQ(OnlyEnding().data, content);

    host.endings.clear();
    ASSERT_EQ(host.protocol.WriteUnitFile("C:COPY.DAT", 0, false, content.data(), content.size(), 0, 0, -1), 0);
    Run();
    ASSERT_TRUE(OnlyEnding().complete);
    EXPECT_EQ(store->Get("C:COPY.DAT"), content);
}

TEST_F(FileTransferRoundTripTest, RejectedPartIsResent)
{
    const Message content = Bytes(498 * 6);
    unitsim::FileServerFaults faults;
    faults.rejectDataReceived = {1, 4};
    unit.SetFaults(faults);
    ASSERT_EQ(host.protocol.WriteUnitFile("C:REJ.DAT", 0, false, content.data(), content.size(), 0, 0, -1), 0);
    Run();
    ASSERT_TRUE(OnlyEnding().complete);
    EXPECT_EQ(store->Get("C:REJ.DAT"), content);
    // One reject for each listed part: the resent parts were accepted.
    EXPECT_EQ(unit.Stats().rejectsSent, 2);
}

TEST_F(FileTransferRoundTripTest, FailuresEndWithTheirCodes)
{
    struct Case {
        const char* what;
        std::function<void(unitsim::FileServerFaults&)> fault;
        bool write;
        int result;
        // Upper bound in simulated milliseconds, counted from the start of the transfer to its
        // ending.
        std::uint64_t within;
    };
    const Case cases[] = {
        {"silence", [](auto& f) { f.silent = true; }, false, kFtpTimer2Expired, 5050},
        {"no answer to finish", [](auto& f) { f.ignoreFinish = true; }, true, kFtpN1Expired, 3100},
        {"refused open", [](auto& f) { f.refuseOpenResult = 8; }, false, 8, 50},
        {"refused open with pointer",
         [](auto& f) {
             // The same refusal as in the case before, but with a pointer the transfer ends with
             // kFtpCannotOpenFile instead of the unit's own 8.
             f.refuseOpenResult = 8;
             f.refuseWithPointer = true;
         },
         false, kFtpCannotOpenFile, 50},
        {"bad crc", [](auto& f) { f.badFinishCrc = true; }, false, kFtpCrcCheckError, 1000},
        {"close error", [](auto& f) { f.readCloseResult = 3; }, false, 3, 1000},
        {"write refused at finish", [](auto& f) { f.finishResponseResult = 9; }, true, 9, 1000},
        {"abort from the unit",
         [](auto& f) {
             f.abortAfterParts = 2;
             f.abortReason = 3;
         },
         false, 3, 1000},
    };
    const Message content = Bytes(2000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.endings.clear();
        // Host, unit and store live on through all cases, so the files are put back to the same
        // state before each one.
        store->Put("C:SRC.DAT", content);
        store->Erase("C:DST.DAT");
        unitsim::FileServerFaults faults;
        c.fault(faults);
        unit.SetFaults(faults);
        const std::uint64_t begin = host.now;
        if (c.write)
            ASSERT_EQ(host.protocol.WriteUnitFile("C:DST.DAT", 0, false, content.data(), content.size(), 0, 0, -1), 0);
        else
            ASSERT_EQ(host.protocol.ReadUnitFile("C:SRC.DAT"), 0);
        // The 200 ms on top let a late ending still be recorded, so it fails on its time below and
        // not as a missing ending.
        Run(c.within + 200);
        ASSERT_EQ(host.endings.size(), 1u);
        EXPECT_FALSE(host.endings[0].complete);
        EXPECT_EQ(host.endings[0].result, c.result);
        EXPECT_LE(host.now - begin, c.within);
        // A name left behind would make AddTransferName return false when a later case uses the
        // same file.
        EXPECT_TRUE(host.names.empty());
        if (c.write && c.result == 9) {
            EXPECT_GT(unit.Stats().closesReceived, 0); // closed although it failed
        }
    }
}

TEST_F(FileTransferRoundTripTest, EraseRemovesTheFile)
{
    store->Put("A:OLD.CFG", Bytes(10));
    ASSERT_EQ(host.protocol.EraseUnitFile("A:OLD.CFG"), 0);
    Run();
    ASSERT_TRUE(OnlyEnding().complete);
    EXPECT_FALSE(store->Exists("A:OLD.CFG"));
    // The whole list is compared: the erase took exactly one open, in mode 8.
    EXPECT_EQ(unit.Stats().openModes, (std::vector<std::uint8_t>{8}));
}

} // namespace
} // namespace unittest
