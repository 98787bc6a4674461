#pragma once
// The receive side of an ISDN B-channel: a circular byte buffer of fixed
// capacity. The CAPI message thread appends received bytes, the receive thread
// takes them out for framing.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class CByteFifo {
public:
    CByteFifo() { SetCapacity(1024); }

    // Empties the FIFO; a new buffer only when the capacity changes.
    bool SetCapacity(int capacity);
    int GetCapacity() const { return m_capacity; }
    // Appends what fits and returns the number of bytes taken; the rest is dropped.
    int Write(const std::uint8_t* bytes, int count);
    // Takes up to `count` bytes; `count` becomes the number taken. False when empty.
    bool Read(std::uint8_t* out, int& count);
    int GetCount() const { return m_count.load(); }
    int GetReadPosition() const;

private:
    std::vector<std::uint8_t> m_buffer;
    int m_capacity = 0;
    int m_writePosition = 0;
    int m_readPosition = 0;
    std::atomic<int> m_count{0};
    mutable std::mutex m_lock;
};
