// The unit's control interface: scripted acknowledge faults, pause, stop and
// resume on the same port, several units side by side.
#include "pc_side.h"
#include "support/simulated_units.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_io_group.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace unitsimtest;
using testsupport::StartUdpUnit;

namespace {

TEST(UnitScript, WithheldAcknowledgeMakesThePcRepeat)
{
    auto unit = StartUdpUnit();
    UdpPc pc(unit->UdpPort());
    // Polls are still answered while data acknowledges are withheld.
    unit->Script().WithholdAcknowledges(1, unitsim::AckScope::Data);
    EXPECT_EQ(pc.Exchange(PollFrame()), std::vector<UnitFrame>{Ack(0)});
    ASSERT_TRUE(pc.Send(DataFrame(0, {0x55})));
    EXPECT_TRUE(pc.Quiet());
    // Taken all the same; the repeat is acknowledged and not taken again.
    EXPECT_EQ(pc.Exchange(DataFrame(0, {0x55})), std::vector<UnitFrame>{Ack(1)});
    ASSERT_TRUE(unit->WaitForTelegram(10s).has_value()); // recorded just after its acknowledge
    EXPECT_FALSE(unit->WaitForTelegram(0ms).has_value());
    EXPECT_EQ(unit->Counters().acknowledgesWithheld, 1u);

    // Withheld poll answers: the PC hears nothing until the script is cleared.
    unit->Script().WithholdAcknowledges(unitsim::LinkScript::kForever, unitsim::AckScope::Polls);
    ASSERT_TRUE(pc.Send(PollFrame()));
    ASSERT_TRUE(pc.Send(PollFrame()));
    EXPECT_TRUE(pc.Quiet());
    unit->Script().Clear();
    EXPECT_EQ(pc.Exchange(PollFrame()), std::vector<UnitFrame>{Ack(1)});
}

TEST(UnitScript, DuplicatedAndScriptedRejects)
{
    auto unit = StartUdpUnit();
    UdpPc pc(unit->UdpPort());
    unit->Script().DuplicateAcknowledges(1);
    EXPECT_EQ(pc.Exchange(DataFrame(0, {1}), 2), (std::vector<UnitFrame>{Ack(1), Ack(1)}));
    EXPECT_EQ(pc.Exchange(DataFrame(1, {2})), std::vector<UnitFrame>{Ack(2)});

    unit->Script().RejectData(2);
    EXPECT_EQ(pc.Exchange(DataFrame(2, {3})), std::vector<UnitFrame>{Reject(2)});
    EXPECT_EQ(pc.Exchange(DataFrame(2, {3})), std::vector<UnitFrame>{Reject(2)});
    EXPECT_EQ(pc.Exchange(DataFrame(2, {3})), std::vector<UnitFrame>{Ack(3)});
    EXPECT_EQ(unit->Counters().dataRejectedByScript, 2u);
    EXPECT_EQ(unit->Counters().dataAccepted, 3u);
}

TEST(UnitControl, PauseIgnoresEverythingAndKeepsTheSequence)
{
    auto unit = StartUdpUnit();
    UdpPc pc(unit->UdpPort());
    EXPECT_EQ(pc.Exchange(DataFrame(0, {1})), std::vector<UnitFrame>{Ack(1)});
    unit->Pause();
    EXPECT_TRUE(unit->IsPaused());
    const Bytes poll = PollFrame();
    ASSERT_TRUE(pc.Send(poll));
    EXPECT_TRUE(pc.Quiet());
    EXPECT_TRUE(unit->WaitForCounters([&](const auto& c) { return c.bytesIgnored == poll.size(); }, 10000ms));
    ASSERT_TRUE(unit->Resume());
    EXPECT_EQ(pc.Exchange(PollFrame()), std::vector<UnitFrame>{Ack(1)});
}

TEST(UnitControl, StopClosesTheSocketsAndResumeOpensThemOnTheSamePorts)
{
    unitsim::SimulatedUnit unit; // UDP and TCP
    ASSERT_TRUE(unit.Start());
    const std::uint16_t udpPort = unit.UdpPort();
    const std::uint16_t tcpPort = unit.TcpPort();
    UdpPc udp(udpPort);
    EXPECT_EQ(udp.Exchange(DataFrame(0, {1})), std::vector<UnitFrame>{Ack(1)});
    TcpPc tcp(tcpPort);
    ASSERT_TRUE(tcp.IsConnected());
    ASSERT_TRUE(Eventually([&] { return unit.TcpConnectionCount() == 1; }));

    unit.Stop();
    EXPECT_TRUE(unit.IsStopped());
    EXPECT_TRUE(tcp.SeesClose(kAnswerBound));
    EXPECT_FALSE(TcpPc(tcpPort).IsConnected());
    // A datagram to the closed port comes back as "connection refused", not as an answer.
    ASSERT_TRUE(udp.Send(PollFrame()));
    int error = 0;
    EXPECT_TRUE(udp.ReceiveDatagram(500ms, &error).empty());
    EXPECT_EQ(error, ECONNREFUSED);
    EXPECT_FALSE(unit.SendUnitTelegram({1}));

    ASSERT_TRUE(unit.Resume());
    EXPECT_FALSE(unit.IsStopped());
    EXPECT_EQ(unit.UdpPort(), udpPort);
    EXPECT_EQ(unit.TcpPort(), tcpPort);
    // A restarted unit: the sequence starts afresh.
    EXPECT_EQ(udp.Exchange(PollFrame()), std::vector<UnitFrame>{Ack(0)});
    TcpPc again(tcpPort);
    ASSERT_TRUE(again.IsConnected());
    ASSERT_TRUE(again.Send(PollFrame()));
    EXPECT_EQ(again.ReceiveFrames(1), std::vector<UnitFrame>{Ack(0)});
}

TEST(UnitControl, SeveralUnitsKeepTheirOwnState)
{
    auto first = StartUdpUnit();
    auto second = StartUdpUnit();
    ASSERT_NE(first->UdpPort(), second->UdpPort());
    UdpPc toFirst(first->UdpPort());
    UdpPc toSecond(second->UdpPort());
    EXPECT_EQ(toFirst.Exchange(DataFrame(0, {1})), std::vector<UnitFrame>{Ack(1)});
    EXPECT_EQ(toFirst.Exchange(DataFrame(1, {2})), std::vector<UnitFrame>{Ack(2)});
    EXPECT_EQ(toSecond.Exchange(PollFrame()), std::vector<UnitFrame>{Ack(0)});
    first->Stop();
    EXPECT_EQ(toSecond.Exchange(DataFrame(0, {7})), std::vector<UnitFrame>{Ack(1)});
    // The unit acknowledges before it records the telegram: wait for it (a bound for a loaded machine).
    const auto received = second->WaitForTelegram(10s);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->parameters, std::vector<std::uint8_t>{7});
}

TEST(UnitControl, UnitsSharingAnIoThreadAnswerStopAndGoEachOnTheirOwn)
{
    auto group = std::make_shared<unitsim::UnitIoGroup>();
    unitsim::UnitOptions options;
    options.ioGroup = group;
    auto first = std::make_unique<unitsim::SimulatedUnit>(options); // UDP and TCP
    unitsim::SimulatedUnit second(options);
    ASSERT_TRUE(first->Start());
    ASSERT_TRUE(second.Start());
    EXPECT_FALSE(second.Start());
    UdpPc toFirst(first->UdpPort());
    UdpPc toSecond(second.UdpPort());
    EXPECT_EQ(toFirst.Exchange(DataFrame(0, {1})), std::vector<UnitFrame>{Ack(1)});
    EXPECT_EQ(toSecond.Exchange(PollFrame()), std::vector<UnitFrame>{Ack(0)});
    TcpPc tcp(first->TcpPort());
    ASSERT_TRUE(tcp.IsConnected());
    ASSERT_TRUE(tcp.Send(PollFrame()));
    EXPECT_EQ(tcp.ReceiveFrames(1), std::vector<UnitFrame>{Ack(0)});

    // A handler of one unit sends on the other: both run on the group's thread.
    first->SetTelegramHandler(0x6C, [&second](unitsim::SimulatedUnit&, const COBNStyleTelegram&) {
        second.SendUnitTelegram({9});
    });
    ASSERT_TRUE(toSecond.Send(PollFrame())); // the second unit's PC is the one it last heard from
    EXPECT_EQ(toSecond.Receive(1), std::vector<UnitFrame>{Ack(0)});
    EXPECT_EQ(toFirst.Exchange(DataFrame(1, {2})), std::vector<UnitFrame>{Ack(2)});
    const auto notice = toSecond.Receive(1);
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].parameters, std::vector<std::uint8_t>{9});

    second.Stop();
    EXPECT_EQ(toFirst.Exchange(PollFrame()), std::vector<UnitFrame>{Ack(2)});
    ASSERT_TRUE(second.Resume());
    EXPECT_EQ(toSecond.Exchange(PollFrame()), std::vector<UnitFrame>{Ack(0)});

    // One unit goes; the other is still served, and the group ends with the last.
    first.reset();
    EXPECT_TRUE(tcp.SeesClose(kAnswerBound));
    EXPECT_EQ(toSecond.Exchange(DataFrame(0, {3})), std::vector<UnitFrame>{Ack(1)});
    ASSERT_TRUE(second.WaitForTelegram(10s).has_value());
}

TEST(UnitControl, StartFailsCleanlyOnATakenPortOrABadAddress)
{
    auto holder = StartUdpUnit();
    unitsim::UnitOptions taken;
    taken.tcp = false;
    taken.udpPort = holder->UdpPort();
    unitsim::SimulatedUnit clash(taken);
    EXPECT_FALSE(clash.Start());
    EXPECT_EQ(clash.UdpPort(), 0);

    unitsim::UnitOptions bad;
    bad.address = "localhost"; // numeric addresses only
    unitsim::SimulatedUnit badUnit(bad);
    EXPECT_FALSE(badUnit.Start());
    // Control calls on a unit that never started do nothing and do not wait.
    badUnit.Stop();
    EXPECT_FALSE(badUnit.Resume());
    EXPECT_FALSE(badUnit.SendUnitTelegram({1}));
}

} // namespace
