/*
 * Checks the functions that sort audio source codes into kinds and give them short display names.
 * A table pairs a code with the answer expected from eight yes/no functions and one name function,
 * and a single loop runs each row through all nine. A second test pins the named constants to
 * their numbers, since the table uses bare numbers and would not notice a changed constant by
 * itself.
 */
#include "registers/audio_sources.h"

#include <gtest/gtest.h>

namespace {

// Each audio source code with what it is and its short line-display text, as the
// unit's documentation of the audio codes lists them; the rows cover the edges of
// every range.
TEST(AudioSources, PredicatesAndShortNames)
{
    struct Row {
        int v;
        bool onAir;
        bool preTalk;
        // A narrower set inside the pre-talk codes: the rows for 27 and 32 set both flags, while
        // 26 sets only preTalk.
        bool dynamicPreTalk;
        bool hold;
        // True in the rows from 0 to 99, even for codes such as 1, 15 and 33 that are not valid;
        // 100 is valid without being regular.
        bool regular;
        bool monitoring;
        bool valid;
        bool studio2;
        // On-air names count from v - 2, so 14 gives "AIR 12", and pre-talk names from v - 15, so
        // 32 gives "PRE 17".
        const char* shortName;
    };
    constexpr bool T = true;
    constexpr bool F = false;
    const Row rows[] = {
        // v   air pre dyn hold reg mon valid st2
        {0, F, F, F, T, T, F, T, F, "HLD"},         {1, F, F, F, F, T, F, F, F, "Audio 1"},
        {2, F, F, F, F, T, F, F, F, "Audio 2"},     {3, T, F, F, F, T, F, T, F, "AIR 1"},
        {4, T, F, F, F, T, F, T, F, "AIR 2"},       {5, T, F, F, F, T, F, T, T, "AIR 3"},
        {6, T, F, F, F, T, F, T, T, "AIR 4"},       {7, T, F, F, F, T, F, T, F, "AIR 5"},
        {14, T, F, F, F, T, F, T, F, "AIR 12"},     {15, F, F, F, F, T, F, F, F, "Audio 15"},
        {16, F, T, F, F, T, F, T, F, "PRE 1"},      {17, F, T, F, F, T, F, T, T, "PRE 2"},
        {18, F, T, F, F, T, F, T, F, "PRE 3"},      {20, F, T, F, F, T, F, T, T, "PRE 5"},
        {21, F, T, F, F, T, F, T, T, "PRE 6"},      {22, F, T, F, F, T, F, T, F, "PRE 7"},
        {23, F, T, F, F, T, F, T, T, "PRE 8"},      {24, F, T, F, F, T, F, T, F, "PRE 9"},
        {25, F, T, F, F, T, F, T, T, "PRE 10"},     {26, F, T, F, F, T, F, T, F, "PRE 11"},
        {27, F, T, T, F, T, F, T, F, "PRE 12"},     {32, F, T, T, F, T, F, T, F, "PRE 17"},
        {33, F, F, F, F, T, F, F, F, "Audio 33"},   {99, F, F, F, F, T, F, F, F, "Audio 99"},
        {100, F, F, F, F, F, T, T, F, "MON"},       {101, F, F, F, F, F, F, F, F, "Audio 101"},
        {253, F, F, F, F, F, F, F, F, "Audio 253"}, {254, F, F, F, F, F, F, F, F, "Audio 254"},
        {255, F, F, F, F, F, F, F, F, "not used"},
    };
    for (const Row& r : rows) {
        // Adds the code to a failure message, which otherwise would not tell which row failed.
        SCOPED_TRACE(r.v);
        EXPECT_EQ(IsOnAirSource(r.v), r.onAir);
        EXPECT_EQ(IsPreTalkSource(r.v), r.preTalk);
        EXPECT_EQ(IsDynamicPreTalkSource(r.v), r.dynamicPreTalk);
        EXPECT_EQ(IsFlagClear(r.v), r.hold);
        EXPECT_EQ(IsRegularAudioValue(r.v), r.regular);
        EXPECT_EQ(IsMonitoringValue(r.v), r.monitoring);
        EXPECT_EQ(IsValidAudioValue(r.v), r.valid);
        EXPECT_EQ(IsStudio2Source(r.v), r.studio2);
        EXPECT_EQ(GetAudioChannelShortName(r.v), r.shortName);
    }
}

// The named codes keep the numbers the unit uses.
TEST(AudioSources, NamedCodes)
{
    const std::pair<int, int> codes[] = {
        {kAudioSourceHold, 0},          {kAudioSourceFirstOnAir, 3},           {kAudioSourceLastOnAir, 14},
        {kAudioSourceFirstPreTalk, 16}, {kAudioSourceFirstDynamicPreTalk, 27}, {kAudioSourceLastPreTalk, 32},
        {kAudioSourceMonitoring, 100},  {kAudioSourceOwnPreTalk, 253},         {kAudioSourceNotUsed, 255},
    };
    for (const auto& [code, number] : codes)
        EXPECT_EQ(code, number);
}

} // namespace
