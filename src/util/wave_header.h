#pragma once
// Reading the format and data length of a RIFF WAVE file (recordings on the PC).
//
// Result codes:
//   0   header read
//   255 the file cannot be opened (or is not a regular file)
//   254 no memory for the header bytes (kept for callers; the reader no longer allocates)
//   253 bytes 0..3 are not "RIFF"
//   252 the RIFF size (bytes 4..7) + 8 differs from the file size (also a file too
//       short to hold the RIFF size)
//   251 bytes 8..11 are not "WAVE"
//   250 no "fmt " chunk among the chunks of the file
//   249 the "fmt " chunk is shorter than 16 bytes
//   248 the file ends inside the "fmt " fields, or holds no "data" chunk
// The chunks are walked by their headers (odd sizes padded to even), so other
// chunks such as "LIST" may come before "fmt " or "data". The data size is the
// "data" chunk's own size, cut to what the file really holds.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0; // always 0: extra format bytes are not read
};

namespace wave_code {
inline constexpr std::uint8_t kOk = 0;
inline constexpr std::uint8_t kCannotOpen = 255;
inline constexpr std::uint8_t kNoMemory = 254;
inline constexpr std::uint8_t kNotRiff = 253;
inline constexpr std::uint8_t kSizeMismatch = 252;
inline constexpr std::uint8_t kNotWave = 251;
inline constexpr std::uint8_t kNoFmtChunk = 250;
inline constexpr std::uint8_t kFmtTooSmall = 249;
inline constexpr std::uint8_t kNoData = 248;
} // namespace wave_code

// Reads `count` bytes at `offset` of the source; false when they are not all there.
using WaveByteReader = std::function<bool(std::uint64_t offset, void* out, std::size_t count)>;

// The parser itself, on any source of `totalSize` bytes. The outputs are zeroed
// first; dataOffset (when given) receives where the samples start.
std::uint8_t ParseWaveHeader(std::uint64_t totalSize, const WaveByteReader& read, WaveFormat& format,
                             std::uint32_t& dataSize, std::uint64_t* dataOffset = nullptr);

// The same on bytes in memory.
std::uint8_t ReadWaveHeaderFromBytes(const std::uint8_t* bytes, std::size_t size, WaveFormat& format,
                                     std::uint32_t& dataSize);

// The same on a file (path as UTF-8).
std::uint8_t ReadWaveHeader(const std::string& path, WaveFormat& format, std::uint32_t& dataSize,
                            std::uint64_t* dataOffset = nullptr);
