// The B-channel buffers: the block ring between the link send thread and the
// CAPI message thread, the receive FIFO, and the idle blocks.
#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

#include "link/byte_fifo.h"
#include "link/capi_idle_blocks.h"
#include "link/data_block_ring.h"

namespace {

// The bytes are copied out of the ring, because the pointer from Get refers to a slot that may be
// written again once it is released.
struct Block {
    std::vector<std::uint8_t> bytes;
    std::uint16_t handle;
};

// Takes blocks until Get reports an empty ring. It releases none of them, so every slot it took
// stays occupied until the test calls Release with that handle.
std::vector<Block> TakeAll(CDataBlockRing& ring)
{
    std::vector<Block> blocks;
    std::uint8_t* data = nullptr;
    int length = 0;
    std::uint16_t handle = 0;
    while (ring.Get(data, length, handle))
        blocks.push_back({{data, data + length}, handle});
    return blocks;
}

TEST(DataBlockRing, CutsALongPutIntoBlocksHandledBySlotNumber)
{
    CDataBlockRing ring;
    std::vector<std::uint8_t> bytes(600);
    std::iota(bytes.begin(), bytes.end(), 0);
    ASSERT_TRUE(ring.Put(bytes.data(), 600));

    const auto blocks = TakeAll(ring);
    ASSERT_EQ(blocks.size(), 3u);
    // 600 bytes are cut as 256 + 256 + 88. A fresh ring starts at slot 0, so the handles are 0, 1
    // and 2.
    EXPECT_EQ(blocks[0].bytes.size(), 256u);
    EXPECT_EQ(blocks[1].bytes.size(), 256u);
    EXPECT_EQ(blocks[2].bytes.size(), 88u);
    for (std::uint16_t i = 0; i < 3; ++i)
        EXPECT_EQ(blocks[i].handle, i);
    std::vector<std::uint8_t> joined;
    for (const auto& block : blocks)
        joined.insert(joined.end(), block.bytes.begin(), block.bytes.end());
    EXPECT_EQ(joined, bytes);
}

TEST(DataBlockRing, EmptyRingGivesNothingAndNegativeOrZeroCountsQueueOneBlock)
{
    CDataBlockRing ring;
    std::uint8_t* data = nullptr;
    // The odd starting values show that a failed Get leaves all three outputs as they were.
    int length = -5;
    std::uint16_t handle = 77;
    EXPECT_FALSE(ring.Get(data, length, handle));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, -5);
    EXPECT_EQ(handle, 77);

    // The source needs 256 bytes, because a count of -1 queues one whole block from it. A count of
    // 0 queues a block without bytes, which still takes a slot and comes out of Get.
    const std::vector<std::uint8_t> full(256, 0xAB);
    ASSERT_TRUE(ring.Put(full.data(), -1));
    ASSERT_TRUE(ring.Put(full.data(), 0));
    const auto blocks = TakeAll(ring);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].bytes, full);
    EXPECT_TRUE(blocks[1].bytes.empty());
}

TEST(DataBlockRing, RefusesAPutThatDoesNotFitUntilConfirmationsFreeSlots)
{
    CDataBlockRing ring;
    const std::uint8_t byte = 0x55;
    int queued = 0;
    // A one-byte Put uses up a whole slot, so this counts slots and not bytes.
    while (ring.Put(&byte, 1))
        ++queued;
    EXPECT_EQ(queued, CDataBlockRing::kSlots - 1); // one slot stays unused

    // The driver holds every block: nothing may overwrite them.
    const auto taken = TakeAll(ring);
    ASSERT_EQ(taken.size(), 199u);
    const std::vector<std::uint8_t> two(300, 0x11);
    EXPECT_TRUE(ring.Put(&byte, 1)); // slot 199 was never used
    EXPECT_FALSE(ring.Put(&byte, 1));

    ring.Release(0x1001); // an idle block's handle frees nothing
    EXPECT_FALSE(ring.Put(&byte, 1));
    ring.Release(0);
    // 300 bytes need 256 + 44, so two slots. A Put that does not fit is refused whole: no first
    // part of it turns up in the blocks taken below.
    EXPECT_FALSE(ring.Put(two.data(), 300)); // needs two slots, one is free
    ring.Release(1);
    ring.Release(5); // not next in line: the write slot is still 0
    ASSERT_TRUE(ring.Put(two.data(), 300));

    // The write position ran from slot 199 on to slot 0, so the single byte comes first and the
    // 300 bytes follow in slots 0 and 1.
    const auto blocks = TakeAll(ring);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].handle, 199);
    EXPECT_EQ(blocks[1].handle, 0);
    EXPECT_EQ(blocks[1].bytes.size(), 256u);
    EXPECT_EQ(blocks[2].handle, 1);
    EXPECT_EQ(blocks[2].bytes.size(), 44u);
}

TEST(DataBlockRing, WriterAndConfirmingReaderOnTwoThreadsLoseNothing)
{
    // The link send thread puts while the message thread takes a block and
    // confirms the one before, as the driver does with blocks in flight.
    CDataBlockRing ring;
    constexpr int kTotal = 200'000;
    std::vector<std::uint8_t> received;
    received.reserve(kTotal);
    std::thread reader([&] {
        std::vector<std::uint16_t> inFlight;
        while (static_cast<int>(received.size()) < kTotal) {
            std::uint8_t* data = nullptr;
            int length = 0;
            std::uint16_t handle = 0;
            if (!ring.Get(data, length, handle)) {
                std::this_thread::yield();
                continue;
            }
            // The copy has to come before the handle is released, since the writer may fill the
            // slot again after that.
            received.insert(received.end(), data, data + length);
            inFlight.push_back(handle);
            // With a fourth block in flight the oldest is confirmed, so three remain unconfirmed
            // and slots come free in the order they were filled.
            if (inFlight.size() > 3) {
                ring.Release(inFlight.front());
                inFlight.erase(inFlight.begin());
            }
        }
    });
    std::vector<std::uint8_t> chunk;
    for (int sent = 0; sent < kTotal;) {
        // The lengths grow 1, 2, 4, 8 and so on, then vary up to 700, so a Put covers one to three
        // blocks. The last one is cut to what is left of the total.
        const int count = std::min(1 + sent % 700, kTotal - sent);
        chunk.resize(static_cast<std::size_t>(count));
        // The byte at stream position p is p % 251. As 256 is no multiple of 251, losing a whole
        // block would shift the pattern and show in the final check.
        for (int i = 0; i < count; ++i)
            chunk[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((sent + i) % 251);
        // A refused Put queues nothing and leaves sent unchanged, so the next pass builds the same
        // chunk and tries again.
        if (ring.Put(chunk.data(), count))
            sent += count;
        else
            std::this_thread::yield();
    }
    // The vector belongs to the reader thread until the join; reading it earlier would be a data
    // race.
    reader.join();
    ASSERT_EQ(received.size(), static_cast<std::size_t>(kTotal));
    for (int i = 0; i < kTotal; ++i)
        ASSERT_EQ(received[static_cast<std::size_t>(i)], i % 251) << i;
}

TEST(ByteFifo, WriteTakesOnlyWhatFitsAndReadWrapsAround)
{
    CByteFifo fifo;
    ASSERT_TRUE(fifo.SetCapacity(8));
    const std::uint8_t six[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(fifo.Write(six, 6), 6);
    const std::uint8_t five[] = {7, 8, 9, 10, 11};
    // Six of eight places are taken, so 7 and 8 go in and the return value 2 tells the caller that
    // three bytes were left out.
    EXPECT_EQ(fifo.Write(five, 5), 2);
    EXPECT_EQ(fifo.GetCount(), 8);

    // Read position 6 of 8 with 4 bytes held: positions 6, 7, 0, 1.
    std::uint8_t out[8] = {};
    // The count goes in as the number of bytes wanted and comes back as the number delivered.
    int count = 6;
    ASSERT_TRUE(fifo.Read(out, count));
    EXPECT_EQ(count, 6);
    const std::uint8_t more[] = {20, 21};
    EXPECT_EQ(fifo.Write(more, 2), 2);
    EXPECT_EQ(fifo.GetReadPosition(), 6);
    count = 4;
    ASSERT_TRUE(fifo.Read(out, count));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 4), (std::vector<std::uint8_t>{7, 8, 20, 21}));
    // The position wraps at the capacity: (6 + 4) % 8 = 2.
    EXPECT_EQ(fifo.GetReadPosition(), 2);

    // On an empty FIFO, Read fails and sets the count to 0, so a caller cannot mistake the
    // requested 3 for data.
    count = 3;
    EXPECT_FALSE(fifo.Read(out, count));
    EXPECT_EQ(count, 0);
}

TEST(ByteFifo, SettingTheSameCapacityEmptiesIt)
{
    CByteFifo fifo;
    EXPECT_EQ(fifo.GetCapacity(), 1024);
    ASSERT_TRUE(fifo.SetCapacity(2048));
    const std::uint8_t bytes[] = {1, 2, 3};
    fifo.Write(bytes, 3);
    // Even without a change of size the three bytes are dropped, so this call must not be made
    // while unread data matters.
    ASSERT_TRUE(fifo.SetCapacity(2048));
    EXPECT_EQ(fifo.GetCount(), 0);
    std::uint8_t out[3];
    int count = 3;
    EXPECT_FALSE(fifo.Read(out, count));
}

TEST(CapiIdleBlocks, SevenBlocksOfFFInTurn)
{
    const CapiIdleBlock first = NextCapiIdleBlock();
    ASSERT_GE(first.handle, 0x1000);
    ASSERT_LE(first.handle, 0x1006);
    // Fourteen steps are two full turns, so the wrap from 0x1006 to 0x1000 is passed whatever the
    // first handle was.
    for (int i = 1; i <= 14; ++i) {
        const CapiIdleBlock block = NextCapiIdleBlock();
        // If the first handle is 0x1005, step 1 gives 0x1006 and step 2 gives 0x1000, since (5 +
        // 2) % 7 = 0.
        EXPECT_EQ(block.handle, 0x1000 + (first.handle - 0x1000 + i) % 7);
        ASSERT_EQ(block.length, 32);
        EXPECT_EQ(std::vector<std::uint8_t>(block.data, block.data + 32), std::vector<std::uint8_t>(32, 0xFF));
    }
}

} // namespace
