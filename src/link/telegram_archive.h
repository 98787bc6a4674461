#pragma once
// A byte archive for telegrams: a stored telegram is a 32-bit little-endian
// length n and n data bytes from d0; framed telegrams add a 32-bit 0. Reads are
// bounded: reading past the end fails and marks the archive failed.
#include <cstddef>
#include <cstdint>
#include <vector>

class TelegramArchive {
public:
    // An archive to store into.
    TelegramArchive() = default;
    // An archive to load from.
    explicit TelegramArchive(std::vector<std::uint8_t> bytes);

    bool IsStoring() const { return m_storing; }
    bool Failed() const { return m_failed; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

    void WriteUInt32(std::uint32_t value);
    void WriteBytes(const std::uint8_t* bytes, std::size_t count);

    bool ReadUInt32(std::uint32_t& value);
    bool ReadBytes(std::uint8_t* bytes, std::size_t count);
    bool Skip(std::size_t count);

private:
    bool m_storing = true;
    bool m_failed = false;
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_readPosition = 0;
};
