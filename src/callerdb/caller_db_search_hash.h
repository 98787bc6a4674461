#pragma once
// The hash the search index's upkeep compares texts by: FNV-1a over the
// bytes, finished by a 64-bit mixer so that neighbouring inputs land far
// apart. Bytes added in pieces hash as the same bytes added at once.
#include <cstdint>
#include <string_view>

namespace caller_db_search_index {

class ByteHash {
public:
    void Add(unsigned char byte)
    {
        m_state ^= byte;
        m_state *= 0x100000001B3ULL;
    }
    void Add(std::string_view bytes)
    {
        for (const char byte : bytes)
            Add(static_cast<unsigned char>(byte));
    }
    std::uint64_t Value() const { return Mixed(m_state); }

    static std::uint64_t Mixed(std::uint64_t value)
    {
        value ^= value >> 30;
        value *= 0xBF58476D1CE4E5B9ULL;
        value ^= value >> 27;
        value *= 0x94D049BB133111EBULL;
        return value ^ (value >> 31);
    }

private:
    std::uint64_t m_state = 0xCBF29CE484222325ULL;
};

// The hash of a text, as the database keeps it (a signed 64-bit integer).
inline std::int64_t HashOf(std::string_view bytes)
{
    ByteHash hash;
    hash.Add(bytes);
    return static_cast<std::int64_t>(hash.Value());
}

} // namespace caller_db_search_index
