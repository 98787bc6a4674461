/*
 * Checks a WAV image held in memory against the one accepted format, and builds such an image from
 * samples. Reading copies no samples: it returns either a fault text or the place and size of the
 * data within the caller's bytes, so the caller tests fault and then dataPresent before using the
 * offset. What the builder writes has the layout and field values the reader asks for.
 */
#include "unit/hold_signal_wav.h"

#include <cstring>

namespace {

constexpr std::string_view kNoWaveHeader = "No wave header found";
constexpr std::string_view kInvalidHeader = "Invalid wave file header";
constexpr std::string_view kInvalidFile = "Invalid wave file";

// Like Le32, this does no bounds check; the caller must have made sure that the bytes exist.
std::uint16_t Le16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // Each byte is widened before the shift, since a top byte of 0x80 or more shifted by 24 would
    // not fit a signed int.
    return std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) | (std::uint32_t{bytes[at + 2]} << 16) |
           (std::uint32_t{bytes[at + 3]} << 24);
}

bool TagAt(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag)
{
    return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

void PutLe16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

HoldSignalWav Fault(std::string_view text)
{
    HoldSignalWav result;
    result.fault = text;
    return result;
}

} // namespace

HoldSignalWav ReadHoldSignalWav(std::span<const std::uint8_t> bytes)
{
    if (!TagAt(bytes, 0, "RIFF"))
        return Fault(kNoWaveHeader);
    // The RIFF size leaves out its own tag and size field, so a file of 16044 bytes must declare
    // 16036. The sum is 64-bit, so a declared size near the 32-bit limit cannot wrap to a matching
    // value.
    if (bytes.size() < 8 || std::uint64_t{Le32(bytes, 4)} + 8 != bytes.size())
        return Fault(kInvalidHeader);
    if (!TagAt(bytes, 8, "WAVE"))
        return Fault(kInvalidHeader);
    // The format fields follow at 20: the "fmt " chunk comes first.
    if (!TagAt(bytes, 12, "fmt ") || bytes.size() < 36)
        return Fault(kInvalidHeader);
    // The 36 bytes required above reach to the end of the last field read below, at 34 and 35.
    const std::uint32_t fmtSize = Le32(bytes, 16);
    if (fmtSize < 16)
        return Fault(kInvalidHeader);

    if (Le16(bytes, 20) != 1)
        return Fault("Invalid format.");
    if (Le16(bytes, 22) != 1)
        return Fault(kInvalidFile);
    if (Le32(bytes, 24) != kHoldSignalSampleRate)
        return Fault("Invalid sample frequency.");
    if (Le32(bytes, 28) != 2 * kHoldSignalSampleRate)
        return Fault("Invalid wave file.");
    if (Le16(bytes, 32) != 2 || Le16(bytes, 34) != 16)
        return Fault(kInvalidFile);

    // Every chunk is stepped over by its size padded to even, so no chunk's
    // content is ever taken for a chunk header.
    std::uint64_t offset = 20 + std::uint64_t{fmtSize} + (fmtSize & 1u);
    // With a "fmt " size of 16 the walk starts at 36, with 18 at 38. A size that points past the
    // end skips the loop and ends in the fault below.
    while (offset + 8 <= bytes.size()) {
        const auto at = static_cast<std::size_t>(offset);
        const std::uint32_t size = Le32(bytes, at + 4);
        if (TagAt(bytes, at, "data")) {
            HoldSignalWav result;
            result.dataOffset = at + 8;
            // A declared size beyond the end of the bytes is no fault here; only dataPresent tells
            // it.
            result.dataSize = size;
            result.sampleCount = size / 2;
            // The subtraction cannot go below zero, because the loop condition guarantees the 8
            // header bytes.
            result.dataPresent = std::uint64_t{size} <= bytes.size() - result.dataOffset;
            return result;
        }
        // A chunk of 5 bytes moves the offset by 8 + 5 + 1 = 14. Being 64-bit, the offset cannot
        // wrap back to an earlier chunk, and it grows by at least 8 each time, so the loop ends.
        offset += 8 + std::uint64_t{size} + (size & 1u);
    }
    return Fault(kInvalidHeader);
}

std::vector<std::uint8_t> BuildHoldSignalWav(std::span<const std::int16_t> samples)
{
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(kHoldSignalWavHeaderSize + dataSize);
    PutTag(out, "RIFF");
    // The 44 header bytes less the first 8: for 8000 samples dataSize is 16000 and this field
    // 16036.
    PutLe32(out, dataSize + 36);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe32(out, 16);
    PutLe16(out, 1); // PCM
    PutLe16(out, 1); // mono
    PutLe32(out, kHoldSignalSampleRate);
    PutLe32(out, 2 * kHoldSignalSampleRate);
    PutLe16(out, 2);
    PutLe16(out, 16);
    PutTag(out, "data");
    PutLe32(out, dataSize);
    for (const std::int16_t sample : samples)
        PutLe16(out, static_cast<std::uint16_t>(sample));
    return out;
}
