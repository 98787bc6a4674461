/*
 * Checks the telegrams that write parts of a register, either as one byte range per run of
 * selected elements or as separate set and clear masks. The tests compare the bytes from d8
 * onwards, and call the fill functions directly for input they must refuse.
 */
#include "registers/info_write_telegrams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The command bytes from d8 to the end of the telegram.
Bytes Command(const CKplTelegram& telegram)
{
    EXPECT_EQ(telegram.GetType(), 0x6C);
    return Bytes(telegram.GetData() + 8, telegram.GetData() + telegram.GetLength());
}

TEST(InfoWriteTelegrams, ByteRangeWritesOnePerRun)
{
    const Bytes locks{0x11, 0x12, 0, 0x34, 0, 0x56};
    // Bits 0, 1, 3 and 5 give the runs 0 to 1, 3 and 5. Each command ends in first index, count
    // and data, so the zeros at 2 and 4 are not sent.
    const auto writes = BuildByteRangeWrites(31, 0b101011, locks);
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(Command(*writes[0]), (Bytes{9, 3, 31, 0, 0, 2, 0x11, 0x12}));
    EXPECT_EQ(Command(*writes[1]), (Bytes{9, 3, 31, 0, 3, 1, 0x34}));
    EXPECT_EQ(Command(*writes[2]), (Bytes{9, 3, 31, 0, 5, 1, 0x56}));

    // Bits beyond the field select nothing.
    EXPECT_TRUE(BuildByteRangeWrites(31, 0xFFFFFFC0, locks).empty());
    EXPECT_EQ(ConsecutiveRuns(0b1011, 6), (std::vector<ElementRun>{{0, 2}, {3, 1}}));
    EXPECT_EQ(ConsecutiveRuns(0xFFFFFFFF, 32), (std::vector<ElementRun>{{0, 32}}));

    CKplTelegram telegram;
    // Index and count take one byte each, so 256 fits neither; an empty range is refused too.
    const Bytes tooMany(256, 1);
    EXPECT_FALSE(FillByteRangeWriteTelegram(telegram, 31, 0, tooMany));
    EXPECT_FALSE(FillByteRangeWriteTelegram(telegram, 31, 0, RegisterBytes()));
    EXPECT_FALSE(FillByteRangeWriteTelegram(telegram, 31, 256, Bytes{1}));
}

TEST(InfoWriteTelegrams, BitMaskWritesOnlyForNonZeroMasks)
{
    struct Case {
        std::uint32_t set;
        std::uint32_t clear;
        std::vector<Bytes> commands;
    };
    // Masks travel low byte first: 0x80000002 becomes 2, 0, 0, 0x80. The set write (4) precedes
    // the clear write (5).
    const Case cases[] = {
        {0x00000005, 0x80000002, {{9, 4, 85, 0, 5, 0, 0, 0}, {9, 5, 85, 0, 2, 0, 0, 0x80}}},
        {0x00010000, 0, {{9, 4, 85, 0, 0, 0, 1, 0}}},
        {0, 0x00000100, {{9, 5, 85, 0, 0, 1, 0, 0}}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        const auto writes = BuildBitMaskWrites(85, c.set, c.clear);
        ASSERT_EQ(writes.size(), c.commands.size()) << c.set << " " << c.clear;
        for (std::size_t i = 0; i < writes.size(); ++i)
            EXPECT_EQ(Command(*writes[i]), c.commands[i]);
    }
    CKplTelegram telegram;
    // Only commands 4 and 5 appear in the mask writes above; 3 is refused.
    EXPECT_FALSE(FillBitMaskWriteTelegram(telegram, 3, 85, 1));
}

} // namespace
