#pragma once
// ReceivedBytes: the parts of a file read so far, kept in blocks until the
// file is complete. A file read into one growing buffer is
// copied whole each time the buffer grows, into memory the system has to map
// first: on a virtual machine that holds the reading thread for milliseconds
// while the unit waits for the parts' accepts. Here every byte is copied once
// on arrival and once more when the file is joined; the blocks and the joined
// buffer come from the transfers' shared FileBufferPool and go back there.
#include <cstddef>
#include <cstdint>
#include <vector>

class ReceivedBytes {
public:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    // Most files a unit is read for are a few kilobytes: the first blocks are
    // small and each is as large as what came before, up to kBlockBytes.
    static constexpr std::size_t kFirstBlockBytes = 4 * 1024;

    ReceivedBytes() = default;
    ~ReceivedBytes();
    ReceivedBytes(const ReceivedBytes&) = delete;
    ReceivedBytes& operator=(const ReceivedBytes&) = delete;

    // Appends behind the bytes before; throws std::bad_alloc when out of memory.
    void Append(const std::uint8_t* bytes, std::size_t count);
    std::size_t Size() const { return m_size; }
    // Every byte received, in order, replacing what `out` held (whose buffer is
    // handed back); throws std::bad_alloc.
    void JoinInto(std::vector<std::uint8_t>& out) const;
    void Clear();

private:
    std::vector<std::vector<std::uint8_t>> m_blocks; // full but the last
    std::size_t m_size = 0;
};
