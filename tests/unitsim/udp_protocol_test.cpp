// The unit's link protocol as a PC sees it over UDP: answers to polls and data
// telegrams, sequence numbers, damaged frames, and the unit's own telegrams.
#include "pc_side.h"
#include "unitsim/simulated_unit.h"

#include "link/frame_parser.h"
#include "link/memory_transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

using namespace unitsimtest;

namespace {

class UdpProtocol : public ::testing::Test {
protected:
    void SetUp() override
    {
        unitsim::UnitOptions options;
        options.tcp = false;
        unit = std::make_unique<unitsim::SimulatedUnit>(options);
        ASSERT_TRUE(unit->Start());
        ASSERT_NE(unit->UdpPort(), 0);
        pc = std::make_unique<UdpPc>(unit->UdpPort());
    }

    // The first parameter of each telegram the unit took. The unit takes a
    // telegram just after acknowledging it, so the `expected` are waited for
    // (30 s, a bound for a loaded machine); any more are only looked for.
    std::vector<std::uint8_t> TakenParameters(std::size_t expected)
    {
        std::vector<std::uint8_t> firsts;
        while (auto telegram = unit->WaitForTelegram(firsts.size() < expected ? 30000ms : 0ms))
            firsts.push_back(telegram->parameters.at(0));
        return firsts;
    }

    std::unique_ptr<unitsim::SimulatedUnit> unit;
    std::unique_ptr<UdpPc> pc;
};

TEST_F(UdpProtocol, AnswersFollowTheSequenceRules)
{
    // Each step: what the PC sends, what the unit answers. The acknowledge and
    // reject name the sequence the unit expects next.
    struct Step {
        const char* what;
        Bytes frame;
        UnitFrame answer;
    };
    const Step steps[] = {
        {"poll at start", PollFrame(), Ack(0)},
        {"first telegram", DataFrame(0, {0x10}), Ack(1)},
        {"second telegram", DataFrame(1, {0x11}), Ack(2)},
        {"repeat of the newest (acknowledge lost)", DataFrame(1, {0x11}), Ack(2)},
        {"repeat of the older one of a window of two", DataFrame(0, {0x10}), Ack(2)},
        {"a telegram after a lost one", DataFrame(3, {0x13}), Reject(2)},
        {"damaged frame", Damaged(DataFrame(2, {0x12})), Reject(2)},
        {"the expected one again", DataFrame(2, {0x12}), Ack(3)},
        {"poll names the next number", PollFrame(), Ack(3)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(pc->Exchange(step.frame), std::vector<UnitFrame>{step.answer});
    }
    // Taken once each, in order; repeats and rejected ones are not taken.
    EXPECT_TRUE(pc->Quiet());
    EXPECT_EQ(TakenParameters(3), (std::vector<std::uint8_t>{0x10, 0x11, 0x12}));
    const unitsim::UnitCounters counters = unit->Counters();
    EXPECT_EQ(counters.dataAccepted, 3u);
    EXPECT_EQ(counters.dataRepeated, 2u);
    EXPECT_EQ(counters.dataOutOfSequence, 1u);
    EXPECT_EQ(counters.corruptFrames, 1u);
    EXPECT_EQ(counters.polls, 2u);
}

TEST_F(UdpProtocol, SequenceWrapsFrom255To0)
{
    for (int sequence = 0; sequence < 256; ++sequence)
        ASSERT_EQ(pc->Exchange(DataFrame(static_cast<std::uint8_t>(sequence), {sequence})),
                  std::vector<UnitFrame>{Ack(static_cast<std::uint8_t>(sequence + 1))})
            << "sequence " << sequence;
    EXPECT_EQ(pc->Exchange(DataFrame(0, {0x42})), std::vector<UnitFrame>{Ack(1)});
    // 255 and 0 stay the window's neighbours: a repeat of 255 after 0 is no new telegram.
    EXPECT_EQ(pc->Exchange(DataFrame(255, {0xFF})), std::vector<UnitFrame>{Ack(1)});
    EXPECT_EQ(unit->Counters().dataAccepted, 257u);
}

TEST_F(UdpProtocol, DatagramFramingFaults)
{
    // Two frames in one datagram: two answers.
    Bytes two = DataFrame(0, {1});
    const Bytes second = DataFrame(1, {2});
    two.insert(two.end(), second.begin(), second.end());
    EXPECT_EQ(pc->Exchange(two, 2), (std::vector<UnitFrame>{Ack(1), Ack(2)}));

    // A frame cut off by the end of its datagram is damaged.
    Bytes cut = DataFrame(2, {3, 4, 5});
    cut.resize(cut.size() - 3);
    EXPECT_EQ(pc->Exchange(cut), std::vector<UnitFrame>{Reject(2)});

    // A header with a length no frame can have (below the header's 8).
    Bytes shortLength = PollFrame();
    shortLength[5] = 4;
    EXPECT_EQ(pc->Exchange(shortLength), std::vector<UnitFrame>{Reject(2)});

    // Bytes outside frames are ignored; a good frame behind them is answered.
    const Bytes noise = {0x00, 0x11, 0x22};
    ASSERT_TRUE(pc->Send(noise));
    EXPECT_TRUE(pc->Quiet());
    Bytes noisy = noise;
    const Bytes poll = PollFrame();
    noisy.insert(noisy.end(), poll.begin(), poll.end());
    EXPECT_EQ(pc->Exchange(noisy), std::vector<UnitFrame>{Ack(2)});

    // Answer types the PC never sends are ignored, whatever their sequence.
    const std::uint8_t nine[] = {9};
    ASSERT_TRUE(pc->Send(MakeUnitFrame(kTelegramTypeAcknowledge, nine)));
    EXPECT_TRUE(pc->Quiet());
    EXPECT_EQ(unit->Counters().corruptFrames, 2u);
}

TEST_F(UdpProtocol, PasswordTelegramIsTakenWithoutAnswerOrNumber)
{
    ASSERT_EQ(pc->Exchange(PollFrame()), std::vector<UnitFrame>{Ack(0)});
    CKplTelegram password;
    password.SetPasswordCommand("secret");
    ASSERT_TRUE(pc->Send(FrameOf(password)));
    EXPECT_TRUE(pc->Quiet());
    const auto taken = unit->WaitForTelegram(kTelegramTypePassword, kAnswerBound);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->parameters.at(0), 's');
    // The window is untouched: the next data telegram is still number 0.
    EXPECT_EQ(pc->Exchange(DataFrame(0, {1})), std::vector<UnitFrame>{Ack(1)});
}

TEST_F(UdpProtocol, UnitTelegramsGoToThePcLastHeardFrom)
{
    // Nobody to send to before the PC has spoken.
    EXPECT_FALSE(unit->SendUnitTelegram({0x01}));
    ASSERT_EQ(pc->Exchange(PollFrame()), std::vector<UnitFrame>{Ack(0)});

    ASSERT_TRUE(unit->SendUnitTelegram({0x12, 0x34, 0x56}));
    const Bytes datagram = pc->ReceiveDatagram(kAnswerBound);
    // The PC's own framer takes it as one complete frame of type 0x6C.
    COBNStyleTelegram receive(kFileTransferTelegramCapacity);
    FrameParseState state;
    std::size_t position = 0;
    ASSERT_TRUE(ParseFrameBytes(position, datagram.data(), datagram.size(), receive, state, nullptr));
    EXPECT_EQ(position, datagram.size());
    EXPECT_EQ(receive.GetType(), kTelegramTypeUnitData);
    EXPECT_EQ(receive.GetLength(), 11);
    EXPECT_EQ(receive.GetByte(8), 0x12);
    EXPECT_EQ(receive.GetByte(10), 0x56);
    EXPECT_EQ(unit->Counters().telegramsSent, 1u);

    // Larger than the PC can receive: refused, nothing sent.
    EXPECT_FALSE(unit->SendUnitTelegram(std::vector<std::uint8_t>(kFileTransferTelegramCapacity)));
    EXPECT_TRUE(pc->Quiet());
}

TEST_F(UdpProtocol, HandlerRunsAfterTheAcknowledgeAndMaySendBack)
{
    std::atomic<int> calls{0};
    unit->SetTelegramHandler(kTelegramTypeUnitData,
                             [&](unitsim::SimulatedUnit& self, const COBNStyleTelegram& telegram) {
                                 ++calls;
                                 const std::uint8_t echo[] = {static_cast<std::uint8_t>(telegram.GetByte(8) + 1)};
                                 EXPECT_TRUE(self.SendUnitTelegram(echo));
                             });
    const auto answers = pc->Exchange(DataFrame(0, {0x20}), 2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], Ack(1));
    EXPECT_EQ(answers[1], (UnitFrame{kTelegramTypeUnitData, 0, {0x21}}));
    // A repeat is acknowledged but not handed to the handler again.
    EXPECT_EQ(pc->Exchange(DataFrame(0, {0x20})), std::vector<UnitFrame>{Ack(1)});
    EXPECT_EQ(calls.load(), 1);
    // Without the handler the telegram is recorded instead.
    unit->SetTelegramHandler(kTelegramTypeUnitData, nullptr);
    EXPECT_EQ(pc->Exchange(DataFrame(1, {0x30})), std::vector<UnitFrame>{Ack(2)});
    EXPECT_EQ(TakenParameters(1), std::vector<std::uint8_t>{0x30});
}

TEST_F(UdpProtocol, NoiseHoldsNoStartByte)
{
    ASSERT_EQ(pc->Exchange(PollFrame()), std::vector<UnitFrame>{Ack(0)});
    ASSERT_TRUE(unit->SendNoise(3000, 7));
    const Bytes noise = pc->ReceiveDatagram(kAnswerBound);
    ASSERT_EQ(noise.size(), 3000u);
    EXPECT_EQ(std::count(noise.begin(), noise.end(), kFrameStartByte), 0);
}

} // namespace
