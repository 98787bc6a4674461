/*
 * Lends out byte buffers and keeps returned ones for reuse. Take moves the tightest fit out of the
 * kept list and Give puts an emptied one back; list and byte count change together under the lock.
 */
#include "unit/file_buffer_pool.h"

#include <utility>

FileBufferPool& FileBufferPool::Shared()
{
    // Never destroyed: a transfer may hand its buffers back during the exit.
    static auto* const pool = new FileBufferPool(kSharedKeptBytes);
    return *pool;
}

std::vector<std::uint8_t> FileBufferPool::Take(std::size_t capacity)
{
    if (capacity == 0)
        return {};
    {
        std::lock_guard lock(m_lock);
        auto best = m_kept.end();
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
            if (it->capacity() >= capacity && (best == m_kept.end() || it->capacity() < best->capacity()))
                best = it;
        }
        if (best != m_kept.end()) {
            std::vector<std::uint8_t> buffer = std::move(*best);
            m_kept.erase(best);
            m_keptBytes -= buffer.capacity();
            return buffer;
        }
    }
    // Allocating outside the lock does not hold up other threads.
    std::vector<std::uint8_t> buffer;
    buffer.reserve(capacity);
    return buffer;
}

void FileBufferPool::Give(std::vector<std::uint8_t>& buffer)
{
    std::vector<std::uint8_t> taken = std::exchange(buffer, {});
    taken.clear();
    std::lock_guard lock(m_lock);
    // A buffer over the limit is freed after the lock is released, since locals are destroyed in
    // reverse order.
    if (taken.capacity() == 0 || m_keptBytes + taken.capacity() > m_keptLimit)
        return; // freed on the way out
    m_keptBytes += taken.capacity();
    m_kept.push_back(std::move(taken));
}

std::size_t FileBufferPool::KeptBytes() const
{
    std::lock_guard lock(m_lock);
    return m_keptBytes;
}
