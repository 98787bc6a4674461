// The global command bar's rules: LOCK ALL's toggle and Night Service.
#include "ui/operator/global_commands_rules.h"

#include "callerdb/caller_db_config.h"

#include <gtest/gtest.h>

namespace {

TEST(GlobalCommandsRules, LockAllMarksWhenAnyOwnLineIsUnmarked)
{
    EXPECT_TRUE(LockAllMarks(0x00, 0x07));
    EXPECT_TRUE(LockAllMarks(0x03, 0x07));
    EXPECT_TRUE(LockAllMarks(0x38, 0x07)); // other studio's marks do not count
    EXPECT_FALSE(LockAllMarks(0x07, 0x07));
    EXPECT_FALSE(LockAllMarks(0x3F, 0x07));
}

TEST(GlobalCommandsRules, NightServiceLocksUnlocksOrDoesNothing)
{
    int asked = 0;
    const auto pick = [&](std::optional<int> answer) {
        return [&asked, answer](const std::vector<int>&) {
            ++asked;
            return answer;
        };
    };
    // Nothing to do: no value, no lines, no destination.
    EXPECT_FALSE(PlanNightService(0, true, false, {0, 1}, pick(0)));
    EXPECT_FALSE(PlanNightService(2, false, false, {0, 1}, pick(0)));
    EXPECT_FALSE(PlanNightService(2, true, false, {}, pick(0)));
    EXPECT_EQ(asked, 0);
    // One destination: no question.
    EXPECT_EQ(PlanNightService(2, true, false, {7}, pick(0)), (NightServiceCall{true, 2, 7}));
    EXPECT_EQ(asked, 0);
    // Unlocking: no question either.
    EXPECT_EQ(PlanNightService(2, true, true, {6, 7}, pick(6)), (NightServiceCall{false, 2, 0}));
    EXPECT_EQ(asked, 0);
    // Several: the operator's choice.
    EXPECT_EQ(PlanNightService(2, true, false, {6, 7}, pick(7)), (NightServiceCall{true, 2, 7}));
    EXPECT_EQ(asked, 1);
}

// Cancelling the question leaves the lines as they are.
TEST(GlobalCommandsRules, CancellingTheNightServiceQuestionChangesNothing)
{
    const auto cancel = [](const std::vector<int>&) {
        return std::optional<int>();
    };
    EXPECT_FALSE(PlanNightService(2, true, false, {6, 7}, cancel));
    // An answer that names no offered destination is no choice either.
    const auto stray = [](const std::vector<int>&) {
        return std::optional<int>(2);
    };
    EXPECT_FALSE(PlanNightService(2, true, false, {6, 7}, stray));
}

// The phone book cell follows the caller database's bits 0 and 7.
TEST(GlobalCommandsRules, PhoneBookFollowsTheDatabaseBits)
{
    for (const auto& [bits, offered] : {std::pair{0x81, true}, {0x01, false}, {0x80, false}, {0x8F, true}}) {
        CallerDbConfig config;
        config.bits = static_cast<std::uint8_t>(bits);
        EXPECT_EQ(IsPhoneBookOffered(config), offered) << bits;
        const GlobalCommandsView view = MakeGlobalCommandsView({.hasDatabase = true, .phoneBookEnabled = offered});
        EXPECT_EQ(view.phoneBook == kBarCellBlank, !offered) << bits;
    }
}

} // namespace
