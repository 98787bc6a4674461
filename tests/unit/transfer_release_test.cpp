// A transfer host that releases a finished transfer itself and starts the next
// one at once: the new transfer may take the same slot (and even the same
// address); the protocol must leave it running.
#include "file_transfer_test_support.h"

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

} // namespace
} // namespace unittest
