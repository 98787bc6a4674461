/*
 * Builds WAVE files byte by byte and checks what ReadWaveHeader reports for sound, damaged and
 * unopenable ones. Chunk and Riff compute the sizes and padding, so a case can falsify just one
 * field and leave the rest consistent. The fixture writes the bytes to a temporary file, fills the
 * outputs with wrong values and calls the reader. The last test gives the same kind of bytes to
 * the in-memory variant.
 */
#include "util/wave_header.h"

#include "support/hostile_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Lowest byte first, whatever the host's byte order: 44100 is 0xAC44 and becomes 44 AC 00 00.
std::string Le32(std::uint32_t v)
{
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}

std::string Le16(std::uint16_t v)
{
    return {char(v & 0xFF), char((v >> 8) & 0xFF)};
}

// A chunk with its header and, for an odd size, the pad byte.
std::string Chunk(const std::string& id, const std::string& body, std::uint32_t declaredSize)
{
    // The declared size may differ from the body to build a damaged chunk. Padding follows the
    // real body, and the pad byte is not part of the size.
    return id + Le32(declaredSize) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
std::string Chunk(const std::string& id, const std::string& body)
{
    return Chunk(id, body, static_cast<std::uint32_t>(body.size()));
}

std::string Riff(const std::string& chunks, const std::string& form = "WAVE")
{
    // The RIFF size counts the four form bytes and the chunks, but not its own eight-byte header.
    return "RIFF" + Le32(static_cast<std::uint32_t>(4 + chunks.size())) + form + chunks;
}

// 16-bit stereo PCM at 44100 Hz.
std::string PcmFmt(std::size_t size = 16)
{
    // The fields must agree: 2 channels of 16 bits make a block of 4 bytes, and 44100 blocks a
    // second make 176400 bytes.
    std::string body = Le16(1) + Le16(2) + Le32(44100) + Le32(176400) + Le16(4) + Le16(16);
    // A size of 18 adds two zero bytes, the length field of an empty format extension.
    body.resize(size, '\0');
    return Chunk("fmt ", body);
}

class WaveHeaderFile : public testing::Test {
protected:
    std::uint8_t Read(const std::string& bytes)
    {
        const std::string path = m_dir / "rec.wav";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        // Values no case expects, so a reader that leaves an output untouched is noticed.
        format.formatTag = 99;
        format.samplesPerSec = 99;
        dataSize = 99;
        return ReadWaveHeader(path, format, dataSize);
    }

    // Holds for the 16-byte and the 18-byte fmt chunk alike; extraSize must be 0 even where the
    // file has no such field.
    void ExpectPcm() const
    {
        EXPECT_EQ(format.formatTag, 1);
        EXPECT_EQ(format.channels, 2);
        EXPECT_EQ(format.samplesPerSec, 44100u);
        EXPECT_EQ(format.avgBytesPerSec, 176400u);
        EXPECT_EQ(format.blockAlign, 4);
        EXPECT_EQ(format.bitsPerSample, 16);
        EXPECT_EQ(format.extraSize, 0);
    }

    testsupport::TempDir m_dir;
    WaveFormat format;
    std::uint32_t dataSize = 0;
};

TEST_F(WaveHeaderFile, PlainFileGivesFormatAndDataSize)
{
    ASSERT_EQ(Read(Riff(PcmFmt() + Chunk("data", std::string(400, 'x')))), wave_code::kOk);
    ExpectPcm();
    EXPECT_EQ(dataSize, 400u);
}

TEST_F(WaveHeaderFile, ChunksBeforeFmtAndDataAreWalkedOver)
{
    // The length 5 takes in the literal's terminating zero: 8 + 4 + 5 = 17. A walk that forgets
    // the pad byte would look for the next chunk one byte early.
    const std::string list = Chunk("LIST", "INFOISFT" + Le32(5) + std::string("qx4e", 5)); // 17 bytes: padded
    const std::string longFmt = PcmFmt(18);
    const std::string layouts[] = {
        Riff(list + PcmFmt() + Chunk("data", std::string(40, 'x'))),
        Riff(PcmFmt() + list + Chunk("fact", Le32(10)) + Chunk("data", std::string(40, 'x'))),
        Riff(list + longFmt + list + Chunk("data", std::string(40, 'x'))),
    };
    for (const auto& bytes : layouts) {
        ASSERT_EQ(Read(bytes), wave_code::kOk);
        ExpectPcm();
        EXPECT_EQ(dataSize, 40u);
    }
}

TEST_F(WaveHeaderFile, DataSizeIsBoundedByTheFile)
{
    // Only the data size is false here; the RIFF size is right, so the file gets past that check.
    // Added to a file offset in 32 bits, such a size would wrap round.
    ASSERT_EQ(Read(Riff(PcmFmt() + Chunk("data", std::string(10, 'x'), 0xFFFFFFF0u))), wave_code::kOk);
    EXPECT_EQ(dataSize, 10u);
}

TEST_F(WaveHeaderFile, FaultsGiveTheirCodesAndZeroedOutputs)
{
    const std::string good = Riff(PcmFmt() + Chunk("data", "abcd"));
    // The good file has a RIFF size of 4 + 24 + 12 = 40; raising its lowest byte makes it 41
    // without a carry.
    std::string badSize = good;
    badSize[4] = char(badSize[4] + 1);
    const std::string riffOnly = "RIFF" + Le32(4) + "WAVE";
    // The cases follow the order of the checks: RIFF mark, size, form, fmt chunk, data chunk.
    // Those for a later check keep the earlier fields right, as in the file of form "WA", whose
    // RIFF size of 2 is correct.
    const struct {
        const char* what;
        std::string bytes;
        std::uint8_t code;
    } cases[] = {
        {"empty file", "", wave_code::kNotRiff},
        {"three bytes", "RIF", wave_code::kNotRiff},
        {"big-endian RIFX", "RIFX" + good.substr(4), wave_code::kNotRiff},
        {"no RIFF size", "RIFF\x02", wave_code::kSizeMismatch},
        {"RIFF size off by one", badSize, wave_code::kSizeMismatch},
        {"cut short", good.substr(0, 30), wave_code::kSizeMismatch},
        {"trailing bytes", good + "zz", wave_code::kSizeMismatch},
        {"not WAVE", Riff(PcmFmt() + Chunk("data", "abcd"), "AVI "), wave_code::kNotWave},
        {"RIFF ends before form", "RIFF" + Le32(2) + "WA", wave_code::kNotWave},
        {"no chunks", riffOnly, wave_code::kNoFmtChunk},
        {"data only", Riff(Chunk("data", "abcd")), wave_code::kNoFmtChunk},
        {"fmt beyond a chunk that overruns", Riff(Chunk("LIST", "ab", 900) + PcmFmt()), wave_code::kNoFmtChunk},
        {"fmt of 14 bytes", Riff(Chunk("fmt ", std::string(14, '\1')) + Chunk("data", "abcd")),
         wave_code::kFmtTooSmall},
        {"file ends in fmt fields", Riff(Chunk("fmt ", "", 16) + std::string(6, '\1')), wave_code::kNoData},
        {"no data chunk", Riff(PcmFmt()), wave_code::kNoData},
        {"data header cut", Riff(PcmFmt() + "data"), wave_code::kNoData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.bytes), c.code);
        // Zero replaces the 99 set by Read, so a fault found after fmt was parsed must clear the
        // format as well.
        EXPECT_EQ(format.formatTag, 0);
        EXPECT_EQ(format.samplesPerSec, 0u);
        EXPECT_EQ(dataSize, 0u);
    }
}

TEST_F(WaveHeaderFile, MissingFileOrFolderCannotBeOpened)
{
    WaveFormat f;
    std::uint32_t size = 5;
    EXPECT_EQ(ReadWaveHeader(m_dir / "absent.wav", f, size), wave_code::kCannotOpen);
    EXPECT_EQ(size, 0u);
    // The folder itself is passed as the path; it exists but is no readable file.
    EXPECT_EQ(ReadWaveHeader(m_dir.Path().string(), f, size), wave_code::kCannotOpen);
}

// A recording named like one but a pipe or a device never blocks the listing.
TEST_F(WaveHeaderFile, PipeOrDeviceCannotBeOpenedAndNeverBlocks)
{
    for (const auto& file : testsupport::MakeHostileFiles(m_dir.Path(), ".wav", 0)) {
        if (file.kind == "oversized")
            continue; // an empty regular file: its header is missing, which other cases cover
        SCOPED_TRACE(file.kind);
        // The lambda owns a copy of the path and its own outputs, so it needs nothing from this
        // loop should the read outlast the bound.
        const auto result = testsupport::ReturnsWithinBound([path = file.path.string()] {
            WaveFormat f;
            std::uint32_t size = 0;
            return ReadWaveHeader(path, f, size);
        });
        ASSERT_TRUE(result) << "the read did not come back";
        EXPECT_EQ(*result, wave_code::kCannotOpen);
    }
}

TEST(WaveHeaderBytes, ParsesTheSameBytesInMemory)
{
    const std::string bytes = Riff(PcmFmt() + Chunk("data", std::string(12, 'x')));
    WaveFormat format;
    std::uint32_t dataSize = 0;
    // No file is involved, so the length argument alone bounds the read.
    ASSERT_EQ(ReadWaveHeaderFromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), format,
                                      dataSize),
              wave_code::kOk);
    EXPECT_EQ(format.samplesPerSec, 44100u);
    EXPECT_EQ(dataSize, 12u);
}

} // namespace
