/*
 * Checks the RIFF and WAVE tags, walks the chunk headers until "fmt " and "data" are found, and
 * fills the format fields and the data length from them. ParseWaveHeader gets its bytes through a
 * reader callback, so the entry points for memory and for files differ in the callback and in how
 * they learn the total size. Both callbacks refuse a range that does not lie wholly inside the
 * source.
 */
#include "util/wave_header.h"

#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file with more chunks than this before "fmt " and "data" is not a recording of ours;
// the bound keeps a hostile file of tiny chunks from costing millions of reads.
constexpr int kMaxChunks = 1024;

std::uint16_t Le16(const std::uint8_t* p)
{
    // Put together from single bytes, so the host's byte order and the alignment do not matter:
    // 0x44 0xAC gives 0xAC44.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const std::uint8_t* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

bool ReadTag(const WaveByteReader& read, std::uint64_t offset, const char* tag)
{
    std::uint8_t bytes[4];
    return read(offset, bytes, 4) && std::memcmp(bytes, tag, 4) == 0;
}

struct Chunk {
    std::uint64_t bodyOffset = 0;
    std::uint32_t size = 0;
    bool found = false;
};

} // namespace

std::uint8_t ParseWaveHeader(std::uint64_t totalSize, const WaveByteReader& read, WaveFormat& format,
                             std::uint32_t& dataSize, std::uint64_t* dataOffset)
{
    format = WaveFormat{};
    dataSize = 0;
    if (dataOffset != nullptr)
        *dataOffset = 0;

    if (!ReadTag(read, 0, "RIFF"))
        return wave_code::kNotRiff;
    std::uint8_t sizeBytes[4];
    // Added in 64 bits, so a RIFF size near 0xFFFFFFFF does not wrap round to a small total.
    if (!read(4, sizeBytes, 4) || std::uint64_t{Le32(sizeBytes)} + 8 != totalSize)
        return wave_code::kSizeMismatch;
    if (!ReadTag(read, 8, "WAVE"))
        return wave_code::kNotWave;

    Chunk fmt;
    Chunk data;
    std::uint64_t offset = 12;
    for (int visited = 0; visited < kMaxChunks && !(fmt.found && data.found); ++visited) {
        std::uint8_t header[8];
        if (offset + 8 > totalSize || !read(offset, header, 8))
            break;
        Chunk chunk{offset + 8, Le32(header + 4), true};
        if (!fmt.found && std::memcmp(header, "fmt ", 4) == 0)
            fmt = chunk;
        else if (!data.found && std::memcmp(header, "data", 4) == 0)
            data = chunk;
        // A body of 5 bytes is followed by a padding byte, so the next header lies at bodyOffset +
        // 6. Even a chunk of size 0 moves the walk on by its 8 header bytes.
        offset = chunk.bodyOffset + chunk.size + (chunk.size & 1u);
    }

    if (!fmt.found)
        return wave_code::kNoFmtChunk;
    if (fmt.size < 16)
        return wave_code::kFmtTooSmall;
    std::uint8_t fields[16];
    // A missing "data" chunk is reported only here, after the checks of "fmt ", so a file without
    // either gives kNoFmtChunk.
    if (fmt.bodyOffset + 16 > totalSize || !read(fmt.bodyOffset, fields, 16) || !data.found)
        return wave_code::kNoData;

    format.formatTag = Le16(fields + 0);
    format.channels = Le16(fields + 2);
    format.samplesPerSec = Le32(fields + 4);
    format.avgBytesPerSec = Le32(fields + 8);
    format.blockAlign = Le16(fields + 12);
    format.bitsPerSample = Le16(fields + 14);
    format.extraSize = 0;

    const std::uint64_t present = totalSize - data.bodyOffset; // header fits, so no underflow
    // A chunk that claims 1000 bytes where 600 are left gives 600; the smaller value is at most
    // data.size, so the cast loses nothing.
    dataSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(data.size, present));
    if (dataOffset != nullptr)
        *dataOffset = data.bodyOffset;
    return wave_code::kOk;
}

std::uint8_t ReadWaveHeaderFromBytes(const std::uint8_t* bytes, std::size_t size, WaveFormat& format,
                                     std::uint32_t& dataSize)
{
    const WaveByteReader read = [bytes, size](std::uint64_t offset, void* out, std::size_t count) {
        // Compared by subtraction after the check of offset, because offset + count could wrap.
        if (offset > size || count > size - offset)
            return false;
        std::memcpy(out, bytes + offset, count);
        return true;
    };
    return ParseWaveHeader(size, read, format, dataSize);
}

std::uint8_t ReadWaveHeader(const std::string& path, WaveFormat& format, std::uint32_t& dataSize,
                            std::uint64_t* dataOffset)
{
    // Cleared here too, since the early returns below do not reach the parser.
    format = WaveFormat{};
    dataSize = 0;
    // A pipe or a device among the recordings is never opened (a pipe without a
    // writer would block the open); the open does not block either, for a path
    // that changes in between, and the open file is what is checked.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return wave_code::kCannotOpen;
    const platform::UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.IsOpen())
        return wave_code::kCannotOpen;
    const int fd = file.Get();
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return wave_code::kCannotOpen;
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    const WaveByteReader read = [fd, fileSize](std::uint64_t offset, void* out, std::size_t count) {
        if (offset > fileSize || count > fileSize - offset)
            return false;
        auto* target = static_cast<char*>(out);
        while (count > 0) {
            // pread may deliver fewer bytes than asked for, so the loop goes on until count is 0.
            // Getting none, as when the file shrank after fstat, fails the read.
            const ssize_t got = pread(fd, target, count, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            target += got;
            offset += static_cast<std::uint64_t>(got);
            count -= static_cast<std::size_t>(got);
        }
        return true;
    };
    return ParseWaveHeader(fileSize, read, format, dataSize, dataOffset);
}
