#pragma once
// The system's 32-bit millisecond tick: counts from the steady clock and wraps
// at 2^32 like the counter the link protocol and the caches were designed for.
// Tests replace the source to step time by hand.
#include <cstdint>
#include <functional>

namespace platform {

std::uint32_t GetTickCount();

// Replaces the tick source for the lifetime of the object (tests only; not thread-safe
// against concurrent readers being created, so install it before starting threads).
class ScopedTickSource {
public:
    explicit ScopedTickSource(std::function<std::uint32_t()> source);
    ~ScopedTickSource();
    ScopedTickSource(const ScopedTickSource&) = delete;
    ScopedTickSource& operator=(const ScopedTickSource&) = delete;

private:
    std::function<std::uint32_t()> m_previous;
};

} // namespace platform
