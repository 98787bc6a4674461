// The kept buffers of file transfers: a buffer handed back is taken again by
// the next transfer that fits in it, the smallest that fits first, and no more
// than the pool's limit is kept.
#include "unit/file_buffer_pool.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> Filled(std::size_t size)
{
    return std::vector<std::uint8_t>(size, 0x5A);
}

TEST(FileBufferPoolTest, TakesTheSmallestKeptBufferThatFits)
{
    FileBufferPool pool(1000);
    auto small = Filled(100);
    auto large = Filled(600);
    const std::uint8_t* smallMemory = small.data();
    const std::uint8_t* largeMemory = large.data();
    pool.Give(large);
    pool.Give(small);
    EXPECT_TRUE(small.empty() && large.empty());
    EXPECT_EQ(pool.KeptBytes(), 700u);

    const auto forLarge = pool.Take(300);
    EXPECT_EQ(forLarge.data(), largeMemory);
    EXPECT_TRUE(forLarge.empty());
    const auto forSmall = pool.Take(50);
    EXPECT_EQ(forSmall.data(), smallMemory);
    const auto fresh = pool.Take(50); // none kept any more
    EXPECT_GE(fresh.capacity(), 50u);
    EXPECT_EQ(pool.KeptBytes(), 0u);
    EXPECT_TRUE(pool.Take(0).empty());
}

TEST(FileBufferPoolTest, KeepsNoMoreThanItsLimit)
{
    FileBufferPool pool(1000);
    auto first = Filled(800);
    auto second = Filled(300);
    pool.Give(first);
    pool.Give(second); // 1100 bytes would be more than the limit: freed
    EXPECT_EQ(pool.KeptBytes(), 800u);
    EXPECT_TRUE(second.empty());
}

} // namespace
