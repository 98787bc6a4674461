// The audio streaming client window with a scripted client control: it loads
// a client of a version above 1204 and reports a control that cannot be made
// in the unit's log; a recording goes into the recording folder under a name
// the recordings list reads. Screenshot: screenshots/audio_streaming.png.
#include "service/ui/audio_streaming_dlg.h"

#include "app/profile_storage.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "scripted_streaming_control.h"
#include "support/temp_dir.h"
#include "unit/qx4.h"
#include "unit/unit_log.h"
#include "window_test_support.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Runs the streaming window against a scripted control and a real unit object, with settings kept
// in a temporary folder. The window gets its control from a factory when it loads; that control
// notes what it is asked to do in one list, while the unit's log sink fills another. The tests
// load the window, send it events or requests, and compare both lists, the change flags and the
// returned values. Load has to come first, since without a client there is nothing to record with.
class AudioStreamingDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
        // The location is set before Load, so the store reads from the temporary folder.
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        store.Load(false);
        // The category goes in front of the text, so one comparison such as "2:Streaming Alarm 2:
        // stream lost" covers both.
        unit.GetLog().SetSink(
            [this](const std::string& text, int category) { log.push_back(std::to_string(category) + ":" + text); });
    }
    // The factory captures the fixture and its controls write to the fixture's list, so a window
    // using it must not outlive the test. The version is what the window judges when loading.
    CAudioStreamingDlg::ControlFactory Scripted(int version)
    {
        return [this, version] {
            return std::make_unique<testsupport::NotingControl>(calls, version);
        };
    }

    windowtest::LanguageResources resources;
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    CQx4 unit;
    std::vector<std::string> calls;
    std::vector<std::string> log;
};

TEST_F(AudioStreamingDlgTest, LoadsAClientAboveVersion1204AndRecordsIntoTheRecordingFolder)
{
    const std::filesystem::path folder = folders.Root() / "rec";
    std::filesystem::create_directories(folder);
    // Stored before the window is built, so the settings are in place whenever it reads them.
    store.SetString("AudioStreaming", "RecPath", folder.string());
    store.SetInt("AudioStreaming", "ScRecordMode", 1);
    CAudioStreamingDlg window(unit, Scripted(2105), &store);
    ASSERT_TRUE(window.Load());
    window.show();
    EXPECT_EQ(window.windowTitle().toStdString(), "Audio Streaming");
    // The last three digits of the version follow the point: 2105 reads 2.105.
    EXPECT_EQ(window.StateText().text().toStdString(), "StreamingClient Version 2.105");

    // Drops what loading itself noted, because the list is compared whole below, order included.
    calls.clear();
    const std::string file = window.StartRecording({"PC7", "Studio Guest - 17 - 5550", 0, true, true}, 0);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(std::filesystem::path(file).parent_path(), folder);
    EXPECT_EQ(calls, (std::vector<std::string>{"23:2,1", "18"})) << "stereo from the settings";
    EXPECT_TRUE(window.grab().save(QString::fromStdString(windowtest::ScreenshotPath("audio_streaming.png"))));
}

TEST_F(AudioStreamingDlgTest, ControlEventsGoToTheUnitLogAndRaiseTheWindowsChangeFlags)
{
    CAudioStreamingDlg window(unit, Scripted(2105), &store);
    ASSERT_TRUE(window.Load());
    // Done before the list is cleared, so the "4:0" expected below can only come from the alarm.
    window.Client()->SetStreamMode(true, false, false);
    calls.clear();

    window.OnClientEvent({streaming::ClientEventKind::Alarm, 2, 0, "stream lost"});
    EXPECT_EQ(log, (std::vector<std::string>{"2:Streaming Alarm 2: stream lost"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"4:0"}));

    CUpdateObject& flags = window.GetUpdateObject();
    // Still clear after the alarm, so the channel event below is what sets it.
    EXPECT_FALSE(flags.IsFlagSet(kFlagStreamChannel0));
    // An event for channel 0 alone raises the flags of both channels.
    window.OnClientEvent({streaming::ClientEventKind::Channel, 0, 5, ""});
    EXPECT_TRUE(flags.IsFlagSet(kFlagStreamChannel0));
    EXPECT_TRUE(flags.IsFlagSet(kFlagStreamChannel1));
    EXPECT_EQ(window.Client()->ChannelValue(0), 5);

    EXPECT_FALSE(window.StartRecording({"PC7", "x", 0, false, false}, 0).empty());
    EXPECT_TRUE(flags.IsFlagSet(kFlagRecordingStarted));
    window.StopRecording(true, true);
    EXPECT_TRUE(flags.IsFlagSet(kFlagRecordingStopped));
    EXPECT_TRUE(window.RecordingStoppedByProgram());
    EXPECT_EQ(log.size(), 1u) << "busy, channel and recording notices write nothing";
}

TEST_F(AudioStreamingDlgTest, TheStreamTargetComesFromTheUnitsConfiguration)
{
    CAudioStreamingDlg window(unit, Scripted(2105), &store);
    ASSERT_TRUE(window.Load());
    calls.clear();
    EXPECT_FALSE(window.UpdateStreamTarget(true)) << "a unit without configuration has no stream";
    EXPECT_EQ(window.StreamIndex(), -1);
    EXPECT_TRUE(calls.empty());

    // The configuration and info objects used below belong to the data model, so it has to be
    // created first.
    ASSERT_TRUE(unit.CreateDataModel());
    CQx4ConfigBase& config = *unit.GetQx4ConfigBase();
    config.audioStreamPorts[2].GetValue() = 5004;
    // Entry 10 belongs to stream index 2, as the IP streams start at entry 8 of the audio
    // interfaces.
    config.audioInterface.GetValue()[10] = 18; // this PC's PRE TALK on stream 2
    unit.GetQx4InfoBase()->lanIpAddress[0].GetBytes() = {10, 0, 0, 2};
    EXPECT_TRUE(window.UpdateStreamTarget(false));
    EXPECT_EQ(window.StreamIndex(), 2);
    EXPECT_FALSE(window.UpdateStreamTarget(false)) << "unchanged";
    // One entry after two calls: the unchanged target was not sent again.
    EXPECT_EQ(calls, (std::vector<std::string>{"13:10.0.0.2:5004"}));
}

TEST_F(AudioStreamingDlgTest, AnOldOrMissingClientIsNotLoaded)
{
    // 1204 itself is refused; the version has to be above it.
    CAudioStreamingDlg old(unit, Scripted(1204), &store);
    EXPECT_FALSE(old.Load());
    // After a failed load a recording request gives an empty file name, which callers have to
    // check for.
    EXPECT_TRUE(old.StartRecording({"PC7", "x", 0, false, false}, 0).empty());
    EXPECT_EQ(old.StateText().text().toStdString(), "No streaming client");

    CAudioStreamingDlg failing(
        unit, []() -> std::unique_ptr<streaming::StreamingClientControl> { throw std::runtime_error("no sound"); },
        &store);
    EXPECT_FALSE(failing.Load());
    // The only entry, although the old client failed before: a refused version writes nothing to
    // the log.
    EXPECT_EQ(log, (std::vector<std::string>{"2:Loading of streaming client failed: no sound"}));

    // An int is no std::exception, so there is no text to add and the message ends without a
    // reason. The return type is spelled out because a body that only throws would deduce void.
    CAudioStreamingDlg unknown(
        unit, []() -> std::unique_ptr<streaming::StreamingClientControl> { throw 1; }, &store);
    EXPECT_FALSE(unknown.Load());
    EXPECT_EQ(log.back(), "2:Loading of streaming client failed");
}

} // namespace
