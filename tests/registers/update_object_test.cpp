/*
 * Checks a set of change flags packed into six 16-bit words, where flag n sits in word n / 16 at
 * bit n % 16. Flag 0 and numbers from 96 up or below zero are ignored when set and read as false.
 * Reading flag 33 also takes 35 and 36 into account, while writing it touches only its own bit.
 * The last test pins the number behind each listed name, since other code relies on the values.
 */
#include "registers/update_object.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace {

// Reading all six words, not just the expected one, lets a comparison catch a stray bit set
// elsewhere.
std::array<std::uint16_t, 6> Words(const CUpdateObject& flags)
{
    std::array<std::uint16_t, 6> words{};
    for (int i = 0; i < 6; ++i)
        words[static_cast<std::size_t>(i)] = flags.GetWord(i);
    return words;
}

TEST(UpdateObject, EachFlagLivesInItsWordAndBit)
{
    struct Case {
        int flag;
        int word;
        std::uint16_t bit;
    };
    // For example 45 = 2 * 16 + 13 gives word 2 and bit 0x2000, and 95 = 5 * 16 + 15 gives the top
    // bit of the last word.
    const Case cases[] = {{1, 0, 0x0002},  {15, 0, 0x8000}, {17, 1, 0x0002}, {33, 2, 0x0002},
                          {45, 2, 0x2000}, {61, 3, 0x2000}, {95, 5, 0x8000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        CUpdateObject flags;
        flags.SetFlag(c.flag, true);
        std::array<std::uint16_t, 6> expected{};
        expected[static_cast<std::size_t>(c.word)] = c.bit;
        EXPECT_EQ(Words(flags), expected);
        EXPECT_TRUE(flags.IsFlagSet(c.flag));
        flags.SetFlag(c.flag, false);
        EXPECT_EQ(Words(flags), (std::array<std::uint16_t, 6>{}));
        EXPECT_FALSE(flags.IsFlagSet(c.flag));
    }
}

TEST(UpdateObject, FlagZeroAndNumbersOutsideTheStorageChangeNothing)
{
    CUpdateObject flags;
    // By the same arithmetic 0 would be the lowest bit of word 0, yet it is refused; 96 would need
    // a seventh word, and -33 a negative one.
    for (const int n : {0, 96, 100, 1000, -1, -33})
        flags.SetFlag(n, true);
    EXPECT_EQ(Words(flags), (std::array<std::uint16_t, 6>{}));
    for (const int n : {0, 96, -1})
        EXPECT_FALSE(flags.IsFlagSet(n));

    flags.SetFlag(95, true);
    flags.SetFlag(96, false); // must not clear a neighbour or write past the words
    EXPECT_TRUE(flags.IsFlagSet(95));
}

TEST(UpdateObject, SystemSettingsFlagAnswersForItsTwoSubGroups)
{
    // The answer for 33 is worked out on reading: had setting 35 stored bit 33, clearing 33 would
    // have made it false. Whoever wants 33 to read false must clear 35 and 36 too.
    for (const int subGroup : {35, 36}) {
        SCOPED_TRACE(subGroup);
        CUpdateObject flags;
        flags.SetFlag(subGroup, true);
        EXPECT_TRUE(flags.IsFlagSet(33));
        flags.SetFlag(33, false); // clearing 33 alone leaves the answer true
        EXPECT_TRUE(flags.IsFlagSet(33));
        flags.SetFlag(subGroup, false);
        EXPECT_FALSE(flags.IsFlagSet(33));
    }
    CUpdateObject flags;
    // The link runs one way: setting 33 does not mark either sub-group.
    flags.SetFlag(33, true);
    EXPECT_FALSE(flags.IsFlagSet(35));
    EXPECT_FALSE(flags.IsFlagSet(36));
    flags.SetFlag(34, true);
    flags.SetFlag(33, false);
    EXPECT_FALSE(flags.IsFlagSet(33)); // 34 is a group of its own
}

// The flag numbers are a contract between the unit, its register entries and the
// windows: each name keeps the number the unit's protocol handling and the views use.
TEST(UpdateObject, FlagNumbersOfTheContract)
{
    // Two names share 61, so setting one also sets the other and a reader cannot tell them apart.
    const std::pair<int, int> cases[] = {
        {kFlagConnectionState, 1},
        {kFlagSyncPhases, 2},
        {kFlagConnectedStateChanged, 3},
        {kFlagFileTransfer, 4},
        {kFlagFileSystemInfo, 5},
        {kFlagInfoData, 6},
        {kFlagInfoAnswer, 7},
        {kFlagConfigFileRead, 8},
        {kFlagRegisterData, 9},
        {kFlagTemporaryConfigWritten, 10},
        {kFlagTemporaryConfigLoaded, 11},
        {kFlagPresetWritten, 12},
        {kFlagConfigBaseRead, 13},
        {kFlagBoardRead, 14},
        {kFlagPhoneBookRead, 16},
        {kFlagPhoneBookWritten, 17},
        {kFlagConfigurationName, 18},
        {kFlagSystemInfo, 19},
        {kFlagNetworkState, 20},
        {kFlagSystemAlarms, 22},
        {kFlagApplicationAlarms, 23},
        {kFlagAlarmCounters, 24},
        {kFlagLevels, 25},
        {kFlagLines, 26},
        {kFlagTtlInputs, 27},
        {kFlagDhdInputs, 28},
        {kFlagEmberInputs, 29},
        {kFlagUnitTexts, 30},
        {kFlagSip, 32},
        {kFlagSystemSettings, 33},
        {kFlagOperationSettings, 34},
        {kFlagSystemSubGroupA, 35},
        {kFlagSystemSubGroupB, 36},
        {kFlagConfigGroup37, 37},
        {kFlagCdmWritten, 41},
        {kFlagCustomOperation, 45},
        {kFlagHoldSignalRecording, 47},
        {kFlagHoldSignalStored, 49},
        {kFlagUnitDateTime, 52},
        {kFlagUnitDateTimeShown, 58},
        {kFlagConfigLock, 59},
        {kFlagLineKeys, 60},
        {kFlagIpStreamOccupation, 61},
        {kFlagDynamicPreTalkIndexSet, 61},
        {kFlagDynamicPreTalk, 62},
        {kFlagCallHistoryStored, 63},
        {kFlagCallHistoryWritten, 64},
    };
    // The table holds plain ints, so a failure prints the two numbers and not the constant's name.
    for (const auto& [flag, number] : cases)
        EXPECT_EQ(flag, number);
}

} // namespace
