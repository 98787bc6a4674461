/*
 * Checks that ReadHoldSignalWav finds the samples of a mono 16-bit PCM file at 8 kHz and names the
 * fault of a file it refuses, and that BuildHoldSignalWav writes a file that reads back. An empty
 * fault means the header was accepted; the data offset and the sample count then describe the
 * samples, and dataPresent tells whether the file really contains them.
 */
#include "unit/hold_signal_wav.h"

#include "hold_signal_wav_bytes.h"

#include <gtest/gtest.h>

using namespace unittest;

namespace {

// The bytes are gone when this returns, so the tests look at offsets, counts, flags and the fault
// text, not at the samples.
HoldSignalWav Read(const std::string& bytes)
{
    const std::vector<std::uint8_t> data = Bytes(bytes);
    return ReadHoldSignalWav(data);
}

TEST(HoldSignalWav, PlainFileGivesItsSamples)
{
    const HoldSignalWav wav = Read(Riff(FmtChunk() + WavChunk("data", PcmBytes({1, 2, 3}))));
    EXPECT_TRUE(wav.fault.empty());
    // 12 bytes of RIFF header, 24 of "fmt " chunk and 8 of data header make 44.
    EXPECT_EQ(wav.dataOffset, 44u);
    EXPECT_EQ(wav.dataSize, 6u);
    EXPECT_EQ(wav.sampleCount, 3u);
    EXPECT_TRUE(wav.dataPresent);
}

// The chunks after "fmt " are stepped over by their padded sizes, so the text
// "data" inside a chunk is never taken for the data chunk.
TEST(HoldSignalWav, ChunksAreWalkedByTheirPaddedSize)
{
    // The body contains a false data header with size 2, the same as the real one, so the sample
    // count would not differ; dataOffset tells them apart. The chunk takes 8 + 15 + 1 = 24 bytes.
    const std::string oddList = WavChunk("LIST", "INFOdata" + Le32(2) + "xyz"); // 15 bytes, padded
    const std::string fact = WavChunk("fact", Le32(3));
    const struct {
        const char* what;
        std::string bytes;
        std::size_t dataOffset;
    } cases[] = {
        {"odd LIST holding the word data", Riff(FmtChunk() + oddList + WavChunk("data", PcmBytes({7}))), 44 + 24},
        {"fact then LIST", Riff(FmtChunk() + fact + oddList + WavChunk("data", PcmBytes({7}))), 44 + 12 + 24},
        {"fmt of 18 bytes", Riff(FmtChunk({.size = 18}) + WavChunk("data", PcmBytes({7}))), 46},
        {"fmt of 17 bytes, padded", Riff(FmtChunk({.size = 17}) + WavChunk("data", PcmBytes({7}))), 46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HoldSignalWav wav = Read(c.bytes);
        EXPECT_TRUE(wav.fault.empty()) << wav.fault;
        EXPECT_EQ(wav.dataOffset, c.dataOffset);
        EXPECT_EQ(wav.sampleCount, 1u);
        EXPECT_TRUE(wav.dataPresent);
    }
}

TEST(HoldSignalWav, FaultsGiveTheirTexts)
{
    const std::string good = Riff(FmtChunk() + WavChunk("data", PcmBytes({1, 2})));
    std::string wrongSize = good;
    // Raises the low byte of the RIFF size from 40 to 41 while the file keeps its 48 bytes.
    wrongSize[4] = char(wrongSize[4] + 1);
    const char* const noHeader = "No wave header found";
    const char* const badHeader = "Invalid wave file header";
    // Texts are compared exactly: the byte rate fault below differs from this one by its full
    // stop.
    const char* const badFile = "Invalid wave file";
    // The huge sizes aim at 32-bit overflow: 0xFFFFFFF0 added to position 44 would wrap to 28,
    // back inside the file, and 0xFFFFFFFF padded to an even size would become 0.
    const struct {
        const char* what;
        std::string bytes;
        const char* fault;
    } cases[] = {
        {"empty", "", noHeader},
        {"three bytes", "RIF", noHeader},
        {"not RIFF", "RIFX" + good.substr(4), noHeader},
        {"RIFF alone", "RIFF", badHeader},
        {"RIFF size off by one", wrongSize, badHeader},
        {"cut short", good.substr(0, 40), badHeader},
        {"not WAVE", "RIFF" + Le32(4) + "AVI ", badHeader},
        {"no fmt first", Riff(WavChunk("LIST", "ab") + FmtChunk() + WavChunk("data", "")), badHeader},
        {"fmt cut", Riff("fmt " + Le32(16) + "abcd"), badHeader},
        {"fmt of 14 bytes", Riff(FmtChunk({.size = 14}) + WavChunk("data", std::string(20, 'x'))), badHeader},
        {"a-law tag", Riff(FmtChunk({.tag = 6}) + WavChunk("data", "ab")), "Invalid format."},
        {"stereo", Riff(FmtChunk({.channels = 2}) + WavChunk("data", "ab")), badFile},
        {"44.1 kHz", Riff(FmtChunk({.rate = 44100}) + WavChunk("data", "ab")), "Invalid sample frequency."},
        {"byte rate", Riff(FmtChunk({.byteRate = 8000}) + WavChunk("data", "ab")), "Invalid wave file."},
        {"block align 1", Riff(FmtChunk({.blockAlign = 1}) + WavChunk("data", "ab")), badFile},
        {"8 bits", Riff(FmtChunk({.bits = 8}) + WavChunk("data", "ab")), badFile},
        {"no data chunk", Riff(FmtChunk() + WavChunk("LIST", "abcd")), badHeader},
        {"data header cut", Riff(FmtChunk() + "data" + Le16(2)), badHeader},
        {"chunk size beyond the file", Riff(FmtChunk() + "LIST" + Le32(0xFFFFFFF0u) + "ab"), badHeader},
        {"fmt size beyond the file", Riff("fmt " + Le32(0xFFFFFFFFu) + FmtChunk().substr(8) + "data" + Le32(0)),
         badHeader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.bytes).fault, c.fault);
    }
}

TEST(HoldSignalWav, EveryCutOfAGoodFileIsRefused)
{
    const std::string good = Riff(FmtChunk() + WavChunk("LIST", "abc") + WavChunk("data", PcmBytes({1, 2, 3})));
    // The whole file has 62 bytes and a RIFF size of 54, so even a cut at 61 leaves 53 and no
    // longer matches.
    for (std::size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(Read(good.substr(0, length)).fault.empty());
    }
}

TEST(HoldSignalWav, DataLargerThanTheFileIsNotPresent)
{
    // Riff still states the true file size, so there is no fault. The count comes from the data
    // header, 1000 / 2 = 500, though just 4 bytes follow; a caller must check dataPresent before
    // reading samples.
    const HoldSignalWav wav = Read(Riff(FmtChunk() + "data" + Le32(1000) + PcmBytes({1, 2})));
    EXPECT_TRUE(wav.fault.empty());
    EXPECT_EQ(wav.sampleCount, 500u);
    EXPECT_FALSE(wav.dataPresent);
}

TEST(HoldSignalWav, BuiltFileHasTheFixedHeader)
{
    const std::vector<std::uint8_t> built = BuildHoldSignalWav(std::vector<std::int16_t>{1, -2});
    // Compared with bytes from the test's own builders, since reading back alone would miss a
    // mistake that reader and writer share.
    EXPECT_EQ(built, Bytes(Riff(FmtChunk() + WavChunk("data", PcmBytes({1, -2})))));
    const HoldSignalWav wav = ReadHoldSignalWav(built);
    EXPECT_TRUE(wav.fault.empty());
    EXPECT_EQ(wav.sampleCount, 2u);
}

} // namespace
