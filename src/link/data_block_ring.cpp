/*
 * Cuts outgoing bytes into blocks, queues them in a ring of slots and lends them out by pointer.
 * Put fills slots at the write index, Get advances the read index, and Release later makes the
 * slot writable again. A slot is therefore busy from Put until Release, not just until Get.
 */
#include "link/data_block_ring.h"

#include <algorithm>

CDataBlockRing::CDataBlockRing()
{
    SetBlockSize(256);
}

void CDataBlockRing::SetBlockSize(int size)
{
    size = std::max(size, 1);
    for (auto& block : m_blocks)
        block.assign(static_cast<std::size_t>(size), 0);
    m_blockSize = size;
    Reset();
}

void CDataBlockRing::Reset()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        m_handles[slot].store(kNoHandle);
        m_lengths[slot] = 0;
    }
    m_write.store(0);
    m_read.store(0);
}

int CDataBlockRing::FreeSlots() const
{
    // A slot can be written when it is neither queued nor with the driver. One
    // slot stays unused so that a full ring never looks empty.
    int free = 0;
    const int read = m_read.load();
    // Stops at the first slot still held, so slots released out of order behind it do not count
    // yet. After a Reset the result is 199.
    for (int slot = m_write.load(); Next(slot) != read; slot = Next(slot)) {
        if (m_handles[slot].load() != kNoHandle)
            break;
        ++free;
    }
    return free;
}

bool CDataBlockRing::Put(const std::uint8_t* bytes, int count)
{
    if (count < 0)
        count = m_blockSize;
    // Rounds up: 600 bytes at block size 256 give 3 blocks of 256, 256 and 88. A count of 0 still
    // queues one block of length 0.
    const int blocks = count == 0 ? 1 : (count + m_blockSize - 1) / m_blockSize;
    const std::lock_guard lock(m_writeLock);
    if (blocks > FreeSlots())
        return false;
    int offset = 0;
    for (int block = 0; block < blocks; ++block) {
        const int slot = m_write.load();
        const int length = std::min(count - offset, m_blockSize);
        std::copy_n(bytes + offset, length, m_blocks[slot].begin());
        m_lengths[slot] = length;
        m_handles[slot].store(static_cast<std::uint16_t>(slot));
        // The block is complete before the reader can see it.
        m_write.store(Next(slot));
        offset += length;
    }
    return true;
}

bool CDataBlockRing::Get(std::uint8_t*& data, int& length, std::uint16_t& handle)
{
    const std::lock_guard lock(m_readLock);
    const int slot = m_read.load();
    if (slot == m_write.load())
        return false;
    data = m_blocks[slot].data();
    length = m_lengths[slot];
    handle = m_handles[slot].load();
    m_read.store(Next(slot));
    return true;
}

void CDataBlockRing::Release(std::uint16_t handle)
{
    if (handle >= kSlots)
        return;
    // Cleared before the handle, because once the handle is gone Put may refill the slot and set a
    // new length.
    m_lengths[handle] = 0;
    m_handles[handle].store(kNoHandle);
}
