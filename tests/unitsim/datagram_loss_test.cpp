// Datagram loss of the unit's UDP transport: the share lost follows the rate,
// the seed alone decides which datagrams go, and both directions lose.
#include "pc_side.h"
#include "unitsim/datagram_loss.h"
#include "unitsim/simulated_unit.h"

#include "link/memory_transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace unitsimtest;

namespace {

std::vector<bool> Draws(double rate, std::uint64_t seed, int count)
{
    unitsim::DatagramLoss loss;
    loss.Configure(rate, seed);
    std::vector<bool> drops;
    drops.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        drops.push_back(loss.Drop());
    return drops;
}

TEST(DatagramLoss, LosesTheConfiguredShare)
{
    struct Case {
        double rate;
        int least;
        int most;
    };
    constexpr int kDraws = 100000;
    for (const Case& c : {Case{0.0, 0, 0}, Case{0.01, 800, 1200}, Case{0.5, 49000, 51000}, Case{1.0, kDraws, kDraws}}) {
        for (std::uint64_t seed : {0ULL, 1ULL, 2311ULL}) {
            const auto drops = Draws(c.rate, seed, kDraws);
            const int lost = static_cast<int>(std::count(drops.begin(), drops.end(), true));
            EXPECT_GE(lost, c.least) << "rate " << c.rate << " seed " << seed;
            EXPECT_LE(lost, c.most) << "rate " << c.rate << " seed " << seed;
        }
    }
}

TEST(DatagramLoss, TheSeedDecidesWhichDatagramsGo)
{
    EXPECT_EQ(Draws(0.1, 7, 5000), Draws(0.1, 7, 5000));
    EXPECT_NE(Draws(0.1, 7, 5000), Draws(0.1, 8, 5000));
}

TEST(DatagramLoss, TheUnitLosesPollsAndAnswers)
{
    unitsim::UnitOptions options;
    options.tcp = false;
    options.udpLossRate = 0.3;
    options.udpLossSeed = 5;
    unitsim::SimulatedUnit unit(options);
    ASSERT_TRUE(unit.Start());
    UdpPc pc(unit.UdpPort());
    constexpr std::size_t kPolls = 100;
    const auto poll = MakeUnitFrame(kTelegramTypePoll, {});
    for (std::size_t i = 0; i < kPolls; ++i)
        ASSERT_TRUE(pc.Send(poll));
    // Each poll is lost on its way in, or answered and the answer lost on its
    // way out, or received: the answers are taken until the datagrams the unit
    // counts as lost make up the rest (never, when it misses some).
    std::vector<UnitFrame> answers;
    const bool accountedFor = Eventually([&] {
        for (UnitFrame& answer : pc.Receive(kPolls, 10ms))
            answers.push_back(std::move(answer));
        return answers.size() + unit.Counters().datagramsLost == kPolls;
    });
    EXPECT_TRUE(accountedFor) << answers.size() << " answers, " << unit.Counters().datagramsLost << " lost";
    const unitsim::UnitCounters counters = unit.Counters();
    const std::uint64_t lostIn = kPolls - counters.polls;
    const std::uint64_t lostOut = counters.polls - answers.size();
    EXPECT_GT(lostIn, 0U);
    EXPECT_GT(lostOut, 0U);
    EXPECT_EQ(counters.datagramsLost, lostIn + lostOut);
}

} // namespace
