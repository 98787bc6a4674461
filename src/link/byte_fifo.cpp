/*
 * Keeps bytes in a ring whose positions wrap at the capacity; the separate count tells full from
 * empty when both positions are equal.
 */
#include "link/byte_fifo.h"

#include <algorithm>

bool CByteFifo::SetCapacity(int capacity)
{
    const std::lock_guard lock(m_lock);
    // At least 1, so the modulo in Write and Read never divides by zero.
    capacity = std::max(capacity, 1);
    if (capacity != m_capacity)
        m_buffer.assign(static_cast<std::size_t>(capacity), 0);
    m_capacity = capacity;
    m_writePosition = 0;
    m_readPosition = 0;
    m_count.store(0);
    return true;
}

int CByteFifo::Write(const std::uint8_t* bytes, int count)
{
    const std::lock_guard lock(m_lock);
    count = std::clamp(count, 0, m_capacity - m_count.load());
    // The copy splits at the buffer's end: with capacity 8, position 6 and 5 bytes, two go to 6
    // and 7, three to 0 to 2, and the position becomes 3.
    const int first = std::min(count, m_capacity - m_writePosition);
    std::copy_n(bytes, first, m_buffer.begin() + m_writePosition);
    std::copy_n(bytes + first, count - first, m_buffer.begin());
    m_writePosition = (m_writePosition + count) % m_capacity;
    m_count.fetch_add(count);
    return count;
}

bool CByteFifo::Read(std::uint8_t* out, int& count)
{
    const std::lock_guard lock(m_lock);
    count = std::min(count, m_count.load());
    if (count < 1) {
        count = 0;
        return false;
    }
    const int first = std::min(count, m_capacity - m_readPosition);
    std::copy_n(m_buffer.begin() + m_readPosition, first, out);
    std::copy_n(m_buffer.begin(), count - first, out + first);
    m_readPosition = (m_readPosition + count) % m_capacity;
    m_count.fetch_sub(count);
    return true;
}

int CByteFifo::GetReadPosition() const
{
    const std::lock_guard lock(m_lock);
    return m_readPosition;
}
