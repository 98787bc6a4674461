// The file-transfer manager: slots, queue, timer ids, write modes and aborts.
#include "file_transfer_test_support.h"

#include "unit/ftp_file.h"
#include "unit/unit_file_names.h"

#include <gtest/gtest.h>

namespace unittest {
namespace {

std::vector<std::uint8_t> OpenModes(const std::vector<Message>& sent)
{
    std::vector<std::uint8_t> modes;
    for (const auto& m : sent)
        if (m[0] == ftp_message::kOpen)
            modes.push_back(m[1]);
    return modes;
}

TEST(FtpManagerTest, FourReadsRunThreeAndQueueTheFourth)
{
    RecordingHost host;
    CFtpManager& manager = host.protocol.GetManager();
    for (const char* name : {"A:ONE.CFG", "A:TWO.CFG", "A:THREE.CFG", "A:FOUR.CFG"})
        ASSERT_EQ(host.protocol.ReadUnitFile(name), 0);
    EXPECT_EQ(OpenModes(host.TakeSent()).size(), 3u);
    EXPECT_EQ(manager.GetRunningSlots(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(manager.GetTransferCount(), 4);
    EXPECT_EQ(manager.GetTransfer(1)->GetTimer1(), 4098);
    EXPECT_EQ(manager.GetTransfer(1)->GetTimer2(), 4099);
    // Names in transfer are not written or erased meanwhile.
    const Message data{1};
    EXPECT_EQ(manager.AddTransfer("A:TWO.CFG", 2, 0, data.data(), data.size()), kUnitFileNameExists);
    EXPECT_EQ(manager.AddTransfer("A:FOUR.CFG", 8), kUnitFileNameExists);
    EXPECT_TRUE(host.TakeSent().empty());

    EXPECT_EQ(manager.RemoveTransfer(1), 0);
    EXPECT_EQ(manager.RemoveTransfer(7), -1);
    EXPECT_EQ(manager.FindByName("A:FOUR.CFG"), 1);
    EXPECT_EQ(manager.GetTransfer(1)->GetTimer1(), 4102);
    EXPECT_EQ(host.TakeSent().size(), 1u);
}

// A read asked while its file is being read wants the file as it is now, not as
// the running read took it when it opened: it follows that read, once however
// often it is asked, and the transfers queued behind it do not wait for it.
TEST(FtpManagerTest, AReadOfANameBeingReadFollowsIt)
{
    RecordingHost host;
    CFtpManager& manager = host.protocol.GetManager();
    const std::string base = "R:CFGBASE.CFS";
    ASSERT_EQ(host.protocol.ReadUnitFile(base), 0);
    ASSERT_EQ(host.protocol.ReadUnitFile("A:ONE.CFG"), 0);
    host.TakeSent();

    EXPECT_EQ(host.protocol.ReadUnitFile(base), 0);
    EXPECT_EQ(host.protocol.ReadUnitFile(base), 0);
    EXPECT_EQ(manager.GetTransferCount(), 3);
    EXPECT_TRUE(manager.IsQueued(base));
    EXPECT_EQ(manager.AddTransfer(base, 8), kUnitFileNameExists);
    // The free slot goes to a read asked later, not to a second read of the running name.
    ASSERT_EQ(host.protocol.ReadUnitFile("A:TWO.CFG"), 0);
    EXPECT_EQ(OpenModes(host.TakeSent()), (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(manager.FindByName("A:TWO.CFG"), 2);

    // The running read ends, its owner having let the name go: the follower
    // opens in its slot and holds the name again.
    host.names.erase(base);
    ASSERT_EQ(manager.RemoveTransfer(0), 0);
    EXPECT_EQ(OpenModes(host.TakeSent()), (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(manager.FindByName(base), 0);
    EXPECT_FALSE(manager.IsQueued(base));
    EXPECT_EQ(host.names.count(base), 1u);
    EXPECT_EQ(manager.GetTransferCount(), 3);
}

TEST(FtpManagerTest, WriteInModeTwoHoldsTheQueueModeThreeDoesNot)
{
    const Message data = Bytes(100000);
    struct Case {
        const char* name;
        bool checkSpace;
        long freeSectors;
        std::uint8_t mode;
    };
    const Case cases[] = {
        {"C:BIG.DAT", true, 2, 3},                                                          // 100000 / 65536 = 1 < 2
        {"C:BIG.DAT", true, 1, 2},  {"C:BIG.DAT", false, 9, 2}, {"A:BIG.CFG", true, 11, 3}, // 100000 / 9600 = 10 < 11
        {"A:BIG.CFG", true, 10, 2}, {"K:BIG.DAT", true, 99, 2}, {"C:BIG.DAT", true, -1, 2}, // drive not in the listing
    };
    for (const Case& c : cases) {
        RecordingHost host;
        ASSERT_EQ(host.protocol.WriteUnitFile(c.name, 0, c.checkSpace, data.data(), data.size(), 0, 0, c.freeSectors),
                  0);
        ASSERT_EQ(host.protocol.ReadUnitFile("R:FILESYS.FSI"), 0);
        const auto modes = OpenModes(host.TakeSent());
        ASSERT_FALSE(modes.empty());
        EXPECT_EQ(modes[0], c.mode) << c.name << " " << c.freeSectors;
        // Only a mode-3 write lets the read start beside it.
        EXPECT_EQ(modes.size(), c.mode == 3 ? 2u : 1u) << c.name;
    }
}

TEST(FtpManagerTest, AHoldIsCheckedOnlyBeforeTheQueueIsFilled)
{
    RecordingHost host;
    CFtpManager& manager = host.protocol.GetManager();
    const Message data{1, 2, 3};
    // A running mode-2 write holds the queue: write, read, read wait behind it.
    ASSERT_EQ(manager.AddTransfer("C:FIRST.DAT", 2, 0, data.data(), data.size()), 0);
    ASSERT_EQ(manager.AddTransfer("C:SECOND.DAT", 2, 0, data.data(), data.size()), 0);
    ASSERT_EQ(host.protocol.ReadUnitFile("A:ONE.CFG"), 0);
    ASSERT_EQ(host.protocol.ReadUnitFile("A:TWO.CFG"), 0);
    EXPECT_EQ(OpenModes(host.TakeSent()), (std::vector<std::uint8_t>{2}));

    // Once it is removed the queue fills every free slot, the write included.
    ASSERT_EQ(manager.RemoveTransfer(0), 0);
    EXPECT_EQ(OpenModes(host.TakeSent()), (std::vector<std::uint8_t>{2, 1, 1}));
    EXPECT_EQ(manager.GetRunningSlots(), (std::vector<int>{0, 1, 2}));
}

TEST(FtpManagerTest, ModesAttributesAndMissingData)
{
    RecordingHost host;
    CFtpManager& manager = host.protocol.GetManager();
    const Message data{1};
    EXPECT_EQ(manager.AddTransfer("C:A.DAT", 5), kUnitInvalidParameter);
    EXPECT_EQ(manager.AddTransfer("C:B.DAT", 2, 0, nullptr, 10), kUnitInvalidParameter);
    EXPECT_TRUE(host.names.empty());
    EXPECT_EQ(manager.AddTransfer("C:C.DAT", 3, 0x30, data.data(), 1), 0); // two attributes: plain write
    EXPECT_EQ(manager.AddTransfer("C:D.DAT", 3, 0x40, data.data(), 1), 0);
    EXPECT_EQ(manager.AddTransfer("C:E.DAT", 4, 0, data.data(), 1), 0);
    EXPECT_EQ(OpenModes(host.TakeSent()), (std::vector<std::uint8_t>{2}));
    manager.RemoveTransfer(0);
    EXPECT_EQ(OpenModes(host.TakeSent()), (std::vector<std::uint8_t>{0x43, 4}));
}

TEST(FtpManagerTest, TimerIdsWrapAfter2048Transfers)
{
    RecordingHost host;
    CFtpManager& manager = host.protocol.GetManager();
    for (int i = 0; i < 2048; ++i) {
        ASSERT_EQ(host.protocol.ReadUnitFile("A:X.CFG"), 0);
        ASSERT_EQ(manager.GetTransfer(0)->GetTimer1(), 4096 + 2 * i);
        manager.RemoveTransfer(0);
        host.names.clear();
    }
    ASSERT_EQ(host.protocol.ReadUnitFile("A:X.CFG"), 0);
    EXPECT_EQ(manager.GetTransfer(0)->GetTimer1(), 4096);
    EXPECT_TRUE(host.protocol.OnFileTransferTimer(4097));
}

TEST(FtpManagerTest, AbortingAQueuedFileEndsItWithThirteen)
{
    RecordingHost host;
    for (const char* name : {"A:1.CFG", "A:2.CFG", "A:3.CFG", "A:4.CFG"})
        ASSERT_EQ(host.protocol.ReadUnitFile(name), 0);
    host.TakeSent();
    EXPECT_EQ(host.protocol.AbortTransferOfFile("A:4.CFG"), 0);
    ASSERT_EQ(host.endings.size(), 1u);
    EXPECT_EQ(host.endings[0].id, 255);
    EXPECT_EQ(host.endings[0].result, kFtpAbortedByUser);
    EXPECT_FALSE(host.protocol.GetManager().IsFileInTransfer("A:4.CFG"));
    EXPECT_TRUE(host.TakeSent().empty()); // a queued file has no pointer: nothing to tell the unit
    EXPECT_EQ(host.protocol.AbortTransferOfFile("A:5.CFG"), kUnitFileNotFound);
}

TEST(FtpManagerTest, AbortAllEndsEverythingAndStartsNothing)
{
    RecordingHost host;
    for (const char* name : {"A:1.CFG", "A:2.CFG", "A:3.CFG", "A:4.CFG", "A:5.CFG"})
        ASSERT_EQ(host.protocol.ReadUnitFile(name), 0);
    host.TakeSent();
    host.protocol.AbortAll(kFtpSystemNotResponding);
    EXPECT_TRUE(host.TakeSent().empty());
    ASSERT_EQ(host.endings.size(), 5u);
    for (const auto& ending : host.endings)
        EXPECT_EQ(ending.result, kFtpSystemNotResponding);
    EXPECT_EQ(host.protocol.GetManager().GetTransferCount(), 0);
    EXPECT_TRUE(host.timers.empty());
    EXPECT_TRUE(host.names.empty());
    // Slots are free again.
    ASSERT_EQ(host.protocol.ReadUnitFile("A:1.CFG"), 0);
    EXPECT_EQ(host.protocol.GetManager().GetRunningSlots(), (std::vector<int>{0}));
}

TEST(FtpFileTest, SplitsTheUnitFileName)
{
    CFtpFile file;
    EXPECT_EQ(file.SetFileName("A:PRESET1.CFG"), 0);
    EXPECT_EQ(file.GetDrive(), "A");
    EXPECT_EQ(file.GetName(), "PRESET1");
    EXPECT_EQ(file.GetExtension(), "CFG");
    EXPECT_EQ(file.SetFileName("NOCOLON"), kUnitPathSyntax);
    EXPECT_EQ(file.GetFileName(), "NOCOLON");
    EXPECT_TRUE(file.GetDrive().empty());
}

} // namespace
} // namespace unittest
