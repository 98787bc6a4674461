#pragma once
// What the recordings list shows, without its window: the recordings of this
// computer in the recording folder, the texts and marks of each row, and the
// progress of the row that plays.
#include "unit/recording_file_name.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The "*.wav" files of the folder whose name contains the computer's name (a
// trailing separator of the folder does not matter), one entry each, sorted by
// their time text. A name that does not parse gives an entry of just the name.
// No entries when the folder does not exist.
std::vector<RecordingEntry> ListRecordings(const std::filesystem::path& folder, std::string_view computerName);

// This computer's name as recordings carry it: at most 15 characters (the
// system's computer names are no longer); empty when it cannot be had.
std::string ThisComputerName();

// Which row plays, and how far.
struct RecordingPlayback {
    int playingRow = -1; // none
    int playLength = 0;
    int playPosition = 0;
};

// The texts and marks of one row.
struct RecordingRowView {
    std::string title;     // "caller - number", bold, upper half
    std::string timeText;  // lower half, left
    std::string duration;  // lower half, right
    int qualityImage = -1; // 1 for "HD", 4 for "HQ", -1 none
    bool stereoGlyph = false;
    bool playing = false;
    int progressWidth = 0; // of the inner width, for the playing row
};

// A row of `width` inner pixels. The playing row shows its progress: the part
// of the width the play position has reached. A recording with a play length of
// 0 has nothing to play: no progress, and its duration reads "00:00".
RecordingRowView MakeRecordingRowView(const RecordingEntry& entry, int row, const RecordingPlayback& playback,
                                      int width);

// The width the play position has reached: 0 for a play length of 0 or below,
// at most the whole width.
int PlayProgressWidth(int position, int length, int width);
