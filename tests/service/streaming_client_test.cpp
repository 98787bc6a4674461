// The streaming window's logic against a scripted streaming client control:
// loading by version, stream modes, channel modes with the test signals, the
// device choice, recording; and the names of recordings, which the recordings
// list reads back.
#include "service/streaming_client.h"

#include "unit/recording_file_name.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using streaming::CAudioStreamingClient;
using streaming::SoundDevice;

// The scripted control lists kMic and kSpeaker as devices. It does not list kGone, which stands
// for a stored device that has since been removed.
const Guid kMic{0x11111111, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
const Guid kSpeaker{0x22222222, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
const Guid kGone{0x33333333, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8}};

// Records every call as "<dispatch id>:<arguments>".
struct ScriptedControl : streaming::StreamingClientControl {
    // The default version 1300 lies above the limit of 1204, so a test that does not care about
    // versions gets a client that loads.
    explicit ScriptedControl(std::vector<std::string>& log, int version = 1300) : calls(log), version(version) {}
    // Logs the call and returns its result, 1 unless told otherwise. Queries such as the device
    // counts and IsStreaming do not pass through here, so the expected lists hold just the calls
    // the tests follow.
    int Note(std::string call, int result = 1)
    {
        calls.push_back(std::move(call));
        return result;
    }
    int SetEventWindow(std::intptr_t w) override { return Note("1:" + std::to_string(w)); }
    int SetStreamMode(int mode) override
    {
        // Any mode other than 0 counts as streaming, so IsStreaming answers according to the last
        // mode the client sent.
        streaming = mode != 0;
        return Note("4:" + std::to_string(mode));
    }
    int OpenSettings() override { return Note("6"); }
    int OutputDeviceCount() override { return 1; }
    int CaptureDeviceCount() override { return 2; }
    int OutputDevice(int, SoundDevice& d) override
    {
        d = {"Speaker", kSpeaker};
        return 1;
    }
    int CaptureDevice(int n, SoundDevice& d) override
    {
        // Entry 0 has a name but no id, like a default device; the microphone with an id is entry
        // 1.
        d = n == 0 ? SoundDevice{"Default", std::nullopt} : SoundDevice{"Mic", kMic};
        return 1;
    }
    // A null id means that no particular device is chosen and is logged as "none", which tells it
    // apart from a call that was never made.
    int ChooseOutputDevice(const Guid* id) override { return Note(id ? "11:" + GuidToText(id) : "11:none"); }
    int ChooseCaptureDevice(const Guid* id) override { return Note(id ? "12:" + GuidToText(id) : "12:none"); }
    int SetStreamSource(const std::string& a, int p) override { return Note("13:" + a + ":" + std::to_string(p)); }
    int IsStreaming() override { return streaming ? 1 : 0; }
    int SetChannelModes(int a, int b) override
    {
        // Kept so that GetChannelModes returns what was last set; the client needs this to find
        // out whether a new pair is a change.
        modeA = a;
        modeB = b;
        return Note("15:" + std::to_string(a) + "," + std::to_string(b));
    }
    int GetChannelModes(int& a, int& b) override
    {
        a = modeA;
        b = modeB;
        return Note("16");
    }
    int Version() override { return version; }
    // Returns 0, unlike the other calls. StartRecording of the client reports success on it, so
    // here 0 stands for no error.
    int StartRecording() override { return Note("18", 0); }
    int StopRecording(bool f, const std::string& file) override { return Note("19:" + std::to_string(f) + ":" + file); }
    int IsRecording() override { return 0; }
    int PlayFile(const std::string& file, int flag) override { return Note("21:" + file + ":" + std::to_string(flag)); }
    int PlaybackControl(int a, int b, int c) override
    {
        return Note("22:" + std::to_string(a) + std::to_string(b) + std::to_string(c));
    }
    int RecordSettings(int k, int v, const std::uint8_t*) override
    {
        return Note("23:" + std::to_string(k) + "," + std::to_string(v));
    }
    int IsBusy() override { return 0; }

    // The log belongs to the test and has to outlive the control. The tests declare it before the
    // client, which owns the control, so it is destroyed after it.
    std::vector<std::string>& calls;
    int version;
    bool streaming = false;
    int modeA = 0;
    int modeB = 0;
};

TEST(StreamingClientTest, AClientUpToVersion1204CountsAsNotLoaded)
{
    std::vector<std::string> calls;
    // 1204 is the highest version that is refused; the next test loads 1205, the lowest one
    // accepted.
    CAudioStreamingClient old(std::make_unique<ScriptedControl>(calls, 1204), 7, kMic, kSpeaker);
    EXPECT_FALSE(old.IsLoaded());
    EXPECT_TRUE(old.IsClientDisabled());
    // The control itself would answer 1204, but a client that is not loaded reports 0.
    EXPECT_EQ(old.GetClientVersion(), 0);
    old.SetStreamMode(true, true, true);
    old.SetChannelModes(1, 1);
    EXPECT_FALSE(old.StartRecording("x.wav", true));
    EXPECT_TRUE(old.CaptureDevices().empty());
    // Not one call reached the control, neither from the constructor nor from the methods above.
    EXPECT_TRUE(calls.empty());

    // A missing control is allowed and behaves like one that is too old; PlayFile must simply do
    // nothing.
    CAudioStreamingClient none(nullptr, 7, std::nullopt, std::nullopt);
    EXPECT_FALSE(none.IsLoaded());
    none.PlayFile("a.wav", 0, true);
}

TEST(StreamingClientTest, LoadingChoosesTheListedDevicesOnly)
{
    std::vector<std::string> calls;
    CAudioStreamingClient client(std::make_unique<ScriptedControl>(calls, 1205), 7, kGone, kSpeaker);
    ASSERT_TRUE(client.IsLoaded());
    EXPECT_FALSE(client.IsClientDisabled());
    EXPECT_EQ(client.CaptureDevice(), std::nullopt) << "a device the client does not list is dropped";
    EXPECT_EQ(client.OutputDevice(), kSpeaker);
    // Loading follows a fixed order: the event window with the given 7, streaming off, then the
    // capture and the output device. The unlisted kGone is sent as "none" and not as its id.
    EXPECT_EQ(calls, (std::vector<std::string>{"1:7", "4:0", "12:none", "11:" + GuidToText(kSpeaker)}));
}

TEST(StreamingClientTest, StreamModesChannelModesAndDevices)
{
    std::vector<std::string> calls;
    auto control = std::make_unique<ScriptedControl>(calls);
    // The reference is taken before the move and stays valid, because moving the unique_ptr hands
    // over ownership and leaves the object where it is. It must not be used after the client is
    // gone.
    ScriptedControl& scripted = *control;
    CAudioStreamingClient client(std::move(control), 7, std::nullopt, std::nullopt);
    calls.clear();

    client.UpdateStreamTarget("192.168.1.40", 5004, false);
    client.UpdateStreamTarget("192.168.1.40", 5004, false);
    client.UpdateStreamTarget("192.168.1.40", 5004, true);
    // Three updates give two calls: the second repeats the same target and is skipped, the third
    // repeats it with force and is sent.
    EXPECT_EQ(calls, (std::vector<std::string>{"13:192.168.1.40:5004", "13:192.168.1.40:5004"}));

    // Mode: ((flag differs from stopped, or force) + 1) | (4 with flag).
    struct Case {
        bool force, flag;
        int mode;
    };
    // Being stopped counts as true in this formula. A clear flag differs from it, which gives 1 +
    // 1 = 2; a set flag equals it, which gives 0 + 1 = 1, and with the 4 added 5.
    for (const Case c : {Case{false, false, 2}, Case{false, true, 5}, Case{true, false, 2}, Case{false, false, 2}}) {
        // The mode depends on whether the client was streaming before, so each round has to start
        // from the stopped state.
        client.SetStreamMode(false, false, false); // stopped
        calls.clear();
        client.SetStreamMode(true, c.force, c.flag);
        // Only the last call is compared, since the stream source may be sent ahead of the mode.
        EXPECT_EQ(calls.back(), "4:" + std::to_string(c.mode)) << c.force << c.flag;
    }
    calls.clear();
    client.SetStreamMode(true, false, false); // running, flag clear: the same source again
    // While running, the stopped state is false and so is the flag. They do not differ, which
    // gives 0 + 1 = 1.
    EXPECT_EQ(calls.back(), "4:1");

    // Channel modes: only changes go out; negative keeps; a test flag forces 1.
    calls.clear();
    client.SetChannelModes(2, 0);
    client.SetChannelModes(2, streaming::kKeepChannelMode);
    // Each call first reads the current modes ("16"). The first one changes 0,0 to 2,0 and is
    // sent; the second keeps both values, so nothing follows the read.
    EXPECT_EQ(calls, (std::vector<std::string>{"16", "15:2,0", "16"}));
    client.SetTestFlags(false, true);
    calls.clear();
    client.SetChannelModes(0, 0);
    // The pair 0,0 was asked for, but the test flag of the second channel turns its 0 into 1.
    EXPECT_EQ(calls, (std::vector<std::string>{"16", "15:0,1"}));
    EXPECT_EQ(scripted.modeB, 1);

    // New devices while streaming: stop, choose, stream again.
    calls.clear();
    client.ChooseDevices(kMic, std::nullopt);
    // The stop comes before the devices are changed. The source and the mode are then sent again,
    // and the mode is 2 because the client starts from the stopped state.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"4:0", "12:" + GuidToText(kMic), "11:none", "13:192.168.1.40:5004", "4:2"}));
}

TEST(StreamingClientTest, RecordingAndPlayback)
{
    std::vector<std::string> calls;
    CAudioStreamingClient client(std::make_unique<ScriptedControl>(calls), 7, std::nullopt, std::nullopt);
    // Blanks around the path and the extra slashes at its end are ignored, which is why the plain
    // folder on the next line counts as the same path.
    EXPECT_TRUE(client.SetRecordingPath("  " + testing::TempDir() + "//"));
    EXPECT_FALSE(client.SetRecordingPath(testing::TempDir())) << "unchanged";
    // A folder that does not exist is refused.
    EXPECT_FALSE(client.SetRecordingPath("/no/such/folder"));
    calls.clear();
    EXPECT_TRUE(client.StartRecording("PC7.wav", true));
    client.StopRecording(true);
    client.StopPlayback();
    // StopRecording hands over the file name given to StartRecording, so the client has to
    // remember it in between. The record setting must go out before the recording starts.
    // StopPlayback becomes the control call with 0, 1, 0.
    EXPECT_EQ(calls, (std::vector<std::string>{"23:2,1", "18", "19:1:PC7.wav", "22:010"}));
}

TEST(StreamingClientTest, StartStopStreamingSwitchesOnlyWhatChangedUnlessForced)
{
    std::vector<std::string> calls;
    CAudioStreamingClient client(std::make_unique<ScriptedControl>(calls), 7, std::nullopt, std::nullopt);
    client.UpdateStreamTarget("10.0.0.2", 5004, true);
    struct Step {
        bool start, force;
        int a, b;
        std::vector<std::string> expected;
    };
    // The steps build on each other, since each one starts from the state the last one left. A
    // channel mode of 0 without start means playback: step 3 changes from streaming with the flag
    // clear to the flag set, which gives 2 | 4 = 6. Both modes at 1 without start mean stop.
    const std::vector<Step> steps{
        {true, false, 1, 1, {"13:10.0.0.2:5004", "4:2"}},
        {true, false, 1, 1, {}},                           // already streaming
        {true, true, 1, 1, {"13:10.0.0.2:5004", "4:2"}},   // forced restart
        {false, false, 1, 0, {"13:10.0.0.2:5004", "4:6"}}, // a channel mode 0: playback
        {false, false, 0, 1, {}},                          // still playback
        {false, false, 1, 1, {"4:0"}},
        {false, false, 1, 1, {}},
        {false, true, 1, 1, {"4:0"}},
    };
    for (std::size_t n = 0; n < steps.size(); ++n) {
        // Clearing the log for each step lets an empty list mean that this step sent nothing.
        calls.clear();
        client.StartStopStreaming(steps[n].start, steps[n].force, steps[n].a, steps[n].b);
        EXPECT_EQ(calls, steps[n].expected) << "step " << n;
    }
    client.HandleEvent({streaming::ClientEventKind::Busy, 0, 1, ""}, 10);
    calls.clear();
    // Even force does not get past the busy state.
    client.StartStopStreaming(true, true, 1, 1);
    EXPECT_TRUE(calls.empty()) << "nothing is switched while the client is busy";
}

TEST(StreamingClientTest, TheStreamTargetIsThePortOfThePreTalkPositionsStream)
{
    const std::array<std::uint32_t, streaming::kStreamCount> ports{5000, 5002, 5004, 5006, 5008, 5010};
    struct Case {
        int position;
        int index;
        int port;
    };
    // Positions 8 to 13 map to the streams 0 to 5, so position 10 is index 2 with port 5004. The
    // neighbours 7 and 14 and the value 255 give index -1 and port 0, and the port table is not
    // read for them.
    for (const Case& c :
         {Case{8, 0, 5000}, Case{13, 5, 5010}, Case{10, 2, 5004}, Case{7, -1, 0}, Case{14, -1, 0}, Case{255, -1, 0}}) {
        const streaming::StreamTarget target = streaming::MakeStreamTarget(c.position, ports, "10.0.0.2");
        EXPECT_EQ(target.index, c.index) << c.position;
        EXPECT_EQ(target.port, c.port) << c.position;
    }

    std::vector<std::string> calls;
    CAudioStreamingClient client(std::make_unique<ScriptedControl>(calls), 7, std::nullopt, std::nullopt);
    calls.clear();
    EXPECT_TRUE(client.UpdateStreamTarget("10.0.0.2", 5004, false));
    EXPECT_FALSE(client.UpdateStreamTarget("10.0.0.2", 5004, false));
    // The result tells whether the target changed, not whether it was sent: the forced repeat
    // returns false but still appears in the log.
    EXPECT_FALSE(client.UpdateStreamTarget("10.0.0.2", 5004, true));
    EXPECT_TRUE(client.UpdateStreamTarget("10.0.0.2", 5006, false));
    EXPECT_EQ(calls, (std::vector<std::string>{"13:10.0.0.2:5004", "13:10.0.0.2:5004", "13:10.0.0.2:5006"}));
}

TEST(StreamingClientTest, EventsKeepBusyTimeAndChannelValuesAndAnAlarmStopsStreaming)
{
    using streaming::ClientEventKind;
    std::vector<std::string> calls;
    CAudioStreamingClient client(std::make_unique<ScriptedControl>(calls), 7, std::nullopt, std::nullopt);
    // Before any event both channels hold the value 0 and count as ended.
    EXPECT_TRUE(client.ChannelEnded(0));
    EXPECT_TRUE(client.ChannelEnded(1));
    // The client has to be streaming first, or the alarm would have nothing to switch off.
    client.SetStreamMode(true, false, false);
    calls.clear();

    auto outcome = client.HandleEvent({ClientEventKind::Alarm, 3, 0, "no packets"}, 100);
    EXPECT_EQ(outcome.logText, "Streaming Alarm 3: no packets");
    EXPECT_EQ(calls, (std::vector<std::string>{"4:0"})) << "an alarm switches streaming off";
    EXPECT_EQ(client.HandleEvent({ClientEventKind::Internal, 1, 0, "buffer"}, 100).logText,
              "Streaming internal 1: buffer");

    EXPECT_TRUE(client.HandleEvent({ClientEventKind::Busy, 0, 1, ""}, 0).logText.empty());
    EXPECT_TRUE(client.IsBusyReported());
    EXPECT_NE(client.BusySince(), 0u) << "busy from tick 0 still reads as busy";
    // The value 0 ends the busy state and sets the start time back to 0, which is why a start at
    // tick 0 must be stored as something else.
    client.HandleEvent({ClientEventKind::Busy, 0, 0, ""}, 500);
    EXPECT_EQ(client.BusySince(), 0u);

    EXPECT_TRUE(client.HandleEvent({ClientEventKind::Channel, 1, 42, ""}, 0).channelsChanged);
    EXPECT_EQ(client.ChannelValue(1), 42);
    EXPECT_FALSE(client.ChannelEnded(1));
    EXPECT_TRUE(client.ChannelEnded(0));
    EXPECT_FALSE(client.HandleEvent({ClientEventKind::Channel, 7, 9, ""}, 0).channelsChanged)
        << "a channel the window does not have is ignored";
    // The ignored event for channel 7 must not end up in one of the existing channels either.
    EXPECT_EQ(client.ChannelValue(0), 0);
}

TEST(StreamingClientTest, TheFirstActiveLineNamesTheRecordingAndFurtherOnesAreCounted)
{
    using streaming::RecordingLine;
    // The seventh entry lies just past the six lines that count, so its active state must not
    // change the result.
    std::vector<RecordingLine> lines(7);
    lines[1] = {true, "Studio - Guest", 17, "5550", true};
    lines[3] = {true, "Other", 3, "1234", false};
    lines[4] = {false, "Idle", 4, "999", false};
    lines[6] = {true, "Beyond line 5", 9, "1", false};
    const streaming::RecordingNameParts parts = streaming::RecordingNamePartsFromLines(lines, "PC7", true);
    // " - " separates the parts of a recording's name, so the one inside the caller's name is
    // reduced to "-". Otherwise reading the name back would find one part too many.
    EXPECT_EQ(parts.caller, "Studio-Guest - 17 - 5550");
    EXPECT_TRUE(parts.hd) << "the quality of the first active line";
    EXPECT_EQ(parts.furtherLines, 1) << "only lines 0..5 count";
    // The search starts after the time, because the text for time 0 depends on the time zone.
    // "(1+)" is the one further active line, and "2" follows from the true passed as last argument
    // above.
    EXPECT_EQ(streaming::MakeRecordingFileName(parts, 0, {}).find(" - Studio-Guest - 17 - 5550 (1+) - 2 - HD.wav") !=
                  std::string::npos,
              true);

    // Six default lines are inactive, so there is no caller, and the quality falls back to not HD.
    const auto none = streaming::RecordingNamePartsFromLines(std::vector<RecordingLine>(6), "PC7", false);
    EXPECT_TRUE(none.caller.empty());
    EXPECT_FALSE(none.hd);
}

TEST(StreamingClientTest, RecordingNamesAreSafeUniqueAndReadBackByTheRecordingsList)
{
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    when.tm_sec = 9;
    // -1 lets mktime work out daylight saving time itself; a fixed value could shift the hour in
    // some time zones.
    when.tm_isdst = -1;
    const std::time_t time = std::mktime(&when);
    streaming::RecordingNameParts parts{"PC7", streaming::RecordingCallerPart("Studio - Guest", 17, "5550"), 0, true,
                                        true};
    const std::string name = streaming::MakeRecordingFileName(parts, time, {});
    EXPECT_EQ(name, "PC7 - 2024-03-05 14-07-09 - Studio-Guest - 17 - 5550 - 2 - HD.wav");
    RecordingEntry row;
    // Parsing checks the writer against the reader: the parts have to come back from the same
    // separators that the name was built with.
    ASSERT_TRUE(ParseRecordingFileName(testing::TempDir(), name, 0, row));
    EXPECT_EQ(row.GetPart(recording_part::kCaller), "Studio-Guest");
    EXPECT_EQ(row.GetPart(recording_part::kNumber), "5550");
    EXPECT_EQ(row.GetPart(recording_part::kQuality), "HD");
    EXPECT_EQ(row.GetPart(recording_part::kChannels), "2");

    // A taken name moves the time on; characters no file name holds become "_".
    parts = {"A Very Long Computer Name", "a/b:c\nd\x1b", 2, false, false};
    int asked = 0;
    const std::string later =
        streaming::MakeRecordingFileName(parts, time, [&](const std::string&) { return ++asked < 3; });
    EXPECT_EQ(later, "A Very Long Comp - 2024-03-05 14-07-11 - a_b_c_d_ (2+) - 0 - SD.wav");
    // Never more than 10 moves.
    EXPECT_EQ(streaming::MakeRecordingFileName(parts, time, [](const std::string&) { return true; }),
              "A Very Long Comp - 2024-03-05 14-07-19 - a_b_c_d_ (2+) - 0 - SD.wav");
}

} // namespace
