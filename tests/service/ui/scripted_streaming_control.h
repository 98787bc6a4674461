#pragma once
// A streaming client control for the window tests: two capture devices ("Line
// In" without an id, "Studio Mic"), one output device, a version to choose, and
// every call that changes something noted as "<dispatch id>:<arguments>".
#include "service/streaming_client.h"

#include <string>
#include <vector>

namespace testsupport {

inline const Guid kMic{0x11111111, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};

// A client with two capture devices and one output device that notes its calls.
struct NotingControl : streaming::StreamingClientControl {
    explicit NotingControl(std::vector<std::string>& log, int clientVersion = 1300) : calls(log), version(clientVersion)
    {
    }
    int Note(std::string call)
    {
        calls.push_back(std::move(call));
        return 1;
    }
    int SetEventWindow(std::intptr_t) override { return 1; }
    int SetStreamMode(int mode) override { return Note("4:" + std::to_string(mode)); }
    int OpenSettings() override { return Note("6"); }
    int OutputDeviceCount() override { return 1; }
    int CaptureDeviceCount() override { return 2; }
    int OutputDevice(int, streaming::SoundDevice& d) override
    {
        d = {"Speakers", std::nullopt};
        return 1;
    }
    int CaptureDevice(int n, streaming::SoundDevice& d) override
    {
        d = n == 0 ? streaming::SoundDevice{"Line In", std::nullopt} : streaming::SoundDevice{"Studio Mic", kMic};
        return 1;
    }
    int ChooseOutputDevice(const Guid*) override { return Note("11"); }
    int ChooseCaptureDevice(const Guid* id) override { return Note(id ? "12:mic" : "12:none"); }
    int SetStreamSource(const std::string& a, int p) override { return Note("13:" + a + ":" + std::to_string(p)); }
    int IsStreaming() override { return 0; }
    int SetChannelModes(int a, int b) override { return Note("15:" + std::to_string(a) + "," + std::to_string(b)); }
    int GetChannelModes(int& a, int& b) override
    {
        a = b = 0;
        return 1;
    }
    int Version() override { return version; }
    int StartRecording() override { return Note("18") - 1; }
    int StopRecording(bool, const std::string&) override { return 1; }
    int IsRecording() override { return 0; }
    int PlayFile(const std::string&, int) override { return 1; }
    int PlaybackControl(int, int, int) override { return 1; }
    int RecordSettings(int kind, int value, const std::uint8_t*) override
    {
        return Note("23:" + std::to_string(kind) + "," + std::to_string(value));
    }
    int IsBusy() override { return 0; }
    std::vector<std::string>& calls;
    int version;
};

} // namespace testsupport
