/*
 * Checks how CBitArray maps bit numbers to bytes and masks, and how it treats its storage. The bit
 * order chosen at construction decides the mapping, so many checks compare the raw bytes as well
 * as the value read back through Get. Storage is either owned by the array or a caller's buffer
 * used in place, and the later tests follow what Create, assignment and copying do to each kind.
 * Bit numbers outside the count must leave everything unchanged.
 */
#include "util/bit_array.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Copies the whole storage, spare bits included, so a comparison also notices a bit set in the
// wrong place.
std::vector<std::uint8_t> Bytes(const CBitArray& bits)
{
    return {bits.GetData(), bits.GetData() + bits.GetByteCount()};
}

struct Placement {
    unsigned int bitCount;
    std::uint8_t order;
    unsigned int bit;
    std::size_t byte;
    std::uint8_t mask;
};

// Worked rows: in order 0 bit 99 is byte 99 / 8 = 12 with mask 1 << 3 = 0x08. Order 1 counts the
// bytes from the end: 20 bits take 3 bytes, so bit 19 lies in byte 2 - 2 = 0. Order 2 counts from
// the top bit down, giving 0x80 >> 3 = 0x10 for bit 99.
TEST(BitArray, EachOrderPlacesABitAtItsByteAndMask)
{
    const Placement cases[] = {
        {100, 0, 0, 0, 0x01},   {100, 0, 99, 12, 0x08}, {100, 0, 13, 1, 0x20},
        {16, 1, 0, 1, 0x01},    {16, 1, 8, 0, 0x01},    {16, 1, 15, 0, 0x80},
        {20, 1, 19, 0, 0x08},   {20, 1, 3, 2, 0x08},    {100, 2, 0, 0, 0x80},
        {100, 2, 99, 12, 0x10}, {100, 2, 9, 1, 0x40},   {16, 7, 9, 1, 0x02}, // an unknown order behaves as order 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << int(c.order) << " bits " << c.bitCount << " bit " << c.bit);
        CBitArray bits(c.bitCount, c.order);
        ASSERT_TRUE(bits.Set(c.bit, true));
        std::vector<std::uint8_t> expected(bits.GetByteCount(), 0);
        expected[c.byte] = c.mask;
        EXPECT_EQ(Bytes(bits), expected);
        EXPECT_TRUE(bits.Get(c.bit));
        ASSERT_TRUE(bits.Set(c.bit, false));
        EXPECT_FALSE(bits.Get(c.bit));
        EXPECT_EQ(Bytes(bits), std::vector<std::uint8_t>(bits.GetByteCount(), 0));
    }
}

TEST(BitArray, BitsAtOrBeyondTheCountAreNeitherReadNorWritten)
{
    CBitArray bits(100, 2);
    bits.Fill(false);
    EXPECT_FALSE(bits.Set(100, true));
    EXPECT_FALSE(bits.Set(0xFFFFFFFFu, true));
    // 100 bits need 13 bytes, which leaves 4 spare bits that a write to bit 100 could have hit.
    EXPECT_EQ(Bytes(bits), std::vector<std::uint8_t>(13, 0));
    bits.Fill(true);
    EXPECT_EQ(Bytes(bits), std::vector<std::uint8_t>(13, 0xFF)); // spare bits of byte 12 too
    EXPECT_TRUE(bits.Get(99));
    EXPECT_FALSE(bits.Get(100));

    CBitArray empty(0, 0);
    EXPECT_EQ(empty.GetByteCount(), 0u);
    EXPECT_FALSE(empty.Set(0, true));
    empty.RemoveAt(0);
    empty.Fill(true);
    EXPECT_FALSE(empty.Get(0));
}

TEST(BitArray, DefaultIsEightClearedBitsOfOrderZero)
{
    CBitArray bits;
    EXPECT_EQ(bits.GetBitCount(), 8u);
    EXPECT_EQ(bits.GetBitOrder(), 0);
    EXPECT_EQ(Bytes(bits), std::vector<std::uint8_t>{0});
}

TEST(BitArray, RemoveAtShiftsTheHigherBitsDown)
{
    for (std::uint8_t order : {0, 1, 2}) {
        SCOPED_TRACE(int(order));
        CBitArray bits(3, order);
        // The bits 1, 0, 1 become 0, 1, 0: the old bit 2 moves to 1 and the vacated top bit is
        // cleared.
        bits.Set(0, true);
        bits.Set(2, true);
        bits.RemoveAt(0);
        EXPECT_EQ((std::array{bits.Get(0), bits.Get(1), bits.Get(2)}), (std::array{false, true, false}));

        CBitArray wide(20, order);
        for (unsigned int i : {3u, 9u, 17u, 19u})
            wide.Set(i, true);
        // Bit 3 lies below the removed one and stays; 9, 17 and 19 each drop by one to 8, 16 and
        // 18.
        wide.RemoveAt(5);
        for (unsigned int i = 0; i < 20; ++i)
            EXPECT_EQ(wide.Get(i), i == 3 || i == 8 || i == 16 || i == 18) << i;
        wide.RemoveAt(20); // beyond the count: nothing moves
        EXPECT_TRUE(wide.Get(18));
    }
}

TEST(BitArray, AttachedBufferIsUsedInPlaceAndNotFreed)
{
    std::uint8_t buffer[2] = {0xAA, 0x00};
    {
        CBitArray bits(buffer, 16, 1);
        // 0xAA is 10101010 in binary: bit 9 has mask 0x02, which is set, and bit 8 has mask 0x01,
        // which is not.
        EXPECT_TRUE(bits.Get(9)); // order 1: bits 8..15 live in byte 0
        EXPECT_FALSE(bits.Get(8));
        bits.Set(0, true);
        EXPECT_EQ(buffer[1], 0x01);
        bits.Create(4, 0); // leaves the caller's bytes alone
        EXPECT_NE(bits.GetData(), buffer);
    }
    EXPECT_EQ(buffer[0], 0xAA); // still the caller's, and not freed (ASan would tell)

    // A null buffer gives an array of no bits, whatever count is passed with it.
    CBitArray none(nullptr, 16, 0);
    EXPECT_EQ(none.GetBitCount(), 0u);
    EXPECT_FALSE(none.Set(3, true));
}

TEST(BitArray, AssignmentTakesCountOrderAndBits)
{
    CBitArray source(100, 2);
    source.Set(99, true);
    source.Set(1, true);

    // Different byte count: re-created.
    CBitArray small(8, 0);
    small = source;
    EXPECT_EQ(small.GetBitCount(), 100u);
    EXPECT_EQ(small.GetBitOrder(), 2);
    EXPECT_EQ(Bytes(small), Bytes(source));

    // Same byte count (13) but another bit count and order: both follow the source,
    // so bit 99 is readable and lies where the source put it.
    CBitArray sameBytes(97, 0);
    sameBytes = source;
    EXPECT_EQ(sameBytes.GetBitCount(), 100u);
    EXPECT_EQ(sameBytes.GetBitOrder(), 2);
    EXPECT_TRUE(sameBytes.Get(99));
    EXPECT_TRUE(sameBytes.Get(1));
    EXPECT_EQ(Bytes(sameBytes), Bytes(source));

    // A wrapped buffer of the same size receives the bytes in place.
    std::uint8_t mirror[13] = {};
    CBitArray wrapped(mirror, 104, 0);
    wrapped = source;
    EXPECT_EQ(wrapped.GetData(), mirror);
    // Bit 99 in order 2 is mask 0x10 of byte 12, so the caller's array shows the source's bit
    // directly.
    EXPECT_EQ(mirror[12], 0x10);
    EXPECT_EQ(wrapped.GetBitCount(), 100u);

    CBitArray copy(wrapped); // a copy owns its bytes
    EXPECT_NE(copy.GetData(), mirror);
    EXPECT_EQ(Bytes(copy), Bytes(source));
    copy.Set(99, false);
    EXPECT_TRUE(wrapped.Get(99));

    const CBitArray& alias = copy;
    copy = alias; // self-assignment keeps everything
    EXPECT_EQ(copy.GetBitCount(), 100u);
}

} // namespace
