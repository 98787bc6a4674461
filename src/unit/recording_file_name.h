#pragma once
// The names of the streaming client's recordings, which tell who was recorded
// and when: computer - time - caller - caller id - number - channels - quality,
// for example "PC7 - 2024-03-05 14-07-09 - Studio Guest - 17 - 5550 - 2 - HD.wav",
// and the row of the recordings list each name gives.
#include "util/dynamic_multi_string.h"
#include "util/wave_header.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// A row of the recordings list: its parts, by index.
using RecordingEntry = TDynamicMultiString<char>;
namespace recording_part {
inline constexpr int kFileName = 0;
inline constexpr int kShownTime = 1; // the recording's time in the locale's form
inline constexpr int kCaller = 2;
inline constexpr int kNumber = 3;
inline constexpr int kDuration = 4; // "mm:ss", or "-" when unknown
inline constexpr int kQuality = 5;  // "HD", "HQ" or empty
inline constexpr int kSortKey = 6;  // the time as the name writes it
inline constexpr int kChannels = 7; // "2" for a stereo recording, else "0"
} // namespace recording_part

// Fills the row from the name of a recording in the folder (the file's header
// gives the duration). False, with the row untouched, when the name lacks the
// computer, the time or the caller. The file size is not needed.
bool ParseRecordingFileName(const std::filesystem::path& folder, std::string_view fileName, std::uint64_t fileSize,
                            RecordingEntry& row);

// "%02d:%02d" of minutes (not limited to two digits) and seconds of a PCM
// recording; "-" when the header could not be read (result not 0), is not PCM,
// or has a block alignment or sample rate of 0.
std::string FormatRecordingDuration(std::uint8_t headerResult, const WaveFormat& format, std::uint32_t dataLength);

// The time text of a name ("2024-03-05 14-07-09") as a local time in the
// locale's date-and-time form; the text itself when it is not such a time.
std::string FormatRecordingTime(std::string_view timeText);
