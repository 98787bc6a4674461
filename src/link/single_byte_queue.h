#pragma once
// The hand-over of bytes from a reader in single-byte mode to the thread that
// waits for them (the firmware download waiting for the boot prompt). Every
// byte the reader passes on is queued until a waiter takes it, so a byte that
// arrives while the waiter is busy with the one before is not lost.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

class SingleByteQueue {
public:
    // More than this many bytes waiting: the oldest go.
    static constexpr std::size_t kLimit = 65536;

    void Push(const std::uint8_t* bytes, std::size_t count);
    // Takes the oldest byte, waiting until the deadline. False on time-out and
    // once Interrupt was called.
    bool Pop(std::uint8_t& byte, std::chrono::steady_clock::time_point deadline);
    void Clear();
    // Ends every wait now and makes later ones fail at once, until Reset.
    void Interrupt();
    void Reset();
    bool IsInterrupted() const;
    std::size_t Size() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::uint8_t> m_bytes;
    bool m_interrupted = false;
};
