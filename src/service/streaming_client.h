#pragma once
// The PRE TALK streaming client: the control that receives the unit's PRE TALK
// audio on this PC, plays it, records it and plays recordings, reached through
// its dispatch calls (StreamingClientControl, one function a call, numbered as
// the control numbers them), and what the streaming window asks of it
// (CAudioStreamingClient). The control itself is outside the program; this
// program makes none, so every caller takes its no-client path. Tests drive the
// window's logic with a scripted control.
#include "util/guid_text.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace streaming {

struct SoundDevice {
    std::string name;
    std::optional<Guid> id;
};

class StreamingClientControl {
public:
    virtual ~StreamingClientControl() = default;
    virtual int SetEventWindow(std::intptr_t window) = 0;                          // 1
    virtual int SetStreamMode(int mode) = 0;                                       // 4
    virtual int OpenSettings() = 0;                                                // 6
    virtual int OutputDeviceCount() = 0;                                           // 7
    virtual int CaptureDeviceCount() = 0;                                          // 8
    virtual int OutputDevice(int index, SoundDevice& device) = 0;                  // 9
    virtual int CaptureDevice(int index, SoundDevice& device) = 0;                 // 10
    virtual int ChooseOutputDevice(const Guid* id) = 0;                            // 11 (null: the default)
    virtual int ChooseCaptureDevice(const Guid* id) = 0;                           // 12
    virtual int SetStreamSource(const std::string& address, int port) = 0;         // 13
    virtual int IsStreaming() = 0;                                                 // 14
    virtual int SetChannelModes(int a, int b) = 0;                                 // 15
    virtual int GetChannelModes(int& a, int& b) = 0;                               // 16
    virtual int Version() = 0;                                                     // 17
    virtual int StartRecording() = 0;                                              // 18: 0 on success
    virtual int StopRecording(bool flag, const std::string& file) = 0;             // 19
    virtual int IsRecording() = 0;                                                 // 20
    virtual int PlayFile(const std::string& file, int flag) = 0;                   // 21
    virtual int PlaybackControl(int a, int b, int c) = 0;                          // 22
    virtual int RecordSettings(int kind, int value, const std::uint8_t* data) = 0; // 23
    virtual int IsBusy() = 0;                                                      // 24
};

// Versions up to this one are too old: the client then counts as not loaded.
inline constexpr int kLastRefusedVersion = 1204;

// The channel modes: 0, 1 or 2; a negative value keeps the client's mode.
inline constexpr int kKeepChannelMode = -1;

// What the control reports to its event window: alarms and internal notices go
// to the unit log, busy notices tell since when it is busy, channel notices carry
// the value of channel 0 or 1 (the sub-kind).
enum class ClientEventKind { Alarm, Internal, Busy, Channel };
struct ClientEvent {
    ClientEventKind kind = ClientEventKind::Internal;
    int subKind = 0;
    int value = 0;
    std::string text;
};
// What the window does with an event besides what the client keeps.
struct ClientEventOutcome {
    std::string logText;          // for the unit log, empty: nothing to write
    bool channelsChanged = false; // the window raises its channel change flags
};

class CAudioStreamingClient {
public:
    // Takes the control (null: none) and loads it: loaded when its version is
    // above 1204; then it gets the event window and the sound devices.
    CAudioStreamingClient(std::unique_ptr<StreamingClientControl> control, std::intptr_t eventWindow,
                          std::optional<Guid> captureDevice, std::optional<Guid> outputDevice);
    ~CAudioStreamingClient();

    bool IsLoaded() const { return m_loaded; }
    // Disabled by the control's events, or not loaded.
    bool IsClientDisabled() const { return m_disabled || !m_loaded; }
    void SetDisabled(bool disabled) { m_disabled = disabled; }

    // 0, false or -1 while not loaded.
    int GetClientVersion();
    bool IsStreaming();
    bool IsRecording();
    bool IsClientBusy();

    // Tells the control where the unit streams from when forced or when it
    // changed: true when it changed.
    bool UpdateStreamTarget(const std::string& address, int port, bool force);
    // On: the stream source, then mode ((flag differs from stopped, or force) + 1)
    // | (4 when flag); off: mode 0.
    void SetStreamMode(bool on, bool force, bool flag);
    // Start: the client streams. Stop: streaming goes off, or the client keeps
    // running for playback when the first or second channel mode is 0. An
    // unchanged state is switched again only when forced; nothing is switched
    // while the client reports itself busy.
    void StartStopStreaming(bool start, bool force, int channelA, int channelB);
    // Each 0, 1 or 2; negative keeps the control's mode; a set test flag forces 1.
    // The control is called only when something changes.
    void SetChannelModes(int a, int b);
    void SetTestFlags(bool toUnit, bool onOutput);
    bool TestFlag(int n) const { return n == 0 ? m_testToUnit : m_testOnOutput; }
    // Chooses the devices (a device the control does not list is dropped):
    // streaming stops, the devices are chosen, and streaming starts again when
    // it ran and both choices succeeded.
    void ChooseDevices(std::optional<Guid> capture, std::optional<Guid> output);
    std::optional<Guid> CaptureDevice() const { return m_capture; }
    std::optional<Guid> OutputDevice() const { return m_output; }
    // The control's devices, for the settings page.
    std::vector<SoundDevice> CaptureDevices();
    std::vector<SoundDevice> OutputDevices();
    void OpenSettings();

    // Stores the folder, trimmed and without trailing separators, when it
    // exists: true when it changed.
    bool SetRecordingPath(const std::string& folder);
    const std::string& RecordingPath() const { return m_recordingFolder; }
    // Starts streaming when needed, keeps channel a, sets b to 1, plays the
    // file (inside the recording folder when prefixed).
    void PlayFile(const std::string& name, int flag, bool prefixFolder);
    void StopPlayback();
    // Records into `file` (stereo or not): true when the control started.
    bool StartRecording(const std::string& file, bool stereo);
    void StopRecording(bool flag);
    const std::string& RecordingFile() const { return m_recordingFile; }

    // Keeps what the event reports; an alarm switches streaming off. `now` is the
    // tick count a busy notice keeps. A channel notice for another channel than
    // 0 or 1 is ignored.
    ClientEventOutcome HandleEvent(const ClientEvent& event, std::uint32_t now);
    int ChannelValue(int channel) const { return m_channelValue[channel == 0 ? 0 : 1]; }
    bool ChannelEnded(int channel) const { return m_channelEnded[channel == 0 ? 0 : 1]; }
    bool IsBusyReported() const { return m_busy; }
    // 0 when the control is not busy.
    std::uint32_t BusySince() const { return m_busySince; }

private:
    std::optional<Guid> Listed(const std::optional<Guid>& id, bool capture);

    std::unique_ptr<StreamingClientControl> m_control;
    bool m_loaded = false;
    bool m_disabled = false;
    bool m_stopped = true;
    bool m_playback = false; // running with the playback flag
    bool m_targetKnown = false;
    std::string m_address;
    int m_port = 0;
    std::optional<Guid> m_capture;
    std::optional<Guid> m_output;
    bool m_testToUnit = false;
    bool m_testOnOutput = false;
    std::string m_recordingFolder;
    std::string m_recordingFile;
    int m_channelValue[2] = {0, 0};
    bool m_channelEnded[2] = {true, true};
    std::uint32_t m_busySince = 0;
    bool m_busy = false;
};

// This PC's PRE TALK stream of the unit: the stream index, -1 when none.
struct StreamTarget {
    int index = -1;
    std::string address;
    int port = 0;
};
inline constexpr int kStreamCount = 6;
// The stream of this PC's PRE TALK position (8 + the stream index; any other
// position: none) with the port configured for it.
StreamTarget MakeStreamTarget(int preTalkPosition, const std::array<std::uint32_t, kStreamCount>& ports,
                              std::string address);

// The parts of a recording's name that come from the unit's lines.
struct RecordingNameParts {
    std::string computer; // cut to 16 characters
    std::string caller;   // "<display name> - <caller id> - <number>" of the first active line
    int furtherLines = 0; // further active lines: " (n+)"
    bool stereo = false;
    bool hd = false;
};
// "<computer> - <time> - <caller> - <mode>.wav" with the mode "2 - HD", "0 - HD",
// "2 - SD" or "0 - SD"; every character no file name may hold becomes "_". When
// `exists` says the name is taken, the time moves on by a second (at most 10 times).
std::string MakeRecordingFileName(const RecordingNameParts& parts, std::time_t time,
                                  const std::function<bool(const std::string&)>& exists);
// The caller part of the name: " - " inside the display name becomes "-".
std::string RecordingCallerPart(std::string displayName, int callerId, const std::string& number);

// What a recording's name takes from one of the unit's lines.
struct RecordingLine {
    bool activeForThisPc = false;
    std::string displayName; // of the line's caller record
    int callerId = 0;
    std::string number;
    bool hd = false;
};
// Walks lines 0..5 (further entries are ignored): the first line active for
// this PC gives the caller part and the quality, the further active ones are
// counted.
RecordingNameParts RecordingNamePartsFromLines(const std::vector<RecordingLine>& lines, std::string computer,
                                               bool stereo);

} // namespace streaming
