/*
 * Checks how a recording's file name is split into the parts of a RecordingEntry, and how the time
 * and duration texts are made. The name is divided at " - " into computer, time, caller, caller
 * id, number, channels and quality, while the duration comes from the WAV header of the file
 * itself. A name can therefore be parsed without a file on disk, and its duration is then "-". The
 * fixture's row lives on between Parse calls, so loops that look for left-over parts reset it
 * first.
 */
#include "unit/recording_file_name.h"

#include "hold_signal_wav_bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace unittest;
using namespace recording_part;

namespace {

// A PCM header of the format with `dataBytes` of data that the file holds.
std::string PcmFile(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint32_t dataBytes,
                    std::uint16_t tag = 1)
{
    // Bytes for one sample of all channels: 2 channels of 16 bits give 4. Passing bits 0 gives 0,
    // which is how a later case gets its block alignment of 0.
    const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    const std::string fmt = FmtChunk({.tag = tag,
                                      .channels = channels,
                                      .rate = rate,
                                      .byteRate = rate * blockAlign,
                                      .blockAlign = blockAlign,
                                      .bits = bits});
    return Riff(fmt + WavChunk("data", std::string(dataBytes, '\0')));
}

class RecordingFileName : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir.Path() / name, std::ios::binary) << bytes;
    }
    bool Parse(const std::string& name) { return ParseRecordingFileName(dir.Path(), name, 0, row); }

    testsupport::TempDir dir;
    RecordingEntry row;
};

// 3840000 bytes at 4 * 8000 bytes a second last 120 seconds, hence 02:00. The date layout of the
// shown time is left open: it must differ from the raw text and contain 14:07:09. The sort key
// keeps the raw text, whose alphabetical order is also the order in time.
TEST_F(RecordingFileName, AFullNameFillsTheRow)
{
    const std::string name = "PC7 - 2024-03-05 14-07-09 - Studio Guest - 17 - 5550 - 2 - HD.wav";
    Write(name, PcmFile(2, 8000, 16, 3840000));
    ASSERT_TRUE(Parse(name));
    EXPECT_EQ(row.GetPart(kFileName), name);
    EXPECT_EQ(row.GetPart(kShownTime), FormatRecordingTime("2024-03-05 14-07-09"));
    EXPECT_NE(row.GetPart(kShownTime), "2024-03-05 14-07-09");
    EXPECT_NE(row.GetPart(kShownTime).find("14:07:09"), std::string::npos);
    EXPECT_EQ(row.GetPart(kCaller), "Studio Guest");
    EXPECT_EQ(row.GetPart(kNumber), "5550");
    EXPECT_EQ(row.GetPart(kDuration), "02:00");
    EXPECT_EQ(row.GetPart(kQuality), "HD");
    EXPECT_EQ(row.GetPart(kSortKey), "2024-03-05 14-07-09");
    EXPECT_EQ(row.GetPart(kChannels), "2");
}

TEST_F(RecordingFileName, NameShapes)
{
    // Behind the caller id the name counts up to the first dot, so "555.0 - 2 - HD.wav" gives
    // number 555 and loses channels and quality. HD directly after the number leaves the channels
    // at 0, and SD is stored as an empty quality. Without a dot the number is still found if a
    // fifth separator follows it.
    const struct {
        const char* name;
        const char* caller;
        const char* number;
        const char* quality;
        const char* channels;
    } cases[] = {
        {"PC7 - 2024-03-05 14-07-09 - Studio Guest - 17 - 5550 - 0 - SD.wav", "Studio Guest", "5550", "", "0"},
        {"PC7 - 2024-03-05 14-07-09 - Guest - 17 - 5550 - 2 - HQ.wav", "Guest", "5550", "HQ", "2"},
        {"PC7 - 2024-03-05 14-07-09 - Guest - 17 - 5550 - HD.wav", "Guest", "5550", "HD", "0"},
        {"PC7 - 2024-03-05 14-07-09 - Guest - 17 - 5550 -  HD .wav", "Guest", "5550", "HD", "0"},
        {"PC7 - 2024-03-05 14-07-09 - Guest - 17 - 5550.wav", "Guest", "5550", "", "0"},
        {"PC7 - 2024-03-05 14-07-09 - Guest - 17 - 5550 - 2", "Guest", "5550", "", "0"},
        {"PC7 - 2024-03-05 14-07-09 - Guest - 17.wav", "Guest", "", "", "0"},
        {"PC7 - 2024-03-05 14-07-09 - Guest (2+) - 17 - 555.0 - 2 - HD.wav", "Guest (2+)", "555", "", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        row = RecordingEntry{};
        ASSERT_TRUE(Parse(c.name));
        EXPECT_EQ(row.GetPart(kCaller), c.caller);
        EXPECT_EQ(row.GetPart(kNumber), c.number);
        EXPECT_EQ(row.GetPart(kQuality), c.quality);
        EXPECT_EQ(row.GetPart(kChannels), c.channels);
        EXPECT_EQ(row.GetPart(kDuration), "-"); // no such file
    }
}

// Refused: no time, no caller, or behind the caller id neither a dot nor a fifth separator.
TEST_F(RecordingFileName, NamesWithoutTimeOrCallerAreRefused)
{
    for (const char* name : {"PC7.wav", "PC7 - 2024-03-05 14-07-09.wav", "PC7 - 2024-03-05 14-07-09 - Studio Guest.wav",
                             "PC7 - 2024-03-05 14-07-09 - Guest - 17 - 5550 2 HD"}) {
        SCOPED_TRACE(name);
        row = RecordingEntry{};
        // A marker in an otherwise empty row: its text and the part count together show that a
        // refused name writes nothing.
        row.SetPart(0, "kept");
        EXPECT_FALSE(Parse(name));
        EXPECT_EQ(row.GetPart(0), "kept");
        EXPECT_EQ(row.GetPartCount(), 1);
    }
}

TEST_F(RecordingFileName, TimeTextThatIsNoTimeIsShownAsItStands)
{
    // The last two texts have the right layout but month 13 and hour 25, so the value ranges
    // matter too.
    for (const char* text : {"yesterday", "2024-03-05", "2024-13-05 14-07-09", "2024-03-05 25-07-09"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FormatRecordingTime(text), text);
    }
    ASSERT_TRUE(Parse("PC7 - at noon - Guest - 1 - 2 - 0 - SD.wav"));
    EXPECT_EQ(row.GetPart(kShownTime), "at noon");
    EXPECT_EQ(row.GetPart(kSortKey), "at noon");
}

TEST(RecordingDuration, FromTheHeader)
{
    const auto pcm = [](std::uint16_t blockAlign, std::uint32_t rate, std::uint16_t tag = 1) {
        WaveFormat f;
        f.formatTag = tag;
        f.blockAlign = blockAlign;
        f.samplesPerSec = rate;
        return f;
    };
    // Seconds are data bytes divided by block alignment times sample rate, rounded down, so 15999
    // / 16000 is 0. Minutes are not split into hours: 6001 seconds give 100:01 and 4294967295
    // seconds give 71582788:15. A zero factor would mean a division by zero and gives "-" instead,
    // as do a format tag other than 1 and a failed header result, even with usable numbers beside
    // them.
    const struct {
        const char* what;
        std::uint8_t result;
        WaveFormat format;
        std::uint32_t data;
        const char* text;
    } cases[] = {
        {"16-bit stereo 8 kHz, 3,840,000 bytes", 0, pcm(4, 8000), 3840000, "02:00"},
        {"under a second", 0, pcm(2, 8000), 15999, "00:00"},
        {"no data", 0, pcm(2, 8000), 0, "00:00"},
        {"minutes beyond two digits", 0, pcm(2, 8000), 16000u * 6001, "100:01"},
        {"largest data at 1 Hz", 0, pcm(1, 1), 0xFFFFFFFFu, "71582788:15"},
        {"block alignment 0", 0, pcm(0, 8000), 3840000, "-"},
        {"sample rate 0", 0, pcm(4, 0), 3840000, "-"},
        {"not PCM", 0, pcm(4, 8000, 6), 3840000, "-"},
        {"header not read", wave_code::kSizeMismatch, pcm(4, 8000), 3840000, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FormatRecordingDuration(c.result, c.format, c.data), c.text);
    }
}

TEST_F(RecordingFileName, DurationOfFilesThatAreNoPlainPcm)
{
    // The second file has usable audio, but two bytes follow what its RIFF header accounts for,
    // and that alone costs it the duration.
    const struct {
        const char* what;
        std::string bytes;
        const char* duration;
    } cases[] = {
        {"A-law", PcmFile(1, 8000, 8, 16000, 6), "-"},
        {"RIFF size off", PcmFile(1, 8000, 16, 16000) + "xx", "-"},
        {"sample rate 0", PcmFile(1, 0, 16, 16000), "-"},
        {"block alignment 0", PcmFile(1, 8000, 0, 16000), "-"},
        {"one second mono", PcmFile(1, 8000, 16, 16000), "00:01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case text becomes the caller, which gives each case its own file. It must not
        // contain " - ", which would shift the later fields; the hyphen in A-law has no spaces and
        // does not split.
        const std::string name = std::string("PC7 - 2024-03-05 14-07-09 - ") + c.what + " - 1 - 2 - 0 - SD.wav";
        Write(name, c.bytes);
        ASSERT_TRUE(Parse(name));
        EXPECT_EQ(row.GetPart(kDuration), c.duration);
    }
}

} // namespace
