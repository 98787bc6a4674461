#include "link/datagram_send_batch.h"

#include "link/socket_comm.h"
#include "link/thread_io_ring.h"
#include "loopback_peer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using iplinktest::LoopbackPeer;
using namespace std::chrono_literals;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// A datagram socket connected to its own loopback peer.
struct Wire {
    Wire() { EXPECT_TRUE(socket.CreateConnected("127.0.0.1", peer.Port(), 0, AF_INET, SOCK_DGRAM, "")); }
    int Write(const std::vector<std::uint8_t>& bytes)
    {
        return socket.SendBytes(bytes.data(), static_cast<int>(bytes.size()), CSocketComm::kWriteTimeoutMs);
    }
    LoopbackPeer peer{SOCK_DGRAM};
    CSocketComm socket;
};

// What each peer receives from its socket: the same datagrams, in the order
// written, from the socket's own port; datagrams queued in the batch only
// once it sends.
TEST(DatagramSendBatchTest, SendsEachSocketsDatagramsInOrderFromItsOwnPort)
{
    Wire first;
    Wire second;
    const std::vector<std::uint8_t> longDatagram(DatagramSendBatch::kMaxQueuedBytes + 1, 0x5A);
    {
        DatagramSendBatch batch;
        EXPECT_EQ(first.Write(Bytes("poll 1")), 6);
        EXPECT_EQ(second.Write(Bytes("poll 2")), 6);
        // Without the system's ring (a restricted system) every write goes out at once.
        if (ThreadIoRing::Get() != nullptr)
            EXPECT_TRUE(first.peer.Receive(50).empty()) << "queued, not yet sent";
        // A second write to a socket in the batch sends what it queued first;
        // a long one goes out at once.
        EXPECT_EQ(second.Write(longDatagram), static_cast<int>(longDatagram.size()));
        EXPECT_EQ(first.Write(Bytes("again 1")), 7);
    }
    EXPECT_EQ(first.peer.Receive(), Bytes("poll 1"));
    EXPECT_EQ(first.peer.Receive(), Bytes("again 1"));
    EXPECT_EQ(second.peer.Receive(), Bytes("poll 2"));
    EXPECT_EQ(second.peer.Receive(), longDatagram);
    // The peer answers its last datagram's sender: the socket itself.
    for (Wire* wire : {&first, &second}) {
        ASSERT_TRUE(wire->peer.Send(Bytes("answer")));
        std::uint8_t answer[16]{};
        EXPECT_EQ(wire->socket.ReceiveBytes(answer, sizeof answer, 2000), 6);
    }
    EXPECT_EQ(first.socket.GetFailedWrites(), 0u);
    EXPECT_EQ(second.socket.GetFailedWrites(), 0u);
    EXPECT_EQ(DatagramSendBatch::Current(), nullptr);
}

// Another thread's write to a socket with a datagram in the batch, and the
// socket's closing, wait until the batch has sent it: nothing overtakes it,
// and the handle is not released (and reused) while the batch still names it.
TEST(DatagramSendBatchTest, OtherThreadsWriteAndCloseAfterTheBatchSent)
{
    struct Case {
        const char* name;
        bool close; // else write
    };
    for (const Case& c : {Case{"write", false}, Case{"close", true}}) {
        SCOPED_TRACE(c.name);
        Wire wire;
        std::atomic<bool> started{false};
        std::optional<std::thread> other;
        {
            DatagramSendBatch batch;
            ASSERT_EQ(wire.Write(Bytes("queued")), 6);
            other.emplace([&] {
                started.store(true);
                if (c.close)
                    wire.socket.Stop();
                else
                    wire.Write(Bytes("behind"));
            });
            while (!started.load())
                std::this_thread::yield();
            std::this_thread::sleep_for(20ms); // lets it reach the socket's lock
        }
        other->join();
        if (c.close) {
            // Shut down before the batch sent: it went out, or counts as failed.
            const bool received = wire.peer.Receive(200) == Bytes("queued");
            EXPECT_EQ(wire.socket.GetFailedWrites(), received ? 0u : 1u);
            continue;
        }
        EXPECT_EQ(wire.peer.Receive(), Bytes("queued"));
        EXPECT_EQ(wire.peer.Receive(), Bytes("behind"));
        EXPECT_EQ(wire.socket.GetFailedWrites(), 0u);
    }
}

} // namespace
