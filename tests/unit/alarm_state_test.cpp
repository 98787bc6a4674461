/*
 * Checks how alarm numbers map onto names, pending bits and counters. The fixture attaches a
 * CAlarmState to an information and a configuration base, and its helpers write raw alarm words
 * and counter bytes into the information base, so each query answers from what a test has just
 * set. Alarms 0 to 31 come from the first word and those from 32 on from the second, while 64 to
 * 67 have no bit of their own and are derived from two other alarms. The last test leaves out the
 * attach step.
 */
#include "unit/alarm_state.h"

#include "registers/basic_configuration_base.h"
#include "registers/basic_information_base.h"

#include <gtest/gtest.h>

namespace {

class AlarmStateTest : public ::testing::Test {
protected:
    // Attach gets pointers, so both bases are declared before alarms and outlive it: members are
    // destroyed in reverse order.
    AlarmStateTest() { alarms.Attach(&info, &config); }

    void SetWords(std::uint32_t first, std::uint32_t second)
    {
        info.systemAlarms.GetValue() = first;
        info.applicationAlarms.GetValue() = second;
    }
    void SetCounter(int alarm, int count)
    {
        info.alarmCounters.GetValue()[static_cast<std::size_t>(alarm)] = static_cast<unsigned char>(count);
    }

    CBasicInformationBase info;
    CBasicConfigurationBase config{50};
    CAlarmState alarms;
};

TEST(AlarmNames, Table)
{
    const std::pair<int, const char*> cases[] = {
        {0, "LCA"},
        {10, "Ethernet MAC"},
        {13, "DSP 2 Access"},
        {14, ""},
        {15, "Slot 1 Access"},
        {16, ""},
        {20, "Module Assembly"},
        {21, ""},
        {32, "AES/EBU Framing Input 1"},
        {35, "AES/EBU Framing Input 4"},
        {36, "Audio Level"},
        {37, "AES/EBU External Clock"},
        {38, ""},
        {39, "Insufficient Ethernet"},
        {40, ""},
        {41, "AES/EBU Format/Clk Input 1"},
        {44, "AES/EBU Format/Clk Input 4"},
        {45, "DHD Audio Matrix"},
        {46, "SIP Registration"},
        {64, "AES/EBU Input 1"},
        {67, "AES/EBU Input 4"},
        {68, ""},
        {-1, ""},
    };
    for (const auto& [alarm, name] : cases)
        EXPECT_EQ(GetAlarmName(alarm), name) << alarm;
}

TEST_F(AlarmStateTest, PendingFollowsTheAlarmWords)
{
    SetWords(1u << 20 | 1u << 3, 1u << 14);
    for (int alarm = -1; alarm <= 70; ++alarm) {
        // Bit 14 of the second word is alarm 32 + 14 = 46. Alarms 64 to 67 stay off because none
        // of their source bits is set.
        const bool expected = alarm == 3 || alarm == 20 || alarm == 46;
        EXPECT_EQ(alarms.IsAlarmActive(alarm), expected) << alarm;
    }
    // Bits beyond the numbered alarms do not make an alarm of their own.
    SetWords(1u << 21, 1u << 15);
    EXPECT_FALSE(alarms.IsAlarmActive(21));
    EXPECT_FALSE(alarms.IsAlarmActive(47));
}

TEST_F(AlarmStateTest, AesInputsDeriveFromFramingAndFormatAlarms)
{
    SetWords(0, 1u << 0); // framing input 1
    EXPECT_TRUE(alarms.IsAlarmActive(64));
    EXPECT_FALSE(alarms.IsAlarmActive(65));
    // SetWords replaces both words, so the framing bit is gone here and alarm 64 rests on bit 9
    // alone, which is alarm 32 + 9 = 41.
    SetWords(0, 1u << 9); // format/clock input 1
    EXPECT_TRUE(alarms.IsAlarmActive(64));
    SetWords(0, 1u << 12); // format/clock input 4
    EXPECT_TRUE(alarms.IsAlarmActive(67));
    EXPECT_FALSE(alarms.IsAlarmActive(64));

    SetCounter(41, 200);
    SetCounter(32, 100);
    // The derived count adds both source counters and stops at 255: 200 + 100 would be 300. With
    // 30 in place of 100 the sum is 230, below the limit.
    EXPECT_EQ(alarms.GetAlarmCount(64), 255);
    SetCounter(32, 30);
    EXPECT_EQ(alarms.GetAlarmCount(64), 230);
    SetCounter(35, 7);
    EXPECT_EQ(alarms.GetAlarmCount(67), 7);
}

TEST_F(AlarmStateTest, Counters)
{
    SetCounter(0, 5);
    SetCounter(63, 255);
    EXPECT_EQ(alarms.GetAlarmCount(0), 5);
    EXPECT_EQ(alarms.GetAlarmCount(63), 255);
    EXPECT_EQ(alarms.GetAlarmCount(1), 0);
    EXPECT_EQ(alarms.GetAlarmCount(68), 0);
    EXPECT_EQ(alarms.GetAlarmCount(-1), 0);
    EXPECT_EQ(alarms.GetAlarmCount(1000), 0);
}

TEST_F(AlarmStateTest, AnySystemAlarmPending)
{
    struct Case {
        std::uint32_t first;
        std::uint32_t second;
        bool any;
        bool ignoringAudio;
    };
    // With the flag set, second-word bits 0 to 5 no longer count, which is why 0x3F turns from
    // true to false. Bit 6 is the first one that still counts.
    const Case cases[] = {
        {0, 0, false, false},     {0, 1u << 5, true, false}, // alarm 37, external clock
        {0, 0x3F, true, false},                              // alarms 32..37
        {0, 1u << 6, true, true},                            // alarm 38
        {1u << 0, 0, true, true}, {0, 1u << 31, true, true},
    };
    for (const Case& c : cases) {
        SetWords(c.first, c.second);
        EXPECT_EQ(alarms.IsAnySystemAlarmPending(false), c.any) << std::hex << c.first << " " << c.second;
        EXPECT_EQ(alarms.IsAnySystemAlarmPending(true), c.ignoringAudio) << std::hex << c.first << " " << c.second;
    }
}

TEST_F(AlarmStateTest, ClearedButCounted)
{
    SetCounter(4, 2);
    EXPECT_TRUE(alarms.IsAlarmClearedButCounted(4));
    EXPECT_FALSE(alarms.IsAlarmClearedButCounted(5));
    EXPECT_TRUE(alarms.HasOnlyClearedCountedAlarms());

    // The counter still holds 2; the pending bit alone turns both answers to false.
    SetWords(1u << 4, 0); // pending again
    EXPECT_FALSE(alarms.IsAlarmClearedButCounted(4));
    EXPECT_FALSE(alarms.HasOnlyClearedCountedAlarms());

    SetWords(0, 0);
    SetCounter(4, 0);
    EXPECT_FALSE(alarms.HasOnlyClearedCountedAlarms());
}

TEST(AlarmStateDetached, AnswersNothingPendingBeforeAttach)
{
    // No Attach here: queries must cope without bases and answer false or 0.
    const CAlarmState alarms;
    for (const int alarm : {0, 20, 32, 46, 64, 68}) {
        EXPECT_FALSE(alarms.IsAlarmActive(alarm));
        EXPECT_EQ(alarms.GetAlarmCount(alarm), 0);
    }
    EXPECT_FALSE(alarms.IsAnySystemAlarmPending(false));
    EXPECT_FALSE(alarms.HasOnlyClearedCountedAlarms());
}

} // namespace
