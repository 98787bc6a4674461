// The parts of a read kept in blocks: every byte comes out once, in order,
// whatever the part sizes and wherever a part crosses a block's end.
#include "unit/received_bytes.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

std::vector<std::uint8_t> Pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    return bytes;
}

TEST(ReceivedBytesTest, JoinsEveryPartInOrderAcrossBlocks)
{
    constexpr std::size_t kBlock = ReceivedBytes::kBlockBytes;
    constexpr std::size_t kFirst = ReceivedBytes::kFirstBlockBytes;
    const std::vector<std::vector<std::size_t>> partSizes = {
        {},                                      // nothing received
        {1},                                     // one byte
        std::vector<std::size_t>(300, 498),      // full parts over several blocks
        {kBlock},                                // exactly one block
        {kBlock - 1, 2, kBlock - 1, 498},        // parts across block ends
        {kFirst - 1, 2, kFirst, 2 * kFirst + 1}, // across the growing first blocks
        {3 * kBlock + 5},                        // one part larger than a block
    };
    for (const auto& sizes : partSizes) {
        const std::size_t total = std::accumulate(sizes.begin(), sizes.end(), std::size_t{0});
        SCOPED_TRACE(total);
        const auto content = Pattern(total);
        ReceivedBytes received;
        std::size_t at = 0;
        for (const std::size_t size : sizes) {
            received.Append(content.data() + at, size);
            at += size;
        }
        EXPECT_EQ(received.Size(), total);
        std::vector<std::uint8_t> joined{9, 9, 9}; // replaced, not appended to
        received.JoinInto(joined);
        EXPECT_EQ(joined, content);
        received.JoinInto(joined); // a repeated finish joins the same bytes again
        EXPECT_EQ(joined, content);
    }
}

TEST(ReceivedBytesTest, ClearStartsOver)
{
    const auto first = Pattern(ReceivedBytes::kBlockBytes + 10);
    ReceivedBytes received;
    received.Append(first.data(), first.size());
    received.Clear();
    const std::vector<std::uint8_t> second{1, 2, 3};
    received.Append(second.data(), second.size());
    std::vector<std::uint8_t> joined;
    received.JoinInto(joined);
    EXPECT_EQ(joined, second);
}

} // namespace
