// Transfers released inside a handler: a host that releases a finished
// transfer itself and starts the next one at once (the new transfer may take
// the same slot and even the same address; the protocol must leave it
// running), and a progress window that cancels while it shows a notice.
#include "file_transfer_test_support.h"

#include "unit/unit_file_names.h"
#include "unit/unit_file_transfers.h"
#include "unit_test_support.h"

#include <gtest/gtest.h>

namespace unittest {
namespace {

constexpr std::uint8_t kPointer = 9;

class ReleasingHost : public RecordingHost {
public:
    void OnFileTransferComplete(int id, const CFileTransfer& transfer) override
    {
        RecordingHost::OnFileTransferComplete(id, transfer);
        protocol.GetManager().RemoveTransfer(id);
        protocol.ReadUnitFile("B:NEXT.BIN");
    }
    void OnFileTransferEnded(int id, const CFileTransfer& transfer, int result) override
    {
        RecordingHost::OnFileTransferEnded(id, transfer, result);
        protocol.GetManager().RemoveTransfer(id);
        protocol.ReadUnitFile("B:AFTER.BIN");
    }
};

Message OpenResponse(const std::string& name)
{
    Message m{ftp_message::kOpenResponse, kPointer, 0};
    // Room for all of it first: GCC 12 (-O2) takes growth from a short list for an overflow.
    m.reserve(3 + name.size() + 1);
    m.insert(m.end(), name.begin(), name.end());
    m.push_back(0);
    return m;
}

TEST(TransferReleaseTest, ANewTransferInTheReleasedSlotKeepsRunning)
{
    ReleasingHost host;
    ASSERT_EQ(host.protocol.ReadUnitFile("A:FIRST.BIN"), 0);
    host.Receive(OpenResponse("A:FIRST.BIN"));
    const Message content{1, 2, 3};
    host.Receive({ftp_message::kData, kPointer, 0, 1, 2, 3});
    const std::uint16_t crc = FtpCrc16(content.data(), content.size());
    host.Receive({ftp_message::kFinish, kPointer, static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)});
    host.Receive({ftp_message::kClose, kPointer, 0});

    ASSERT_EQ(host.endings.size(), 1u);
    EXPECT_TRUE(host.endings[0].complete);
    const CFileTransfer* next = host.protocol.GetManager().GetTransfer(0);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetName(), "B:NEXT.BIN");
    EXPECT_EQ(host.protocol.GetManager().GetTransferCount(), 1);

    // The same when a transfer ends otherwise (here: aborted by the unit).
    host.Receive(OpenResponse("B:NEXT.BIN"));
    host.Receive({ftp_message::kAbort, kPointer, 3});
    ASSERT_EQ(host.endings.size(), 2u);
    const CFileTransfer* after = host.protocol.GetManager().GetTransfer(0);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetName(), "B:AFTER.BIN");
}

// A progress window that lets the user press Cancel while it shows the
// progress (a modal dialog runs the event loop): the transfer is aborted from
// inside the progress notice.
class CancellingHost : public RecordingHost {
public:
    std::uint32_t cancelOn = kFtpProgressMessage;
    void OnFileTransferProgress(const CFileTransfer& transfer, std::uint32_t message, int wParam, long lParam) override
    {
        RecordingHost::OnFileTransferProgress(transfer, message, wParam, lParam);
        if (message == cancelOn)
            protocol.AbortTransferOfFile(transfer.GetName());
    }
};

TEST(TransferReleaseTest, CancelFromTheProgressNoticeEndsTheWriteOnce)
{
    for (const std::uint32_t cancelOn : {kFtpProgressMessage, kFtpFinishedMessage}) {
        SCOPED_TRACE(cancelOn);
        CancellingHost host;
        host.cancelOn = cancelOn;
        const Message content = Bytes(cancelOn == kFtpProgressMessage ? 2000 : 10);
        ASSERT_EQ(host.protocol.WriteUnitFile("A:PRESET2.CFG", 0, false, content.data(), content.size(), 0, 0, -1), 0);
        host.Receive(OpenResponse("A:PRESET2.CFG"));
        host.Receive({ftp_message::kDataAccept, kPointer, 0});
        if (cancelOn == kFtpFinishedMessage)
            host.Receive({ftp_message::kFinishResponse, kPointer, 0});

        ASSERT_EQ(host.endings.size(), 1u);
        EXPECT_EQ(host.endings[0].result, kFtpAbortedByUser);
        EXPECT_EQ(host.protocol.GetManager().GetTransferCount(), 0);
        EXPECT_TRUE(host.timers.empty());
    }
}

TEST(TransferReleaseTest, CancelFromTheProgressNoticeEndsTheReadOnce)
{
    for (const std::uint32_t cancelOn : {kFtpProgressMessage, kFtpFinishedMessage}) {
        SCOPED_TRACE(cancelOn);
        CancellingHost host;
        host.cancelOn = cancelOn;
        ASSERT_EQ(host.protocol.ReadUnitFile("A:FIRST.BIN"), 0);
        host.Receive(OpenResponse("A:FIRST.BIN"));
        host.Receive({ftp_message::kData, kPointer, 0, 1, 2, 3});
        const Message content{1, 2, 3};
        const std::uint16_t crc = FtpCrc16(content.data(), content.size());
        host.Receive(
            {ftp_message::kFinish, kPointer, static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)});

        ASSERT_EQ(host.endings.size(), 1u);
        EXPECT_EQ(host.endings[0].result, kFtpAbortedByUser);
        EXPECT_EQ(host.protocol.GetManager().GetTransferCount(), 0);
        EXPECT_TRUE(host.timers.empty());
    }
}

TEST(TransferReleaseTest, CancelFromTheEndNoticeOfTheUnitsProgressWindowFindsNothingToAbort)
{
    ScriptedUnit unit;
    int endNotices = 0;
    int secondAbort = 0;
    unit.GetFileTransfers().WatchProgress("A:X.BIN", [&](std::uint32_t message, int, long) {
        if (message != kFtpFinishedMessage || ++endNotices > 1)
            return;
        secondAbort = unit.AbortTransferOfFile("A:X.BIN");
    });
    ASSERT_EQ(unit.ReadUnitFile("A:X.BIN"), 0);
    EXPECT_EQ(unit.AbortTransferOfFile("A:X.BIN"), 0);
    EXPECT_EQ(endNotices, 1);
    EXPECT_EQ(secondAbort, kUnitFileNotFound);
    EXPECT_EQ(unit.GetFileTransfers().Manager().GetTransferCount(), 0);
    EXPECT_FALSE(unit.IsTransferName("A:X.BIN"));
}

} // namespace
} // namespace unittest
