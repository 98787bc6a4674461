#pragma once
// FileBufferPool: buffers for the contents of transfers, handed back when a
// transfer is done and taken again by the next one. Memory the program has
// just been given by the system costs a fault per page at its first use, on a
// virtual machine microseconds each: a megabyte read into fresh memory loses
// more time to that than to the link, while a buffer used before costs nothing
// of the kind. At most `keptBytes` are kept; what is handed back beyond that
// is freed. Thread-safe.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class FileBufferPool {
public:
    static constexpr std::size_t kSharedKeptBytes = 4 * 1024 * 1024;

    explicit FileBufferPool(std::size_t keptBytes) : m_keptLimit(keptBytes) {}
    // The pool of the program's file transfers.
    static FileBufferPool& Shared();

    // An empty buffer with room for at least `capacity` bytes: the smallest kept
    // one that is large enough, else a new one. Throws std::bad_alloc.
    std::vector<std::uint8_t> Take(std::size_t capacity);
    // Keeps the buffer's memory for a later Take; `buffer` is left empty.
    void Give(std::vector<std::uint8_t>& buffer);
    std::size_t KeptBytes() const;

private:
    const std::size_t m_keptLimit;
    mutable std::mutex m_lock;
    std::vector<std::vector<std::uint8_t>> m_kept; // each empty, with its capacity
    std::size_t m_keptBytes = 0;
};
