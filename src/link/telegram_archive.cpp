/*
 * Keeps telegram bytes in one growing vector: writes append at its end, while reads and skips
 * advance m_readPosition. The first read or skip that goes too far sets m_failed and makes all
 * later ones fail, so a caller can check once at the end.
 */
#include "link/telegram_archive.h"

#include <cstring>

TelegramArchive::TelegramArchive(std::vector<std::uint8_t> bytes) : m_storing(false), m_bytes(std::move(bytes)) {}

void TelegramArchive::WriteUInt32(std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void TelegramArchive::WriteBytes(const std::uint8_t* bytes, std::size_t count)
{
    if (count > 0)
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
}

bool TelegramArchive::ReadUInt32(std::uint32_t& value)
{
    std::uint8_t bytes[4] = {};
    if (!ReadBytes(bytes, 4))
        return false;
    value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
}

bool TelegramArchive::ReadBytes(std::uint8_t* bytes, std::size_t count)
{
    // m_readPosition never passes the size, so the subtraction cannot wrap, however large count
    // is.
    if (m_failed || count > m_bytes.size() - m_readPosition) {
        m_failed = true;
        return false;
    }
    if (count > 0)
        std::memcpy(bytes, m_bytes.data() + m_readPosition, count);
    m_readPosition += count;
    return true;
}

bool TelegramArchive::Skip(std::size_t count)
{
    if (m_failed || count > m_bytes.size() - m_readPosition) {
        m_failed = true;
        return false;
    }
    m_readPosition += count;
    return true;
}
