/*
 * Strings serve as byte buffers here: Le16 and Le32 give little-endian fields, WavChunk puts a
 * header before a body, and Riff wraps the finished chunks with a matching size. A test changes
 * fields of WavFormat to get a faulty file whose sizes still fit.
 */
#pragma once
// Builders of WAV file bytes for the hold-signal tests.
#include <cstdint>
#include <string>
#include <vector>

namespace unittest {

inline std::string Le32(std::uint32_t v)
{
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}

inline std::string Le16(std::uint16_t v)
{
    return {char(v & 0xFF), char((v >> 8) & 0xFF)};
}

// A chunk with its header and, for an odd body, the pad byte.
inline std::string WavChunk(const std::string& id, const std::string& body)
{
    // The size field holds the unpadded length: a body of 15 bytes states 15 but takes 8 + 15 + 1
    // = 24 bytes.
    return id + Le32(static_cast<std::uint32_t>(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

struct WavFormat {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint32_t byteRate = 16000;
    std::uint16_t blockAlign = 2;
    std::uint16_t bits = 16;
    std::size_t size = 16; // of the "fmt " body
};

inline std::string FmtChunk(const WavFormat& f = {})
{
    std::string body =
        Le16(f.tag) + Le16(f.channels) + Le32(f.rate) + Le32(f.byteRate) + Le16(f.blockAlign) + Le16(f.bits);
    // A size below 16 cuts off the last fields, a larger one appends zero bytes.
    body.resize(f.size, '\0');
    return WavChunk("fmt ", body);
}

inline std::string Riff(const std::string& chunks)
{
    // The 4 counts the "WAVE" tag; the 8 bytes before it are not included.
    return "RIFF" + Le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

inline std::string PcmBytes(const std::vector<std::int16_t>& samples)
{
    std::string out;
    for (const std::int16_t s : samples)
        out += Le16(static_cast<std::uint16_t>(s));
    return out;
}

inline std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

} // namespace unittest
