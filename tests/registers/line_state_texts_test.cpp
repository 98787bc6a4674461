/*
 * Checks the display texts for line connection states and audio targets, together with the two
 * predicates that sort states into outgoing and incoming calls. Numbers without a text of their
 * own must still give a readable fallback.
 */
#include "registers/line_state_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(LineStateTexts, ConnectionStates)
{
    const std::pair<int, const char*> cases[] = {
        {0, "disconnect"},
        {1, "Ext. Phone"},
        {3, "incoming call"},
        {5, "calling - wait for call tone/setup"},
        {7, "incoming call - wait for CLIP"},
        {9, "calling - send prefix dtmf dial tones"},
        {10, "CS: 10"},
        {11, "CS: 11"},
        {-1, "CS: -1"},
    };
    for (const auto& [state, text] : cases)
        EXPECT_EQ(GetLineConnectionStateText(state), text) << state;

    // State 7 is also an incoming call by its text, but it still waits for CLIP and so cannot be
    // accepted yet.
    for (int state = 0; state < 12; ++state) {
        EXPECT_EQ(IsOutgoingCallState(state), state == 2 || state == 5 || state == 8 || state == 9) << state;
        EXPECT_EQ(IsAcceptableIncomingCallState(state), state == 3) << state;
    }
}

TEST(LineStateTexts, AudioTargets)
{
    // The values sit at the range ends: AIR counts from target 3 (14 - 2 = 12) and PRE from target
    // 16 (32 - 15 = 17).
    const std::pair<int, const char*> cases[] = {
        {0, "HLD"},        {1, "Audio 1"},   {2, "Audio 2"},    {3, "AIR 1"},       {14, "AIR 12"},
        {15, "Audio 15"},  {16, "PRE 1"},    {32, "PRE 17"},    {33, "Audio 33"},   {99, "Audio 99"},
        {100, "MON"},      {101, "Audio 101"}, {254, "Audio 254"}, {255, "not used"},
    };
    for (const auto& [target, text] : cases)
        EXPECT_EQ(GetAudioChannelShortName(target), text) << target;
}

} // namespace
