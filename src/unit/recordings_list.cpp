/*
 * Scans a folder for WAV files, has ParseRecordingFileName turn each matching name into a row, and
 * sorts the rows by their time text. ThisComputerName gives a name to filter by, and
 * MakeRecordingRowView turns one row plus the playback state into what is shown. No state is kept
 * between calls, so the row number passed in and playback.playingRow must refer to the same
 * listing.
 */
#include "unit/recordings_list.h"

#include <algorithm>
#include <system_error>

#include <unistd.h>

namespace {

bool HasWavExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return extension == ".wav";
}

} // namespace

std::vector<RecordingEntry> ListRecordings(const std::filesystem::path& folder, std::string_view computerName)
{
    std::vector<RecordingEntry> entries;
    std::error_code error;
    // "rec/" has no file name part, so its parent path "rec" is used.
    const std::filesystem::path clean = folder.has_filename() ? folder : folder.parent_path();
    if (!std::filesystem::is_directory(clean, error))
        return entries;
    // The increment overwrites error before the condition reads it: a failed query on one file
    // does not stop the walk, a failed step does.
    for (std::filesystem::directory_iterator it(clean, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error) || !HasWavExtension(it->path()))
            continue;
        const std::string name = it->path().filename().string();
        // An empty computerName is found in every name and filters nothing out.
        if (name.find(computerName) == std::string::npos)
            continue;
        RecordingEntry entry;
        if (!ParseRecordingFileName(clean, name, it->file_size(error), entry))
            entry.SetPart(recording_part::kFileName, name);
        entries.push_back(std::move(entry));
    }
    // The year-first, fixed-width time text sorts chronologically as plain text.
    std::stable_sort(entries.begin(), entries.end(), [](const RecordingEntry& a, const RecordingEntry& b) {
        return a.GetPart(recording_part::kSortKey) < b.GetPart(recording_part::kSortKey);
    });
    return entries;
}

std::string ThisComputerName()
{
    char buffer[256] = {};
    // The last byte stays 0, so a truncated name is still terminated.
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return {};
    std::string name(buffer);
    // A fully qualified name counts by its first label.
    name = name.substr(0, name.find('.'));
    return name.substr(0, 15);
}

int PlayProgressWidth(int position, int length, int width)
{
    if (length <= 0 || width <= 0)
        return 0;
    // The product is formed in 64 bits; position 30 of 120 at width 200 gives 50.
    const long long reached = std::clamp(position, 0, length);
    return static_cast<int>(reached * width / length);
}

RecordingRowView MakeRecordingRowView(const RecordingEntry& entry, int row, const RecordingPlayback& playback,
                                      int width)
{
    RecordingRowView view;
    view.title = entry.GetPart(recording_part::kCaller) + " - " + entry.GetPart(recording_part::kNumber);
    view.timeText = entry.GetPart(recording_part::kShownTime);
    view.duration = entry.GetPart(recording_part::kDuration);
    const std::string quality = entry.GetPart(recording_part::kQuality);
    if (quality == "HD")
        view.qualityImage = 1;
    else if (quality == "HQ")
        view.qualityImage = 4;
    view.stereoGlyph = entry.GetPart(recording_part::kChannels) == "2";
    // Without the test for 0, row -1 would match the "none" value of playingRow.
    view.playing = row >= 0 && row == playback.playingRow;
    if (view.playing) {
        view.progressWidth = PlayProgressWidth(playback.playPosition, playback.playLength, width);
        if (playback.playLength <= 0)
            view.duration = "00:00";
    }
    return view;
}
