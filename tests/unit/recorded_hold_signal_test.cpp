/*
 * Checks CRecordedHoldSignalBase along the two ways its samples travel: to and from a unit file,
 * which is a header of format, version and software type bytes followed by A-law samples, and to
 * and from a WAV file of 16-bit PCM. SignalOf builds its signals through LoadFromUnitFile, so a
 * broken load also fails tests about other methods. The HoldSignalFiles fixture adds a temporary
 * folder and a scripted answer to the question an import may ask. Failed imports are judged by
 * their message and by the signal keeping its old samples.
 */
#include "unit/recorded_hold_signal.h"

#include "hold_signal_wav_bytes.h"
#include "platform/pc_file.h"
#include "support/hostile_files.h"
#include "support/temp_dir.h"
#include "unit/g711.h"
#include "unit/unit_file_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace unittest;

namespace {

// Binary mode prevents newline translation on Windows, and istreambuf_iterator does not skip white
// space as istream_iterator would. A file that cannot be opened gives an empty vector, which then
// fails the caller's comparison.
std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the path held, so a loop can reuse one file name. The stream is a temporary that
// is closed at the end of the statement, so the file is complete before the code under test opens
// it.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The check inside is an EXPECT because the ASSERT macros return without a value, which does not
// compile in a function that returns one.
CRecordedHoldSignalBase SignalOf(std::vector<std::uint8_t> samples)
{
    CRecordedHoldSignalBase signal;
    std::vector<std::uint8_t> file = {6, 1, 50};
    file.insert(file.end(), samples.begin(), samples.end());
    EXPECT_EQ(signal.LoadFromUnitFile(file.data(), file.size()), 0);
    return signal;
}

// A refused file still changes the signal: with format 5 or software type 51 the getters report
// the header that was read, but no samples are taken. Input below three bytes leaves the defaults
// 6, 1 and 50 in place.
TEST(RecordedHoldSignal, LoadFromUnitFile)
{
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int result;
        int format, version, softwareType;
        std::size_t count;
    } cases[] = {
        {"header only", {6, 1, 50}, 0, 6, 1, 50, 0},
        {"POTS samples", {6, 3, 50, 0xD5, 0x55}, 0, 6, 3, 50, 2},
        {"ISDN samples", {6, 1, 57, 0xAA}, 0, 6, 1, 57, 1},
        {"format 5", {5, 1, 50, 0xAA}, kUnitInvalidFileType, 5, 1, 50, 0},
        {"software type 51", {6, 2, 51, 0xAA}, kUnitInvalidFileType, 6, 2, 51, 0},
        // Too short to hold a header: nothing of it is read.
        {"two bytes", {5, 9}, kUnitMaxNumberLengthExceeded, 6, 1, 50, 0},
        {"nothing", {}, kUnitMaxNumberLengthExceeded, 6, 1, 50, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordedHoldSignalBase signal;
        EXPECT_EQ(signal.LoadFromUnitFile(c.bytes.data(), c.bytes.size()), c.result);
        EXPECT_EQ(signal.GetFormat(), c.format);
        EXPECT_EQ(signal.GetVersion(), c.version);
        EXPECT_EQ(signal.GetSoftwareType(), c.softwareType);
        EXPECT_EQ(signal.GetSampleCount(), c.count);
        // For the empty and the two-byte input begin() + 3 would lie past the end of the vector,
        // so samples are compared just for accepted files, which hold at least the header.
        if (c.result == 0) {
            EXPECT_TRUE(std::equal(signal.GetSamples().begin(), signal.GetSamples().end(), c.bytes.begin() + 3));
        }
    }
}

TEST(RecordedHoldSignal, ALoadReplacesTheSamplesAndResetForgetsThem)
{
    CRecordedHoldSignalBase signal = SignalOf({1, 2, 3});
    // One sample after three: a load that kept the old length would still show 2 and 3 behind the
    // 9. Type 57 differs from the default, so Reset has something to put back to 50.
    const std::uint8_t shorter[] = {6, 1, 57, 9};
    ASSERT_EQ(signal.LoadFromUnitFile(shorter, 4), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(signal.GetSamples().begin(), signal.GetSamples().end()),
              std::vector<std::uint8_t>{9});
    signal.Reset();
    EXPECT_EQ(signal.GetSampleCount(), 0u);
    EXPECT_EQ(signal.GetSoftwareType(), 50);
}

// A different count gives zeroed samples: after Resize(2) sample 0 is 0, not the former 1. Count 0
// returns false yet still empties the signal, so false does not mean that nothing changed.
TEST(RecordedHoldSignal, ResizeKeepsSamplesOnlyForTheSameCount)
{
    CRecordedHoldSignalBase signal = SignalOf({1, 2, 3});
    EXPECT_TRUE(signal.Resize(3));
    EXPECT_EQ(signal.GetSamples()[2], 3);
    EXPECT_TRUE(signal.Resize(2));
    EXPECT_EQ(signal.GetSamples()[0], 0);
    EXPECT_FALSE(signal.Resize(0));
    EXPECT_EQ(signal.GetSampleCount(), 0u);
}

// Version 4 and type 57 differ from what SignalOf gives the target, so the getters prove that the
// header was copied. The built file still has 1 as its second byte, because building ignores the
// loaded version.
TEST(RecordedHoldSignal, AssignCopiesHeaderAndSamples)
{
    CRecordedHoldSignalBase source;
    const std::uint8_t file[] = {6, 4, 57, 7, 8};
    ASSERT_EQ(source.LoadFromUnitFile(file, 5), 0);
    CRecordedHoldSignalBase copy = SignalOf({1});
    copy = source;
    EXPECT_EQ(copy.GetVersion(), 4);
    EXPECT_EQ(copy.GetSoftwareType(), 57);
    EXPECT_EQ(copy.BuildUnitFile(), (std::vector<std::uint8_t>{6, 1, 57, 7, 8}));
}

// Having no samples is no failure here, while ExportWav refuses such a signal. The third byte must
// be the loaded type 57 and not the default 50.
TEST(RecordedHoldSignal, AnEmptySignalBuildsAHeaderOnlyFile)
{
    CRecordedHoldSignalBase signal;
    const std::uint8_t file[] = {6, 1, 57};
    ASSERT_EQ(signal.LoadFromUnitFile(file, 3), 0);
    EXPECT_EQ(signal.BuildUnitFile(), (std::vector<std::uint8_t>{6, 1, 57}));
}

// The built file always carries version 1; a capacity too small for every
// sample is refused instead of giving a file with the samples left out.
TEST(RecordedHoldSignal, BuildUnitFileNeedsRoomForEverySample)
{
    CRecordedHoldSignalBase signal = SignalOf({0xD5, 0x55, 0xAA});
    // Three header bytes and three samples make 6 the smallest capacity that succeeds. Below that
    // the call fails, but the length still tells what was written: capacity 5 gives the header
    // alone and no partial samples, capacity 2 gives two header bytes.
    const struct {
        std::size_t capacity;
        int result;
        std::size_t length;
    } cases[] = {{6, 0, 6},
                 {10, 0, 6},
                 {5, kUnitMaxNumberLengthExceeded, 3},
                 {3, kUnitMaxNumberLengthExceeded, 3},
                 {2, kUnitMaxNumberLengthExceeded, 2},
                 {0, kUnitMaxNumberLengthExceeded, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        std::vector<std::uint8_t> out(c.capacity + 1, 0xEE); // the guard byte must stay
        // Starts at a value that no case expects, so a call that returns without setting the
        // length is noticed.
        std::size_t length = 99;
        EXPECT_EQ(signal.BuildUnitFile(out.data(), length, c.capacity), c.result);
        EXPECT_EQ(length, c.length);
        const std::vector<std::uint8_t> whole = {6, 1, 50, 0xD5, 0x55, 0xAA};
        for (std::size_t i = 0; i < c.length; ++i)
            EXPECT_EQ(out[i], whole[i]) << i;
        EXPECT_EQ(out[c.capacity], 0xEE);
    }
}

// googletest builds a new fixture object for each test, so questions recorded in one test do not
// reach another. Within a test they pile up until cleared.
class HoldSignalFiles : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::vector<std::string> questions;
    // The question is copied because a string_view owns nothing and may dangle after the call. The
    // callback holds the fixture's address, so it must not outlive the test.
    CRecordedHoldSignalBase::AskUser Answer(bool yes)
    {
        return [this, yes](std::string_view question) {
            questions.emplace_back(question);
            return yes;
        };
    }
};

// 0xD5 and 0x55 are the A-law codes nearest to zero and decode to 8 and -8; 0xAA and 0x2A are the
// outermost ones. The codes of a pair differ in the top bit alone, which is the sign and is set
// for positive values.
TEST_F(HoldSignalFiles, ExportWritesTheDecodedSamples)
{
    const CRecordedHoldSignalBase signal = SignalOf({0xD5, 0x55, 0xAA, 0x2A});
    const std::filesystem::path path = dir.Path() / "hold.wav";
    // The export has to overwrite an existing file; refusing or appending would fail the
    // whole-file comparison below.
    WriteBytes(path, "old content that is longer than nothing");
    const CRecordedHoldSignalBase::Outcome outcome = signal.ExportWav(path);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.message, "");
    EXPECT_EQ(FileBytes(path), Bytes(Riff(FmtChunk() + WavChunk("data", PcmBytes({8, -8, 32256, -32256})))));
}

TEST_F(HoldSignalFiles, ExportFailuresAreReported)
{
    const CRecordedHoldSignalBase empty;
    const auto none = empty.ExportWav(dir.Path() / "empty.wav");
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.message, "Hold Signal file has a length of 0!");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "empty.wav"));

    // A folder that does not exist, and a folder in the file's place.
    const CRecordedHoldSignalBase signal = SignalOf({0xD5});
    std::filesystem::create_directory(dir.Path() / "taken.wav");
    for (const std::filesystem::path& path : {dir.Path() / "missing" / "hold.wav", dir.Path() / "taken.wav"}) {
        SCOPED_TRACE(path.string());
        const auto outcome = signal.ExportWav(path);
        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(outcome.message.find(path.string()), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "taken.wav"));
}

// The LIST chunk between format and data has to be stepped over, so the data cannot be expected at
// a fixed place. The samples include both ends of the 16-bit range and small values around the
// sign change.
TEST_F(HoldSignalFiles, ImportCompressesTheSamples)
{
    const std::vector<std::int16_t> pcm = {0, -8, -1, 32767, -32768, 1234, -4321};
    const std::filesystem::path path = dir.Path() / "in.wav";
    WriteBytes(path, Riff(FmtChunk() + WavChunk("LIST", "abc") + WavChunk("data", PcmBytes(pcm))));
    CRecordedHoldSignalBase signal = SignalOf({1});
    const auto outcome = signal.ImportWav(path, Answer(true));
    ASSERT_TRUE(outcome.ok) << outcome.message;
    ASSERT_EQ(signal.GetSampleCount(), pcm.size());
    for (std::size_t i = 0; i < pcm.size(); ++i)
        EXPECT_EQ(signal.GetSamples()[i], LinearToAlaw(pcm[i])) << i;
    EXPECT_TRUE(questions.empty());
}

// Each of the 256 A-law codes expands to a PCM value of its own, so compressing again must return
// the same byte. Starting from PCM would not work, as many 16-bit values share one code.
TEST_F(HoldSignalFiles, ExportThenImportKeepsEveryAlawByte)
{
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    const CRecordedHoldSignalBase signal = SignalOf(all);
    ASSERT_TRUE(signal.ExportWav(dir.Path() / "all.wav").ok);
    CRecordedHoldSignalBase back;
    ASSERT_TRUE(back.ImportWav(dir.Path() / "all.wav", {}).ok);
    EXPECT_EQ(back.BuildUnitFile(), signal.BuildUnitFile());
}

TEST_F(HoldSignalFiles, LongFilesAskAndKeepTheFirstSamples)
{
    // 131072 is 128 * 1024 samples, the largest count that asks nothing. Both strings need names
    // because the table below holds references to them.
    const std::string longFile = Riff(FmtChunk() + WavChunk("data", PcmBytes(std::vector<std::int16_t>(131073, 1000))));
    const std::string exactly128k =
        Riff(FmtChunk() + WavChunk("data", PcmBytes(std::vector<std::int16_t>(131072, 1000))));
    // Either file ends up with 131067 samples once accepted, so the one of exactly 131072 is
    // shortened by 5 without a question. A missing callback counts as a refusal: the answer true
    // in that row never reaches the import.
    const struct {
        const char* what;
        const std::string& bytes;
        bool answer;
        bool useAsker;
        bool ok;
        std::size_t asked;
        std::size_t count;
    } cases[] = {
        {"Yes keeps 131067", longFile, true, true, true, 1, 131067},
        {"No keeps the old signal", longFile, false, true, false, 1, 2},
        {"no one to ask is No", longFile, true, false, false, 0, 2},
        {"128k exactly asks nothing", exactly128k, false, true, true, 0, 131067},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        questions.clear();
        CRecordedHoldSignalBase signal = SignalOf({1, 2});
        const auto outcome =
            signal.ImportWavBytes(Bytes(c.bytes), c.useAsker ? Answer(c.answer) : CRecordedHoldSignalBase::AskUser{});
        EXPECT_EQ(outcome.ok, c.ok);
        EXPECT_EQ(questions.size(), c.asked);
        if (!questions.empty()) {
            EXPECT_EQ(questions[0], "Only first 128k Samples will be imported.\nContinue?");
        }
        EXPECT_EQ(signal.GetSampleCount(), c.count);
    }
}

// The two samples loaded beforehand must survive, so an import may replace them only after the
// file has passed its checks.
TEST_F(HoldSignalFiles, ImportFailuresLeaveTheSignal)
{
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"not a WAV", "hello", "No wave header found"},
        {"stereo", Riff(FmtChunk({.channels = 2}) + WavChunk("data", "abcd")), "Invalid wave file"},
        // The data chunk claims more than the file holds.
        {"data beyond the end", Riff(FmtChunk() + "data" + Le32(100) + PcmBytes({1, 2})), "Invalid wave file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = dir.Path() / "bad.wav";
        WriteBytes(path, c.bytes);
        CRecordedHoldSignalBase signal = SignalOf({1, 2});
        const auto outcome = signal.ImportWav(path, Answer(true));
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(signal.GetSampleCount(), 2u);
    }
    CRecordedHoldSignalBase signal;
    const auto missing = signal.ImportWav(dir.Path() / "absent.wav", {});
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "Can't open file");
}

TEST_F(HoldSignalFiles, PipeDeviceAndOversizedFileAreRefusedWithoutBeingRead)
{
    for (const auto& file : testsupport::MakeHostileFiles(dir.Path(), ".wav", platform::kHoldSignalFile.maxBytes + 1)) {
        SCOPED_TRACE(file.kind);
        // An import that waited for data from a pipe would hang, so it runs under a time bound,
        // and an empty outcome means it did not return. The lambda copies the path and makes its
        // own signal, so it refers to nothing in this loop.
        const auto outcome = testsupport::ReturnsWithinBound([path = file.path] {
            CRecordedHoldSignalBase signal = SignalOf({1, 2});
            return std::pair(signal.ImportWav(path, {}), signal.GetSampleCount());
        });
        ASSERT_TRUE(outcome) << "the import did not come back";
        EXPECT_FALSE(outcome->first.ok);
        EXPECT_NE(outcome->first.message.find("The hold signal file \"" + file.path.string() + "\""), std::string::npos)
            << outcome->first.message;
        EXPECT_EQ(outcome->second, 2u);
    }
}

} // namespace
