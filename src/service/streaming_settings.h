#pragma once
// The PC-side settings of PRE TALK streaming and recording, section
// "AudioStreaming" of the settings store: the sound devices of the streaming
// client, the recording folder, automatic and stereo recording, and the
// external audio editor.
#include "util/guid_text.h"

#include <filesystem>
#include <optional>
#include <string>

class CProfileStorage;

namespace streaming {

inline constexpr const char* kSection = "AudioStreaming";
inline constexpr const char* kRecPathKey = "RecPath";
inline constexpr const char* kAutoStartRecordingKey = "AutoStartRecording";
inline constexpr const char* kScRecordModeKey = "ScRecordMode";
inline constexpr const char* kExtWaveEditorPathKey = "ExtWaveEditorPath";
inline constexpr const char* kCaptureDeviceKey = "CaptureDevice";
inline constexpr const char* kOutputDeviceKey = "OutputDevice";

struct StreamingSettings {
    std::string recordingPath;
    bool autoStartRecording = false;
    bool stereoRecording = false;
    std::string editorPath;
    std::optional<Guid> captureDevice; // none: the client's default
    std::optional<Guid> outputDevice;
};

// The recording folder: "RecPath" without its surrounding blanks, or by default
// the folder "Recordings" of the product folder in the user's documents
// (created then).
std::filesystem::path RecordingFolder(const CProfileStorage& settings);

StreamingSettings LoadStreamingSettings(const CProfileStorage& settings);
// Stores every value; a device of none is stored as an empty text (read back as none).
void StoreStreamingSettings(CProfileStorage& settings, const StreamingSettings& values);

} // namespace streaming
