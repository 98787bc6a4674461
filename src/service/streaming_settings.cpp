/*
 * Moves the streaming settings between the profile storage and a StreamingSettings value and keeps
 * no state of its own. Loading resolves the recording path through RecordingFolder and turns a
 * failed device read into none. Storing uses the same section and keys, so loading and storing
 * must change together.
 */
#include "service/streaming_settings.h"

#include "app/profile_storage.h"
#include "app/settings_paths.h"
#include "platform/trim.h"

namespace streaming {

namespace {

std::optional<Guid> StoredDevice(const CProfileStorage& settings, const char* key)
{
    Guid guid;
    if (!settings.GetGuid(kSection, key, guid))
        return std::nullopt;
    return guid;
}

} // namespace

// A text of blanks only counts as unset and leads to the default folder; a stored path is returned
// without a look at the disk.
std::filesystem::path RecordingFolder(const CProfileStorage& settings)
{
    const std::string text = settings.GetString(kSection, kRecPathKey, "");
    const std::string stored(TrimBlanks(text));
    if (!stored.empty())
        return stored;
    return GetProductFolderPath(SpecialFolder::PerUserDocuments, "Recordings", settings.instance, true);
}

StreamingSettings LoadStreamingSettings(const CProfileStorage& settings)
{
    StreamingSettings values;
    values.recordingPath = RecordingFolder(settings).string();
    values.autoStartRecording = settings.GetInt(kSection, kAutoStartRecordingKey, 0) != 0;
    values.stereoRecording = settings.GetInt(kSection, kScRecordModeKey, 0) != 0;
    values.editorPath = settings.GetString(kSection, kExtWaveEditorPathKey, "");
    values.captureDevice = StoredDevice(settings, kCaptureDeviceKey);
    values.outputDevice = StoredDevice(settings, kOutputDeviceKey);
    return values;
}

// Writing back freshly loaded values makes the default recording folder an explicit RecPath,
// because loading has already resolved it.
void StoreStreamingSettings(CProfileStorage& settings, const StreamingSettings& values)
{
    // An unset device must overwrite the old entry: skipping the write would bring the former
    // device back at the next load.
    const auto device = [&](const char* key, const std::optional<Guid>& guid) {
        if (guid)
            settings.SetGuid(kSection, key, *guid);
        else
            settings.SetString(kSection, key, "");
    };
    device(kCaptureDeviceKey, values.captureDevice);
    device(kOutputDeviceKey, values.outputDevice);
    settings.SetString(kSection, kRecPathKey, values.recordingPath);
    settings.SetInt(kSection, kAutoStartRecordingKey, values.autoStartRecording ? 1 : 0);
    settings.SetInt(kSection, kScRecordModeKey, values.stereoRecording ? 1 : 0);
    settings.SetString(kSection, kExtWaveEditorPathKey, values.editorPath);
}

} // namespace streaming
