// The unit's sequence rules against the PC's own link send thread and
// acknowledge window: the unit's link core is wired to the in-memory transport
// (no sockets), so every answer it gives drives the real window.
#include "link/memory_transport.h"
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "unitsim/counter_board.h"
#include "unitsim/link_script.h"
#include "unitsim/unit_link_core.h"

#include "pc_side.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace unitsimtest;

namespace {

class PcAgainstUnitCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        core = std::make_unique<unitsim::UnitLinkCore>(
            script, counters, [this](std::span<const std::uint8_t> answer) { link.PushInbound(answer); },
            [this](const COBNStyleTelegram& telegram) {
                std::lock_guard lock(takenLock);
                taken.push_back(telegram.GetByte(8) | (telegram.GetByte(9) << 8));
            });
        // Each write of the PC is one frame, like a datagram.
        link.SetPeer([this](MemoryTransport&, std::span<const std::uint8_t> frame) { core->FeedDatagram(frame); });
    }

    void TearDown() override { link.Close(); }

    // Link-state notices delivered so far, in order (1 up, 0 down).
    std::vector<int> Notices()
    {
        TelegramPtr telegram;
        while (link.GetReceivedTelegram(telegram)) {
            if (telegram->GetType() == kTelegramTypeLinkCommand)
                notices.push_back(telegram->GetByte(8));
        }
        return notices;
    }

    void SendNumbered(int count)
    {
        for (int i = 0; i < count; ++i) {
            CKplTelegram telegram;
            FillIfeTelegram(telegram, {i & 0xFF, i >> 8});
            link.Send(telegram);
        }
    }

    std::vector<int> Taken()
    {
        std::lock_guard lock(takenLock);
        return taken;
    }

    static std::vector<int> Numbers(int count)
    {
        std::vector<int> numbers(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            numbers[static_cast<std::size_t>(i)] = i;
        return numbers;
    }

    bool AllAcknowledged(int count)
    {
        return Eventually(
            [&] {
                return Taken().size() >= static_cast<std::size_t>(count) && link.GetSendCount() == 0 &&
                       link.GetAcknowledgeCount() == 0;
            },
            20000ms);
    }

    unitsim::LinkScript script;
    unitsim::CounterBoard counters;
    std::unique_ptr<unitsim::UnitLinkCore> core;
    MemoryTransport link;
    std::vector<int> notices;
    std::mutex takenLock;
    std::vector<int> taken;
};

TEST_F(PcAgainstUnitCore, TelegramsFlowWithoutRepeatsAcrossTheSequenceWrap)
{
    ASSERT_TRUE(link.Open("unit"));
    ASSERT_TRUE(Eventually([&] { return link.GetLinkState() == 1; }));
    SendNumbered(300);
    ASSERT_TRUE(AllAcknowledged(300));
    EXPECT_EQ(Taken(), Numbers(300));
    EXPECT_EQ(link.Statistics().Get(LinkCounter::Data), 300);
    EXPECT_EQ(link.Statistics().Get(LinkCounter::TwoRepetitions), 0);
    EXPECT_EQ(link.Statistics().Get(LinkCounter::WithoutSuccess), 0);
    EXPECT_EQ(Notices(), (std::vector<int>{0, 1}));
}

TEST_F(PcAgainstUnitCore, ScriptedFaultsAreRepairedByRepeatsWithoutLosingTheLink)
{
    ASSERT_TRUE(link.Open("unit"));
    ASSERT_TRUE(Eventually([&] { return link.GetLinkState() == 1; }));
    // A reject, a lost acknowledge and doubled acknowledges, each healed within
    // the PC's three transmissions.
    script.RejectData(1);
    script.WithholdAcknowledges(1, unitsim::AckScope::Data);
    script.DuplicateAcknowledges(3, unitsim::AckScope::Data);
    SendNumbered(20);
    ASSERT_TRUE(AllAcknowledged(20));
    EXPECT_EQ(Taken(), Numbers(20));
    EXPECT_GT(link.Statistics().Get(LinkCounter::TwoRepetitions), 0);
    EXPECT_EQ(link.Statistics().Get(LinkCounter::WithoutSuccess), 0);
    EXPECT_EQ(Notices(), (std::vector<int>{0, 1}));
}

TEST_F(PcAgainstUnitCore, SilentUnitTakesTheLinkDownAndAnsweringAgainBringsItUp)
{
    ASSERT_TRUE(link.Open("unit"));
    ASSERT_TRUE(Eventually([&] { return link.GetLinkState() == 1; }));
    script.WithholdAcknowledges(unitsim::LinkScript::kForever);
    ASSERT_TRUE(Eventually([&] { return link.GetLinkState() == 0; }));
    script.Clear();
    ASSERT_TRUE(Eventually([&] { return link.GetLinkState() == 1; }));
    // Numbering picks up from the unit's answer to the poll.
    SendNumbered(3);
    ASSERT_TRUE(AllAcknowledged(3));
    EXPECT_EQ(Taken(), Numbers(3));
    EXPECT_EQ(Notices(), (std::vector<int>{0, 1, 0, 1}));
}

} // namespace
