// The streaming settings of this PC as the settings page stores and loads them.
#include "service/streaming_settings.h"

#include "app/profile_storage.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Takes one profile store through three stages: empty, so loading yields the defaults; filled by
// the store function, so the same values come back; and with the folder key written directly. The
// stages share the store, so the defaults must be checked before anything is written.
TEST(StreamingSettingsTest, StoredValuesLoadBackAndTheFolderHasADefault)
{
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    store.SetLocation((folders.Root() / "settings.dat").string(), 0);
    store.Load(false);

    const streaming::StreamingSettings defaults = streaming::LoadStreamingSettings(store);
    EXPECT_EQ(std::filesystem::path(defaults.recordingPath).filename(), "Recordings");
    EXPECT_TRUE(std::filesystem::is_directory(defaults.recordingPath)) << "made when missing";
    EXPECT_FALSE(defaults.autoStartRecording);
    EXPECT_FALSE(defaults.stereoRecording);
    EXPECT_EQ(defaults.captureDevice, std::nullopt);

    const Guid mic{0x11111111, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
    // Filled by position; the closing nullopt is the output device and must load back as unset.
    streaming::StoreStreamingSettings(store, {"/srv/rec", true, true, "/usr/bin/audacity", mic, std::nullopt});
    const streaming::StreamingSettings loaded = streaming::LoadStreamingSettings(store);
    EXPECT_EQ(loaded.recordingPath, "/srv/rec");
    EXPECT_TRUE(loaded.autoStartRecording);
    EXPECT_TRUE(loaded.stereoRecording);
    EXPECT_EQ(loaded.editorPath, "/usr/bin/audacity");
    EXPECT_EQ(loaded.captureDevice, mic);
    EXPECT_EQ(loaded.outputDevice, std::nullopt);
    // Reading the raw key pins the stored text form, which a round trip alone would not notice
    // changing.
    EXPECT_EQ(store.GetString("AudioStreaming", "CaptureDevice", ""), GuidToText(mic));

    // Blanks around a stored folder do not count.
    store.SetString("AudioStreaming", "RecPath", "  /srv/other  ");
    EXPECT_EQ(streaming::RecordingFolder(store), std::filesystem::path("/srv/other"));
}

} // namespace
