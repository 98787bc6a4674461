// The unit over TCP: frames split across reads, stale partial frames, one
// protocol state per connection, PCs that close or stop reading.
#include "pc_side.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/tcp_endpoint.h"

#include <gtest/gtest.h>

#include <thread>

#include <sys/socket.h>

using namespace unitsimtest;

namespace {

class TcpTransport : public ::testing::Test {
protected:
    void SetUp() override
    {
        unitsim::UnitOptions options;
        options.udp = false;
        unit = std::make_unique<unitsim::SimulatedUnit>(options);
        ASSERT_TRUE(unit->Start());
        EXPECT_EQ(unit->UdpPort(), 0);
    }

    std::unique_ptr<unitsim::SimulatedUnit> unit;
};

TEST_F(TcpTransport, FramesSplitOrJoinedAcrossWrites)
{
    TcpPc pc(unit->TcpPort());
    ASSERT_TRUE(pc.IsConnected());
    // Byte by byte.
    const Bytes frame = DataFrame(0, {0x10, 0x20});
    for (std::uint8_t byte : frame) {
        ASSERT_TRUE(pc.Send(std::span<const std::uint8_t>(&byte, 1)));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(pc.ReceiveFrames(1), std::vector<UnitFrame>{Ack(1)});
    // Three frames in one write, the middle one damaged.
    Bytes joined = PollFrame();
    const Bytes damaged = Damaged(DataFrame(1, {0x30}));
    const Bytes good = DataFrame(1, {0x31});
    joined.insert(joined.end(), damaged.begin(), damaged.end());
    joined.insert(joined.end(), good.begin(), good.end());
    ASSERT_TRUE(pc.Send(joined));
    EXPECT_EQ(pc.ReceiveFrames(3), (std::vector<UnitFrame>{Ack(1), Reject(1), Ack(2)}));
    // The unit acknowledges before it records a telegram: wait for each (a bound for a loaded machine).
    const auto first = unit->WaitForTelegram(10s);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->parameters, (std::vector<std::uint8_t>{0x10, 0x20}));
    const auto second = unit->WaitForTelegram(10s);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->parameters, std::vector<std::uint8_t>{0x31});
}

TEST_F(TcpTransport, PartialFrameOlderThanTheFramerLimitIsRejected)
{
    TcpPc pc(unit->TcpPort());
    Bytes frame = DataFrame(0, {1, 2, 3});
    ASSERT_TRUE(pc.Send(std::span<const std::uint8_t>(frame.data(), 5)));
    std::this_thread::sleep_for(std::chrono::milliseconds(kPartialFrameLimitMs + 150));
    // The rest arrives too late: the stale start is dropped and rejected, the
    // rest holds no start byte, the poll behind it is answered.
    Bytes late(frame.begin() + 5, frame.end());
    const Bytes poll = PollFrame();
    late.insert(late.end(), poll.begin(), poll.end());
    ASSERT_TRUE(pc.Send(late));
    EXPECT_EQ(pc.ReceiveFrames(2), (std::vector<UnitFrame>{Reject(0), Ack(0)}));
}

TEST_F(TcpTransport, EachConnectionHasItsOwnSequenceAndGetsUnitTelegrams)
{
    EXPECT_FALSE(unit->SendUnitTelegram({1})); // nobody connected
    TcpPc first(unit->TcpPort());
    TcpPc second(unit->TcpPort());
    ASSERT_TRUE(Eventually([&] { return unit->TcpConnectionCount() == 2; }));
    ASSERT_TRUE(first.Send(DataFrame(0, {1})));
    EXPECT_EQ(first.ReceiveFrames(1), std::vector<UnitFrame>{Ack(1)});
    ASSERT_TRUE(second.Send(PollFrame()));
    EXPECT_EQ(second.ReceiveFrames(1), std::vector<UnitFrame>{Ack(0)});

    ASSERT_TRUE(unit->SendUnitTelegram({0xAB}));
    const UnitFrame unitTelegram{kTelegramTypeUnitData, 0, {0xAB}};
    EXPECT_EQ(first.ReceiveFrames(1), std::vector<UnitFrame>{unitTelegram});
    EXPECT_EQ(second.ReceiveFrames(1), std::vector<UnitFrame>{unitTelegram});
}

TEST_F(TcpTransport, ClosedConnectionsAreDropped)
{
    {
        TcpPc pc(unit->TcpPort());
        ASSERT_TRUE(Eventually([&] { return unit->TcpConnectionCount() == 1; }));
    }
    EXPECT_TRUE(Eventually([&] { return unit->TcpConnectionCount() == 0; }));
    EXPECT_EQ(unit->Counters().tcpConnections, 1u);
}

TEST_F(TcpTransport, APcThatStopsReadingIsDroppedWithoutStallingTheOthers)
{
    TcpPc stuck(unit->TcpPort());
    const int small = 4096;
    ASSERT_EQ(::setsockopt(stuck.Fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof(small)), 0);
    TcpPc reader(unit->TcpPort());
    ASSERT_TRUE(Eventually([&] { return unit->TcpConnectionCount() == 2; }));

    // Only the reader reads. The unit's writes never block: once the stuck
    // connection's outbox passes its limit, that connection is closed.
    const Bytes block(64 * 1024, 0x00);
    bool dropped = false;
    for (int i = 0; i < 400 && !dropped; ++i) {
        ASSERT_TRUE(unit->SendRaw(block));
        std::vector<std::uint8_t> sink(block.size());
        std::size_t got = 0;
        while (got < block.size()) {
            const ssize_t n = ::recv(reader.Fd(), sink.data(), sink.size(), 0);
            ASSERT_GT(n, 0);
            got += static_cast<std::size_t>(n);
        }
        dropped = unit->TcpConnectionCount() == 1;
    }
    EXPECT_TRUE(dropped);
    ASSERT_TRUE(reader.Send(PollFrame()));
    EXPECT_EQ(reader.ReceiveFrames(1), std::vector<UnitFrame>{Ack(0)});
    static_assert(unitsim::TcpEndpoint::kOutboxLimit < 400u * 64 * 1024);
}

} // namespace
