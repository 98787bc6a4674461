#include "registers/update_object.h"

#include <gtest/gtest.h>

#include <array>

namespace {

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
    const Case cases[] = {{1, 0, 0x0002}, {15, 0, 0x8000}, {17, 1, 0x0002}, {33, 2, 0x0002},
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
    flags.SetFlag(33, true);
    EXPECT_FALSE(flags.IsFlagSet(35));
    EXPECT_FALSE(flags.IsFlagSet(36));
    flags.SetFlag(34, true);
    flags.SetFlag(33, false);
    EXPECT_FALSE(flags.IsFlagSet(33)); // 34 is a group of its own
}

} // namespace
