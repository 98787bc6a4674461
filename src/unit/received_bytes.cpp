/*
 * Collects bytes in pooled blocks and joins them on request. Append fills the last block before it
 * takes another, so the blocks in order give the bytes in order. Joining leaves them in place;
 * Clear and the destructor return them to the pool.
 */
#include "unit/received_bytes.h"

#include "unit/file_buffer_pool.h"

#include <algorithm>

ReceivedBytes::~ReceivedBytes()
{
    Clear();
}

void ReceivedBytes::Append(const std::uint8_t* bytes, std::size_t count)
{
    while (count > 0) {
        // With blocks of exactly the size asked for, the requests run 4, 4, 8, 16, 32 and then 64
        // KiB.
        if (m_blocks.empty() || m_blocks.back().size() == m_blocks.back().capacity())
            m_blocks.push_back(FileBufferPool::Shared().Take(std::clamp(m_size, kFirstBlockBytes, kBlockBytes)));
        std::vector<std::uint8_t>& block = m_blocks.back();
        // A block from the pool may be larger than asked for: all of it is used.
        const std::size_t take = std::min(count, block.capacity() - block.size());
        block.insert(block.end(), bytes, bytes + take);
        bytes += take;
        count -= take;
        m_size += take;
    }
}

void ReceivedBytes::JoinInto(std::vector<std::uint8_t>& out) const
{
    // Taken before `out` is given away, so a failed allocation leaves `out` as it was.
    std::vector<std::uint8_t> joined = FileBufferPool::Shared().Take(m_size);
    for (const auto& block : m_blocks)
        joined.insert(joined.end(), block.begin(), block.end());
    FileBufferPool::Shared().Give(out);
    out = std::move(joined);
}

void ReceivedBytes::Clear()
{
    for (auto& block : m_blocks)
        FileBufferPool::Shared().Give(block);
    m_blocks.clear();
    m_size = 0;
}
