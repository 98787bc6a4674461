// The PC side of the unit file transfer against a scripted unit on a
// hand-stepped clock: message bytes, windows, resends, time-outs and endings.
#include "file_transfer_test_support.h"

#include "unit/unit_file_names.h"

#include <gtest/gtest.h>

namespace unittest {
namespace {

// Plays the unit's part against the PC side of the transfer protocol. A test starts a read, write
// or erase on host.protocol, feeds in answers with host.Receive and compares what TakeSent
// returns, byte for byte. The unit's open response names the file and gives a pointer, here 7, and
// the messages after it carry that pointer instead of the name. Time passes through host.Advance,
// so resends and time-outs can be checked to the millisecond. How a transfer ended is read from
// host.endings.
constexpr std::uint8_t kPointer = 7;

// The layout is type, pointer, result, name and a closing zero. The name has to match the opened
// one exactly, because the PC learns the pointer from this message and can find the transfer by
// name alone.
Message OpenResponse(std::uint8_t pointer, std::uint8_t result, const std::string& name)
{
    Message m{ftp_message::kOpenResponse, pointer, result};
    // Room for all of it first: GCC 12 (-O2) takes growth from a short list for an overflow.
    m.reserve(3 + name.size() + 1);
    m.insert(m.end(), name.begin(), name.end());
    m.push_back(0);
    return m;
}

// The part number is a single byte, so it starts again at 0 after 255. The range from `from` over
// `count` bytes must lie inside the content, as nothing here checks it.
Message DataPart(std::uint8_t number, const Message& content, std::size_t from, std::size_t count)
{
    Message m{ftp_message::kData, kPointer, number};
    m.reserve(3 + count);
    m.insert(m.end(), content.begin() + static_cast<long>(from), content.begin() + static_cast<long>(from + count));
    return m;
}

// The checksum goes high byte first: 0x1234 is sent as 0x12, 0x34.
Message Finish(std::uint16_t crc)
{
    return {ftp_message::kFinish, kPointer, static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)};
}

class FileTransferProtocolTest : public ::testing::Test {
protected:
    // The fixture is built anew for each test, so no transfer, timer or ending is left over from
    // the test before.
    RecordingHost host;

    // Opens a read of `name` and answers it with kPointer.
    void OpenRead(const std::string& name)
    {
        // A failed ASSERT leaves this helper and not the test that called it, so the test runs on
        // and can report further failures after it.
        ASSERT_EQ(host.protocol.ReadUnitFile(name), 0);
        host.Receive(OpenResponse(kPointer, 0, name));
        const auto sent = host.TakeSent();
        // The PC answers a good open response with this enable message, for reads and writes
        // alike. Taking the messages here leaves the test with an empty list.
        ASSERT_EQ(sent.back(), (Message{ftp_message::kDataTransferEnable, kPointer}));
    }
    // Sends `content` as the unit would, one part after the other.
    void SendAll(const Message& content)
    {
        std::uint8_t number = 0;
        for (std::size_t at = 0; at < content.size(); at += kFtpMaxPartSize, ++number)
            host.Receive(DataPart(number, content, at, std::min(kFtpMaxPartSize, content.size() - at)));
    }
    // Acknowledges every part the PC sends until it sends FINISH; returns that FINISH.
    Message AcknowledgeUntilFinish(Message& received)
    {
        // Each acknowledge lets the PC send more, so the loop works batch by batch. It returns an
        // empty message when nothing was sent or the guard runs out, so a caller sees a stalled
        // transfer as a missing FINISH.
        for (int guard = 0; guard < 100000; ++guard) {
            auto sent = host.TakeSent();
            if (sent.empty())
                return {};
            for (const auto& m : sent) {
                if (m[0] == ftp_message::kFinish)
                    return m;
                if (m[0] == ftp_message::kData) {
                    // The content starts behind the three bytes of type, pointer and number.
                    received.insert(received.end(), m.begin() + 3, m.end());
                    // This may put new messages into host.sent. The loop runs over the batch
                    // already taken, so it is not disturbed, and the new ones come with the next
                    // TakeSent.
                    host.Receive({ftp_message::kDataAccept, kPointer, m[2]});
                }
            }
        }
        return {};
    }
};

TEST_F(FileTransferProtocolTest, OpenCarriesModeNameAndDateOnlyWhenGiven)
{
    ASSERT_EQ(host.protocol.ReadUnitFile("R:FILESYS.FSI"), 0);
    const Message data{1, 2, 3};
    // Date and time are packed one value per byte, so (31 << 16) | (12 << 8) | 26 goes out as 31,
    // 12, 26. The 0x20 passed in appears as 0x22 in the mode byte. The read before it ends with
    // the zero after the name.
    ASSERT_EQ(host.protocol.WriteUnitFile("K:PCB.PCB", 0x20, false, data.data(), data.size(),
                                          (31 << 16) | (12 << 8) | 26, (23 << 16) | (59 << 8) | 58, -1),
              0);
    const auto sent = host.TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (Message{1, 1, 'R', ':', 'F', 'I', 'L', 'E', 'S', 'Y', 'S', '.', 'F', 'S', 'I', 0}));
    EXPECT_EQ(sent[1], (Message{1, 0x22, 'K', ':', 'P', 'C', 'B', '.', 'P', 'C', 'B', 0, 31, 12, 26, 23, 59, 58}));
    EXPECT_EQ(host.timers.at(4097), 5000u);
    // The second transfer's id lies two above the first's. The id between belongs to the same
    // scheme: the write test below finds 4096 running with 1000 ms for the first transfer.
    EXPECT_EQ(host.timers.at(4099), 5000u);
}

TEST_F(FileTransferProtocolTest, ReadStoresPartsInOrderAndCompletesAfterCheckedFinish)
{
    // With at most 498 bytes in a part, 700 bytes make one full part and one of 202.
    const Message content = Bytes(700);
    OpenRead("A:PRESET1.CFG");
    host.Receive(DataPart(0, content, 0, 498));
    host.Receive(DataPart(0, content, 0, 498));   // repetition: acknowledged again, not stored
    host.Receive(DataPart(2, content, 498, 202)); // gap: no answer
    host.Receive(DataPart(1, content, 498, 202));
    EXPECT_EQ(host.TakeSent(), (std::vector<Message>{{5, kPointer, 0}, {5, kPointer, 0}, {5, kPointer, 1}}));
    // The checksum covers the whole content once, so it matches only if the repeated part was not
    // stored a second time.
    host.Receive(Finish(FtpCrc16(content.data(), content.size())));
    EXPECT_EQ(host.TakeSent(), (std::vector<Message>{{8, kPointer, 0}}));
    // A finish repeated (its response got lost) checks the same data again.
    host.Receive(Finish(FtpCrc16(content.data(), content.size())));
    EXPECT_EQ(host.TakeSent(), (std::vector<Message>{{8, kPointer, 0}}));
    // A read is not over with a good checksum; it ends when the unit closes.
    EXPECT_TRUE(host.endings.empty());
    host.Receive({ftp_message::kClose, kPointer, 0});
    ASSERT_EQ(host.endings.size(), 1u);
    EXPECT_TRUE(host.endings[0].complete);
    EXPECT_EQ(host.endings[0].data, content);
    EXPECT_TRUE(host.timers.empty());
    EXPECT_EQ(host.protocol.GetManager().GetTransferCount(), 0);
    // Progress: bytes received after each new part, then the finishes.
    EXPECT_EQ(host.progress, (std::vector<std::tuple<std::uint32_t, int, long>>{
                                 {0x9C3F, 1, 498}, {0x9C3F, 1, 700}, {0x9CB6, 1, 0}, {0x9CB6, 1, 0}}));
}

TEST_F(FileTransferProtocolTest, ReadWithBadCrcOrFailedCloseEndsAsFailure)
{
    struct Case {
        bool badCrc;
        std::uint8_t closeResult;
        int expected;
    };
    for (const Case c : {Case{true, 0, kFtpCrcCheckError}, Case{false, 3, 3}}) {
        // A host of its own for each case keeps the endings and names of one from counting in the
        // other.
        RecordingHost fresh;
        const Message content = Bytes(100);
        ASSERT_EQ(fresh.protocol.ReadUnitFile("H:PCB.PCB"), 0);
        fresh.Receive(OpenResponse(kPointer, 0, "H:PCB.PCB"));
        fresh.Receive(DataPart(0, content, 0, 100));
        const std::uint16_t crc = FtpCrc16(content.data(), content.size());
        // Flipping the lowest bit is enough for a mismatch. The PC then answers with result 4, and
        // the transfer fails with kFtpCrcCheckError although the unit's close reports 0. In the
        // other case the checksum is right and the 3 of the close becomes the result.
        fresh.Receive(Finish(c.badCrc ? static_cast<std::uint16_t>(crc ^ 1) : crc));
        EXPECT_EQ(fresh.sent.back(), (Message{8, kPointer, static_cast<std::uint8_t>(c.badCrc ? 4 : 0)}));
        fresh.Receive({ftp_message::kClose, kPointer, c.closeResult});
        ASSERT_EQ(fresh.endings.size(), 1u);
        EXPECT_FALSE(fresh.endings[0].complete);
        EXPECT_EQ(fresh.endings[0].result, c.expected);
        EXPECT_TRUE(fresh.names.empty());
    }
}

TEST_F(FileTransferProtocolTest, ReadAcrossThePartNumberWrapTreatsOldNumbersAsRepetitions)
{
    // 260 parts use the numbers 0 to 255 and then 0 to 3, which just passes the wrap. Parts of 10
    // bytes are accepted too; a part need not be full.
    const Message content = Bytes(260 * 10);
    OpenRead("C:BIG.DAT");
    for (int i = 0; i < 260; ++i)
        host.Receive(DataPart(static_cast<std::uint8_t>(i), content, static_cast<std::size_t>(i) * 10, 10));
    host.TakeSent();
    // Part 255 again after 0..3 of the next round (its acknowledge was lost):
    // acknowledged with the last number, not taken as a gap.
    host.Receive(DataPart(255, content, 0, 10));
    EXPECT_EQ(host.TakeSent(), (std::vector<Message>{{5, kPointer, 3}}));
    // The next number due is 4. Number 9 is five ahead of it and 255 is five behind when counted
    // round the wrap, so a plain comparison of the two numbers would take 255 for a gap.
    host.Receive(DataPart(9, content, 0, 10)); // ahead: a gap, no answer
    EXPECT_TRUE(host.TakeSent().empty());
    host.Receive(Finish(FtpCrc16(content.data(), content.size())));
    host.Receive({ftp_message::kClose, kPointer, 0});
    ASSERT_EQ(host.endings.size(), 1u);
    EXPECT_EQ(host.endings[0].data, content);
}

TEST_F(FileTransferProtocolTest, WriteSendsWindowOfThreeAndCompletesOnFinishResponse)
{
    // Four full parts and one of a single byte, so the last part is a short one.
    const Message content = Bytes(498 * 4 + 1);
    ASSERT_EQ(host.protocol.WriteUnitFile("A:PRESET2.CFG", 0, false, content.data(), content.size(), 0, 0, -1), 0);
    host.Receive(OpenResponse(kPointer, 0, "A:PRESET2.CFG"));
    // Copied and not taken, because AcknowledgeUntilFinish below still has to find parts 0 to 2 in
    // the host's list.
    const auto sent = host.sent;
    ASSERT_EQ(sent.size(), 5u); // open, enable, parts 0..2
    EXPECT_EQ(sent[1], (Message{3, kPointer}));
    for (std::uint8_t n = 0; n < 3; ++n) {
        EXPECT_EQ(sent[2 + n].size(), 3 + kFtpMaxPartSize);
        EXPECT_EQ(sent[2 + n][2], n);
    }
    EXPECT_EQ(host.timers.at(4096), 1000u);
    Message received;
    const Message finish = AcknowledgeUntilFinish(received);
    EXPECT_EQ(received, content);
    const std::uint16_t crc = FtpCrc16(content.data(), content.size());
    EXPECT_EQ(finish, (Message{7, kPointer, static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)}));
    host.Receive({ftp_message::kFinishResponse, kPointer, 0});
    // In a write the PC sends the close, once the unit has answered the FINISH. In a read the
    // close comes from the unit.
    EXPECT_EQ(host.TakeSent(), (std::vector<Message>{{9, kPointer, 0}}));
    ASSERT_EQ(host.endings.size(), 1u);
    EXPECT_TRUE(host.endings[0].complete);
    // Five parts: the percentage reaches 100 only with the last one.
    std::vector<long> percents;
    for (const auto& [message, wParam, lParam] : host.progress)
        if (wParam == 2)
            percents.push_back(lParam);
    // Each of the five parts adds 20, whatever its size; the last one holds a single byte.
    EXPECT_EQ(percents, (std::vector<long>{20, 40, 60, 80, 100}));
}

TEST_F(FileTransferProtocolTest, WriteRefusedAtFinishIsClosedButFails)
{
    const Message content = Bytes(10);
    ASSERT_EQ(host.protocol.WriteUnitFile("A:PRESET2.CFG", 0, false, content.data(), content.size(), 0, 0, -1), 0);
    host.Receive(OpenResponse(kPointer, 0, "A:PRESET2.CFG"));
    Message received;
    ASSERT_FALSE(AcknowledgeUntilFinish(received).empty());
    host.Receive({ftp_message::kFinishResponse, kPointer, 9});
    // The PC closes with result 0 even though the unit refused the data. The refusal, 9, shows in
    // the ending and in the last progress report.
    EXPECT_EQ(host.TakeSent(), (std::vector<Message>{{9, kPointer, 0}}));
    ASSERT_EQ(host.endings.size(), 1u);
    EXPECT_FALSE(host.endings[0].complete);
    EXPECT_EQ(host.endings[0].result, 9);
    EXPECT_EQ(std::get<2>(host.progress.back()), 9);
}

TEST_F(FileTransferProtocolTest, EmptyWriteFinishesRightAfterEnable)
{
    // A null pointer is accepted together with length 0.
    ASSERT_EQ(host.protocol.WriteUnitFile("C:EMPTY.TXT", 0, false, nullptr, 0, 0, 0, -1), 0);
    host.Receive(OpenResponse(kPointer, 0, "C:EMPTY.TXT"));
    auto sent = host.TakeSent();
    ASSERT_EQ(sent.size(), 3u);
    // There is no part to wait for, so FINISH follows the enable at once, with 0 as the checksum
    // of no bytes.
    EXPECT_EQ(sent[2], (Message{7, kPointer, 0, 0}));
    host.Receive({ftp_message::kFinishResponse, kPointer, 0});
    ASSERT_EQ(host.endings.size(), 1u);
    EXPECT_TRUE(host.endings[0].complete);
}

TEST_F(FileTransferProtocolTest, LostAcknowledgeResendsFromFirstUnacknowledgedAfterOneSecond)
{
    const Message content = Bytes(498 * 3);
    ASSERT_EQ(host.protocol.WriteUnitFile("C:F.DAT", 0, false, content.data(), content.size(), 0, 0, -1), 0);
    host.Receive(OpenResponse(kPointer, 0, "C:F.DAT"));
    host.TakeSent();
    // The file has just three parts, so this acknowledge brings nothing new to send and leaves 1
    // and 2 open.
    host.Receive({ftp_message::kDataAccept, kPointer, 0}); // 1 and 2 are lost
    host.Advance(999);
    EXPECT_TRUE(host.TakeSent().empty());
    // The wait is exactly 1000 ms: nothing goes out at 999, and the next millisecond brings both
    // open parts again.
    host.Advance(1);
    auto sent = host.TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0][2], 1);
    EXPECT_EQ(sent[1][2], 2);
    EXPECT_TRUE(std::equal(sent[0].begin() + 3, sent[0].end(), content.begin() + 498));
}

TEST_F(FileTransferProtocolTest, RejectResendsExactlyThatPartAndWaitsForIt)
{
    const Message content = Bytes(498 * 5);
    ASSERT_EQ(host.protocol.WriteUnitFile("C:F.DAT", 0, false, content.data(), content.size(), 0, 0, -1), 0);
    host.Receive(OpenResponse(kPointer, 0, "C:F.DAT"));
    host.TakeSent();
    host.Receive({ftp_message::kDataReject, kPointer, 1});
    auto sent = host.TakeSent();
    // Parts 0 and 2 are also unacknowledged, yet the reject brings back part 1 alone and no new
    // part.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][2], 1);
    EXPECT_TRUE(std::equal(sent[0].begin() + 3, sent[0].end(), content.begin() + 498));
    // Accepting part 1 covers part 0 as well, which was never acknowledged by itself. The window
    // then holds 2, 3 and 4, so part 2 goes out a second time.
    host.Receive({ftp_message::kDataAccept, kPointer, 1});
    sent = host.TakeSent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0][2], 2);
    EXPECT_EQ(sent[2][2], 4);
}

TEST_F(FileTransferProtocolTest, AcknowledgeAtTheWrapFreesTheLastThreeNumbers)
{
    const Message content = Bytes(498 * 300);
    ASSERT_EQ(host.protocol.WriteUnitFile("C:F.DAT", 0, false, content.data(), content.size(), 0, 0, -1), 0);
    host.Receive(OpenResponse(kPointer, 0, "C:F.DAT"));
    // Acknowledge only every third part, so each acknowledge frees three.
    int sentParts = 0;
    // Three parts a round pass 257 after 86 rounds, at 258, so the numbers have wrapped by then.
    // The 300 parts of the file keep it from ending earlier.
    for (int guard = 0; guard < 1000 && sentParts < 257; ++guard) {
        for (const auto& m : host.TakeSent())
            if (m[0] == ftp_message::kData)
                ++sentParts;
        // The transfer is fetched again in each round, since the call before it may have changed
        // the manager's list.
        const CFileTransfer* transfer = host.protocol.GetManager().GetTransfer(0);
        host.Receive({ftp_message::kDataAccept, kPointer, transfer->GetLastSent()});
    }
    const CFileTransfer* transfer = host.protocol.GetManager().GetTransfer(0);
    ASSERT_NE(transfer, nullptr);
    EXPECT_LE(transfer->GetPartCount(), 3u);
    // The count of acknowledged parts goes on past 255, unlike the one-byte part numbers.
    EXPECT_GE(transfer->GetAcknowledgedParts(), 256);
}

TEST_F(FileTransferProtocolTest, SilenceAbortsWithFiveAfterFiveSeconds)
{
    ASSERT_EQ(host.protocol.ReadUnitFile("R:INFOBASE.INF"), 0);
    host.Receive(OpenResponse(kPointer, 0, "R:INFOBASE.INF"));
    host.TakeSent();
    host.Advance(4999);
    EXPECT_TRUE(host.endings.empty());
    // The limit is exactly 5000 ms after the last message from the unit. The PC then sends an
    // abort with 5, ends the transfer and removes its timers.
    host.Advance(1);
    EXPECT_EQ(host.TakeSent(), (std::vector<Message>{{10, kPointer, 5}}));
    ASSERT_EQ(host.endings.size(), 1u);
    EXPECT_EQ(host.endings[0].result, kFtpTimer2Expired);
    EXPECT_EQ(host.silent, 1);
    EXPECT_TRUE(host.timers.empty());
}

TEST_F(FileTransferProtocolTest, UnansweredFinishAbortsWithSixAfterThreeSends)
{
    const Message content = Bytes(10);
    ASSERT_EQ(host.protocol.WriteUnitFile("C:F.DAT", 0, false, content.data(), content.size(), 0, 0, -1), 0);
    host.Receive(OpenResponse(kPointer, 0, "C:F.DAT"));
    host.TakeSent();
    // With its one part accepted, the PC sends the first FINISH now; the next two follow at 1000
    // and 2000 ms.
    host.Receive({ftp_message::kDataAccept, kPointer, 0});
    host.Advance(2000);
    auto sent = host.TakeSent();
    ASSERT_EQ(sent.size(), 3u);
    for (const auto& m : sent)
        EXPECT_EQ(m[0], ftp_message::kFinish);
    EXPECT_TRUE(host.endings.empty());
    // The third FINISH gets its full second too. The abort with 6 comes at 3000 ms, before the
    // 5000 ms of silence that would end it with 5.
    host.Advance(1000);
    EXPECT_EQ(host.TakeSent(), (std::vector<Message>{{10, kPointer, 6}}));
    ASSERT_EQ(host.endings.size(), 1u);
    EXPECT_EQ(host.endings[0].result, kFtpN1Expired);
}

TEST_F(FileTransferProtocolTest, RefusedOpenEndsWithTheUnitsResultOrTwo)
{
    ASSERT_EQ(host.protocol.ReadUnitFile("A:GONE.CFG"), 0);
    host.Receive(OpenResponse(0, 8, "A:GONE.CFG"));
    ASSERT_EQ(host.protocol.ReadUnitFile("A:GONE.CFG"), 0); // the name is free again
    host.Receive(OpenResponse(5, 2, "A:GONE.CFG"));
    ASSERT_EQ(host.endings.size(), 2u);
    EXPECT_EQ(host.endings[0].result, 8);
    EXPECT_EQ(host.endings[1].result, kFtpCannotOpenFile);
    // This open was refused but came with pointer 5, so the PC still closes that pointer.
    EXPECT_EQ(host.sent.back(), (Message{9, 5, 0}));
    EXPECT_TRUE(host.timers.empty());
}

TEST_F(FileTransferProtocolTest, EraseIsOpenWithModeEightAndClose)
{
    ASSERT_EQ(host.protocol.EraseUnitFile("A:OLD.CFG"), 0);
    // An erase moves no data: a good open response leads straight to the close, without an enable,
    // and completes the transfer.
    host.Receive(OpenResponse(kPointer, 0, "A:OLD.CFG"));
    EXPECT_EQ(host.TakeSent(),
              (std::vector<Message>{{1, 8, 'A', ':', 'O', 'L', 'D', '.', 'C', 'F', 'G', 0}, {9, kPointer, 0}}));
    ASSERT_EQ(host.endings.size(), 1u);
    EXPECT_TRUE(host.endings[0].complete);
}

TEST_F(FileTransferProtocolTest, AnswersForNoTransferAreIgnored)
{
    ASSERT_EQ(host.protocol.ReadUnitFile("A:X.CFG"), 0);
    host.TakeSent();
    host.Receive(OpenResponse(kPointer, 0, "a:x.cfg")); // names compare exactly
    host.Receive({ftp_message::kClose, kPointer, 0});   // unknown pointer
    host.Receive({ftp_message::kData, kPointer});       // too short
    EXPECT_TRUE(host.TakeSent().empty());
    EXPECT_TRUE(host.endings.empty());
    const CKplTelegram enable = MakeFileTelegram({ftp_message::kDataTransferEnable, kPointer});
    // The open was never answered, so no transfer holds this pointer. The false tells the caller
    // that the telegram was not taken.
    EXPECT_FALSE(host.protocol.OnFileTransferTelegram(enable));
    // 4095 lies just below the first timer id, and 4100 belongs to neither of the first two
    // transfers, so no timer matches.
    EXPECT_FALSE(host.protocol.OnFileTransferTimer(4095));
    EXPECT_FALSE(host.protocol.OnFileTransferTimer(4100));
}

TEST_F(FileTransferProtocolTest, AbortFromTheUnitOrTheUser)
{
    OpenRead("A:X.CFG");
    // The third byte is the unit's reason and becomes the result unchanged.
    host.Receive({ftp_message::kAbort, kPointer, 3});
    ASSERT_EQ(host.endings.size(), 1u);
    EXPECT_EQ(host.endings[0].result, 3);
    // The same file and the same pointer can be used again, because the abort has released both.
    OpenRead("A:X.CFG");
    EXPECT_EQ(host.protocol.AbortTransferOfFile("A:X.CFG"), 0);
    // An abort by the user is also told to the unit, with reason 13.
    EXPECT_EQ(host.sent.back(), (Message{10, kPointer, 13}));
    EXPECT_EQ(host.endings.back().result, kFtpAbortedByUser);
    // The transfer is gone after the first abort, so a second one finds no file of that name.
    EXPECT_EQ(host.protocol.AbortTransferOfFile("A:X.CFG"), kUnitFileNotFound);
}

} // namespace
} // namespace unittest
