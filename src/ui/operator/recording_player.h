#pragma once
// What the recordings list plays its WAV files through: the system's audio
// output in the program, a stand-in in tests.
#include <filesystem>
#include <functional>
#include <string>

class IRecordingPlayer {
public:
    // How far playback got (milliseconds) and whether it has ended.
    using ProgressListener = std::function<void(int positionMs, bool ended)>;

    virtual ~IRecordingPlayer() = default;
    // Starts playing the file: its play length in milliseconds (0 or more), or
    // -1 with the reason for the operator in `error`.
    virtual int Play(const std::filesystem::path& file, std::string& error) = 0;
    // Stops a playback; nothing when none runs.
    virtual void Stop() = 0;
    // Hears the progress of the playback that runs.
    virtual void SetProgressListener(ProgressListener listener) = 0;
};
