/*
 * Drives an audio streaming control: where the stream comes from, when it runs, which sound
 * devices it uses, and playing and recording files. The constructor accepts or refuses the control
 * once, and the methods that call it do nothing when it was refused. Stream switching passes
 * through SetStreamMode, which keeps m_stopped in step, while HandleEvent turns the control's
 * events into state such as m_busy, which StartStopStreaming obeys. The free functions at the end
 * work without a control and build stream targets and recording names.
 */
#include "service/streaming_client.h"

#include "platform/trim.h"

#include <array>
#include <string_view>
#include <system_error>

namespace streaming {

namespace {

// A caller's name from the unit may hold a path's separators and control
// characters: none of them goes into a recording's name.
bool IsForbiddenInFileName(char c)
{
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
}

std::string TimeText(std::time_t time)
{
    // localtime_r fills this local structure instead of the shared one that localtime returns.
    std::tm local{};
    localtime_r(&time, &local);
    std::array<char, 32> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%d %H-%M-%S", &local);
    return {text.data(), length};
}

} // namespace

CAudioStreamingClient::CAudioStreamingClient(std::unique_ptr<StreamingClientControl> control, std::intptr_t eventWindow,
                                             std::optional<Guid> captureDevice, std::optional<Guid> outputDevice)
    : m_control(std::move(control))
{
    // A control at or below the refused version is kept but not used: m_loaded stays false, and
    // GetClientVersion answers 0 just as it does without a control.
    if (!m_control || m_control->Version() <= kLastRefusedVersion)
        return;
    // Must be set before ChooseDevices, which returns at once while the client is not loaded.
    m_loaded = true;
    m_control->SetEventWindow(eventWindow);
    ChooseDevices(captureDevice, outputDevice);
}

// The control is a member and is destroyed after this body, so it can still take the call that
// ends the stream.
CAudioStreamingClient::~CAudioStreamingClient()
{
    // Closing the client: not loaded any more, streaming off.
    if (m_loaded)
        m_control->SetStreamMode(0);
    m_loaded = false;
}

int CAudioStreamingClient::GetClientVersion()
{
    return m_loaded ? m_control->Version() : 0;
}

// Asks the control for its actual state; m_stopped only records what was last requested.
bool CAudioStreamingClient::IsStreaming()
{
    return m_loaded && m_control->IsStreaming() != 0;
}

bool CAudioStreamingClient::IsRecording()
{
    return m_loaded && m_control->IsRecording() != 0;
}

bool CAudioStreamingClient::IsClientBusy()
{
    return m_loaded && m_control->IsBusy() != 0;
}

// Returns whether the target differs from the one known, not whether it was sent: a forced call
// with the same address and port sends it and returns false. The first call counts as changed
// whatever the values. While not loaded, nothing is stored.
bool CAudioStreamingClient::UpdateStreamTarget(const std::string& address, int port, bool force)
{
    if (!m_loaded)
        return false;
    const bool changed = !m_targetKnown || address != m_address || port != m_port;
    m_address = address;
    m_port = port;
    if (force || changed) {
        m_control->SetStreamSource(m_address, m_port);
        m_targetKnown = true;
    }
    return changed;
}

void CAudioStreamingClient::SetStreamMode(bool on, bool force, bool flag)
{
    if (!m_loaded)
        return;
    if (!on) {
        m_control->SetStreamMode(0);
        m_stopped = true;
        return;
    }
    // The source is given again at each switch-on, before the mode, from the values
    // UpdateStreamTarget stored last.
    m_control->SetStreamSource(m_address, m_port);
    // The low part is 1 or 2 and the flag adds 4. From a stopped stream, flag false gives 2 and
    // flag true gives 5, or 6 when forced. A running stream with flag false and no force gives 1.
    // m_stopped is read here, so it may be cleared only after the mode is formed.
    const int mode = ((flag != m_stopped || force) ? 1 : 0) + 1;
    m_control->SetStreamMode(mode | (flag ? 4 : 0));
    m_stopped = false;
}

// A request that arrives while the control is busy is dropped, not queued, and force does not
// change that.
void CAudioStreamingClient::StartStopStreaming(bool start, bool force, int channelA, int channelB)
{
    if (!m_loaded || m_busy)
        return;
    // A stop request keeps the stream on for playback when either channel is 0. With start false
    // and channels 0 and 3 the stream runs in playback mode; with 2 and 3 it is switched off.
    const bool playback = !start && (channelA == 0 || channelB == 0);
    const bool on = start || playback;
    // While on, the kind of stream must match too, so changing from normal to playback is not
    // skipped. While off, only m_stopped counts.
    const bool unchanged = on ? (!m_stopped && m_playback == playback) : m_stopped;
    if (unchanged && !force)
        return;
    SetStreamMode(on, force, playback);
    m_playback = on && playback;
}

void CAudioStreamingClient::SetChannelModes(int a, int b)
{
    if (!m_loaded)
        return;
    int currentA = 0;
    int currentB = 0;
    // The control takes both modes in one call, so the current pair is needed to leave one channel
    // as it is.
    m_control->GetChannelModes(currentA, currentB);
    // A set test flag forces mode 1 whatever is wanted. Otherwise 0 to 2 are taken, and a negative
    // value or one above 2 keeps the current mode. With current modes 2 and 0 and no test, wanting
    // -1 and 1 gives 2 and 1.
    const auto pick = [](int wanted, int current, bool test) {
        if (test)
            return 1;
        if (wanted < 0)
            return current;
        return wanted > 2 ? current : wanted;
    };
    const int newA = pick(a, currentA, m_testToUnit);
    const int newB = pick(b, currentB, m_testOnOutput);
    if (newA != currentA || newB != currentB)
        m_control->SetChannelModes(newA, newB);
}

void CAudioStreamingClient::SetTestFlags(bool toUnit, bool onOutput)
{
    m_testToUnit = toUnit;
    m_testOnOutput = onOutput;
    if (!m_loaded)
        return;
    int a = 0;
    int b = 0;
    m_control->GetChannelModes(a, b);
}

// Asks for at most 256 devices and leaves out those the control gives no data for. A position in
// the list can therefore differ from the control's own number; choose a device by its id.
std::vector<SoundDevice> CAudioStreamingClient::CaptureDevices()
{
    std::vector<SoundDevice> devices;
    if (!m_loaded)
        return devices;
    const int count = m_control->CaptureDeviceCount();
    for (int n = 0; n < count && n < 256; ++n) {
        SoundDevice device;
        if (m_control->CaptureDevice(n, device) != 0)
            devices.push_back(std::move(device));
    }
    return devices;
}

std::vector<SoundDevice> CAudioStreamingClient::OutputDevices()
{
    std::vector<SoundDevice> devices;
    if (!m_loaded)
        return devices;
    const int count = m_control->OutputDeviceCount();
    for (int n = 0; n < count && n < 256; ++n) {
        SoundDevice device;
        if (m_control->OutputDevice(n, device) != 0)
            devices.push_back(std::move(device));
    }
    return devices;
}

void CAudioStreamingClient::OpenSettings()
{
    if (m_loaded)
        m_control->OpenSettings();
}

// Passes an id on only while the control still lists that device. One that has been unplugged
// becomes nullopt, the same as no choice.
std::optional<Guid> CAudioStreamingClient::Listed(const std::optional<Guid>& id, bool capture)
{
    if (!id)
        return std::nullopt;
    for (const SoundDevice& device : capture ? CaptureDevices() : OutputDevices()) {
        if (device.id == id)
            return id;
    }
    return std::nullopt;
}

void CAudioStreamingClient::ChooseDevices(std::optional<Guid> capture, std::optional<Guid> output)
{
    if (!m_loaded)
        return;
    m_capture = Listed(capture, true);
    m_output = Listed(output, false);
    // Must be read before the stream is switched off on the next line, or a running stream would
    // not be resumed.
    const bool streaming = IsStreaming();
    SetStreamMode(false, false, false);
    // A device that is not set goes to the control as nullptr. If the capture device is refused,
    // the output device is not tried, and after either refusal the stream stays off.
    const bool chosen = m_control->ChooseCaptureDevice(m_capture ? &*m_capture : nullptr) != 0 &&
                        m_control->ChooseOutputDevice(m_output ? &*m_output : nullptr) != 0;
    // The control settles on its new devices before streaming again; it is told
    // at once here, since it takes its calls in order.
    if (streaming && chosen)
        SetStreamMode(true, true, false);
}

// True only when a new folder was taken; false covers both an unusable folder and the one already
// set. Trailing separators go before the comparison, so "/rec/" after "/rec" is no change.
bool CAudioStreamingClient::SetRecordingPath(const std::string& folder)
{
    std::string trimmed(TrimBlanks(folder));
    // The size check keeps a lone "/" from being emptied.
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.pop_back();
    std::error_code error;
    if (trimmed.empty() || !std::filesystem::is_directory(trimmed, error) || trimmed == m_recordingFolder)
        return false;
    m_recordingFolder = trimmed;
    return true;
}

void CAudioStreamingClient::PlayFile(const std::string& name, int flag, bool prefixFolder)
{
    if (!m_loaded)
        return;
    // The stream is switched on first if needed, then the second channel is set to mode 1 while
    // the first keeps its own.
    if (!IsStreaming())
        SetStreamMode(true, false, false);
    SetChannelModes(kKeepChannelMode, 1);
    // An absolute name replaces the folder when the two paths are joined.
    const std::string file =
        prefixFolder && !m_recordingFolder.empty() ? (std::filesystem::path(m_recordingFolder) / name).string() : name;
    m_control->PlayFile(file, flag);
}

void CAudioStreamingClient::StopPlayback()
{
    if (m_loaded)
        m_control->PlaybackControl(0, 1, 0);
}

// The file name is only remembered here; the control gets it in StopRecording, so a second call
// before that replaces the name. The settings go out before the start, and the control's start
// reports success as 0.
bool CAudioStreamingClient::StartRecording(const std::string& file, bool stereo)
{
    if (!m_loaded)
        return false;
    m_recordingFile = file;
    m_control->RecordSettings(2, stereo ? 1 : 0, nullptr);
    return m_control->StartRecording() == 0;
}

void CAudioStreamingClient::StopRecording(bool flag)
{
    if (m_loaded)
        m_control->StopRecording(flag, m_recordingFile);
}

// An alarm is logged and stops the stream, an internal event is only logged, and neither busy nor
// channel events give a log text.
ClientEventOutcome CAudioStreamingClient::HandleEvent(const ClientEvent& event, std::uint32_t now)
{
    ClientEventOutcome outcome;
    switch (event.kind) {
    case ClientEventKind::Alarm:
        outcome.logText = "Streaming Alarm " + std::to_string(event.subKind) + ": " + event.text;
        SetStreamMode(false, false, false);
        break;
    case ClientEventKind::Internal:
        outcome.logText = "Streaming internal " + std::to_string(event.subKind) + ": " + event.text;
        break;
    case ClientEventKind::Busy:
        m_busy = event.value != 0;
        // 0 stands for "not busy", so a busy start at tick 0 is kept as 1.
        m_busySince = m_busy ? (now == 0 ? 1 : now) : 0;
        break;
    case ClientEventKind::Channel:
        // The number indexes two-element state, so any other channel is ignored before the arrays
        // are touched.
        if (event.subKind != 0 && event.subKind != 1)
            break;
        m_channelValue[event.subKind] = event.value;
        m_channelEnded[event.subKind] = event.value == 0;
        outcome.channelsChanged = true;
        break;
    }
    return outcome;
}

// Position 8 is the first stream and uses ports[0]. A position outside the streams, such as 7,
// returns the default target without address or port.
StreamTarget MakeStreamTarget(int preTalkPosition, const std::array<std::uint32_t, kStreamCount>& ports,
                              std::string address)
{
    constexpr int kFirstStreamPosition = 8;
    StreamTarget target;
    const int index = preTalkPosition - kFirstStreamPosition;
    if (index < 0 || index >= kStreamCount)
        return target;
    target.index = index;
    target.address = std::move(address);
    target.port = static_cast<int>(ports[static_cast<std::size_t>(index)]);
    return target;
}

// " - " separates the fields of a recording's name, so it may not remain inside the display name:
// "Ann - Sales" becomes "Ann-Sales".
std::string RecordingCallerPart(std::string displayName, int callerId, const std::string& number)
{
    for (std::size_t at = displayName.find(" - "); at != std::string::npos; at = displayName.find(" - ", at))
        displayName.replace(at, 3, "-");
    return displayName + " - " + std::to_string(callerId) + " - " + number;
}

RecordingNameParts RecordingNamePartsFromLines(const std::vector<RecordingLine>& lines, std::string computer,
                                               bool stereo)
{
    constexpr std::size_t kLineCount = 6;
    RecordingNameParts parts;
    parts.computer = std::move(computer);
    parts.stereo = stereo;
    bool first = true;
    for (std::size_t n = 0; n < lines.size() && n < kLineCount; ++n) {
        const RecordingLine& line = lines[n];
        if (!line.activeForThisPc)
            continue;
        if (first) {
            parts.caller = RecordingCallerPart(line.displayName, line.callerId, line.number);
            parts.hd = line.hd;
            first = false;
        } else {
            ++parts.furtherLines;
        }
    }
    return parts;
}

std::string MakeRecordingFileName(const RecordingNameParts& parts, std::time_t time,
                                  const std::function<bool(const std::string&)>& exists)
{
    std::string caller = parts.caller;
    if (parts.furtherLines > 0)
        caller += " (" + std::to_string(parts.furtherLines) + "+)";
    const std::string mode = std::string(parts.stereo ? "2" : "0") + (parts.hd ? " - HD" : " - SD");
    const std::string computer = parts.computer.substr(0, 16);
    std::string name;
    // Each further attempt moves the time on by one second: if the name with 10-00-00 is taken,
    // 10-00-01 is tried next. Without an exists function the first name is used.
    for (int attempt = 0; attempt <= 10; ++attempt) {
        name = computer + " - " + TimeText(time + attempt) + " - " + caller + " - " + mode + ".wav";
        // Cleaning the joined name covers the computer and the caller alike, and it comes before
        // exists is asked, so the check sees the name that is returned.
        for (char& c : name) {
            if (IsForbiddenInFileName(c))
                c = '_';
        }
        if (!exists || !exists(name))
            break;
    }
    return name;
}

} // namespace streaming
