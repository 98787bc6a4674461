/*
 * Checks the two steps from a folder to a visible list: ListRecordings gathers entries sorted by
 * time, and MakeRecordingRowView turns one entry and the playback state into the texts, marks and
 * progress of its row. The view tests build entries by hand and need no files. A file whose name
 * cannot be parsed stays in the list with just its name, so the view must cope with missing parts.
 */
#include "unit/recordings_list.h"

#include "hold_signal_wav_bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace unittest;
using namespace recording_part;

namespace {

// Parts are set by position, so the texts must come in the order file name, shown time, caller,
// number, duration, quality, sort key, channels.
RecordingEntry Entry(const std::vector<std::string>& parts)
{
    RecordingEntry entry;
    for (std::size_t i = 0; i < parts.size(); ++i)
        entry.SetPart(static_cast<int>(i), parts[i]);
    return entry;
}

TEST(RecordingsList, OnlyThisComputersWavFilesSortedByTime)
{
    testsupport::TempDir dir;
    const auto touch = [&](const std::string& name) {
        std::ofstream(dir.Path() / name) << "x";
    };
    // Late is created before Early, so the expected order differs from that of creation. The
    // uppercase .WAV must be accepted, and the folder left out although its name fits.
    touch("PC7 - 2024-03-05 14-07-09 - Late - 1 - 2 - 0 - SD.wav");
    touch("PC7 - 2024-03-05 09-00-00 - Early - 1 - 2 - 2 - HD.WAV");
    touch("PC8 - 2024-03-05 08-00-00 - Other PC - 1 - 2 - 0 - SD.wav");
    touch("PC7 - 2024-03-05 07-00-00 - Not a recording - 1 - 2 - 0 - SD.txt");
    touch("PC7 notes.wav");
    std::filesystem::create_directory(dir.Path() / "PC7 - 2024 - folder - x.wav");

    // Appending an empty path adds a trailing separator; both spellings must give the same list.
    for (const std::filesystem::path& folder : {dir.Path(), dir.Path() / ""}) {
        const std::vector<RecordingEntry> entries = ListRecordings(folder, "PC7");
        ASSERT_EQ(entries.size(), 3u);
        // The name that does not parse has no time and comes first.
        EXPECT_EQ(entries[0].GetPart(kFileName), "PC7 notes.wav");
        EXPECT_EQ(entries[0].GetPartCount(), 1);
        EXPECT_EQ(entries[1].GetPart(kCaller), "Early");
        EXPECT_EQ(entries[2].GetPart(kCaller), "Late");
        EXPECT_EQ(entries[2].GetPart(kDuration), "-"); // not a WAV inside
    }
    EXPECT_TRUE(ListRecordings(dir.Path() / "absent", "PC7").empty());
}

TEST(RecordingsList, RowTextsAndMarks)
{
    const RecordingEntry hd = Entry({"f.wav", "shown time", "Studio Guest", "5550", "02:00", "HD", "key", "2"});
    const RecordingEntry hq = Entry({"f.wav", "t", "Guest", "1", "00:05", "HQ", "key", "0"});
    const RecordingEntry bare = Entry({"PC7 notes.wav"});
    const RecordingPlayback idle;

    // Row 0 must not count as playing with a default RecordingPlayback, so the idle state cannot
    // be row 0.
    const RecordingRowView a = MakeRecordingRowView(hd, 0, idle, 200);
    EXPECT_EQ(a.title, "Studio Guest - 5550");
    EXPECT_EQ(a.timeText, "shown time");
    EXPECT_EQ(a.duration, "02:00");
    EXPECT_EQ(a.qualityImage, 1);
    EXPECT_TRUE(a.stereoGlyph);
    EXPECT_FALSE(a.playing);
    EXPECT_EQ(a.progressWidth, 0);

    const RecordingRowView b = MakeRecordingRowView(hq, 1, idle, 200);
    EXPECT_EQ(b.qualityImage, 4);
    EXPECT_FALSE(b.stereoGlyph);

    const RecordingRowView c = MakeRecordingRowView(bare, 2, idle, 200);
    EXPECT_EQ(c.title, " - ");
    EXPECT_EQ(c.qualityImage, -1);
}

TEST(RecordingsList, ThePlayingRowShowsItsProgress)
{
    const RecordingEntry entry = Entry({"f.wav", "t", "Guest", "1", "02:00", "", "key", "0"});
    // The playback values are row, play length and position. Of the width 200, position 100 in 400
    // fills 200 * 100 / 400 = 50, and the result is held between 0 and 200. With length 0 the
    // playing row shows 00:00 in place of the entry's 02:00. Row -1 equals the playback's -1 and
    // still does not play.
    const struct {
        const char* what;
        int row;
        RecordingPlayback playback;
        bool playing;
        int progress;
        const char* duration;
    } cases[] = {
        {"a quarter", 3, {3, 400, 100}, true, 50, "02:00"},
        {"the end", 3, {3, 400, 400}, true, 200, "02:00"},
        {"past the end", 3, {3, 400, 900}, true, 200, "02:00"},
        {"before the start", 3, {3, 400, -5}, true, 0, "02:00"},
        {"another row plays", 2, {3, 400, 100}, false, 0, "02:00"},
        // A recording of play length 0: no division, nothing to show as played.
        {"play length 0", 3, {3, 0, 0}, true, 0, "00:00"},
        {"play length 0, position set", 3, {3, 0, 250}, true, 0, "00:00"},
        {"no row plays", -1, {-1, 0, 0}, false, 0, "02:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordingRowView view = MakeRecordingRowView(entry, c.row, c.playback, 200);
        EXPECT_EQ(view.playing, c.playing);
        EXPECT_EQ(view.progressWidth, c.progress);
        EXPECT_EQ(view.duration, c.duration);
    }
    // Width times position is about 2^62 here, so the product needs a type wider than 32 bits.
    EXPECT_EQ(PlayProgressWidth(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF), 0x7FFFFFFF);
}

} // namespace
