/*
 * Pushing threads and a waiting one share a deque and an interrupt flag under one mutex; waiters
 * are notified after it is released.
 */
#include "link/single_byte_queue.h"

void SingleByteQueue::Push(const std::uint8_t* bytes, std::size_t count)
{
    if (bytes == nullptr || count == 0)
        return;
    {
        std::lock_guard lock(m_lock);
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
        // Trimmed after the insert: with 65530 bytes waiting, a push of 10 drops the 4 oldest.
        while (m_bytes.size() > kLimit)
            m_bytes.pop_front();
    }
    m_changed.notify_all();
}

bool SingleByteQueue::Pop(std::uint8_t& byte, std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_lock);
    m_changed.wait_until(lock, deadline, [this] { return m_interrupted || !m_bytes.empty(); });
    // An interrupt wins over waiting bytes: they stay queued and `byte` is left untouched.
    if (m_interrupted || m_bytes.empty())
        return false;
    byte = m_bytes.front();
    m_bytes.pop_front();
    return true;
}

void SingleByteQueue::Clear()
{
    std::lock_guard lock(m_lock);
    m_bytes.clear();
}

void SingleByteQueue::Interrupt()
{
    {
        std::lock_guard lock(m_lock);
        m_interrupted = true;
    }
    m_changed.notify_all();
}

void SingleByteQueue::Reset()
{
    std::lock_guard lock(m_lock);
    m_interrupted = false;
    // Push still queues while interrupted; those bytes go too.
    m_bytes.clear();
}

bool SingleByteQueue::IsInterrupted() const
{
    std::lock_guard lock(m_lock);
    return m_interrupted;
}

std::size_t SingleByteQueue::Size() const
{
    std::lock_guard lock(m_lock);
    return m_bytes.size();
}
