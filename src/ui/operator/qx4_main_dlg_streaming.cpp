// The single-unit window's streaming window: made for a PC with audio lines,
// known to the unit as its streaming client, and the source of the side bar's
// recordings page. Without a client control it stays unloaded, and every
// step that needs a loaded client is skipped; the steps that need only the
// window (dynamic PRE TALK's HOLD step, timer 41) still run.
#include "app/profile_storage.h"
#include "platform/format.h"
#include "registers/audio_sources.h"
#include "registers/update_object.h"
#include "service/streaming_settings.h"
#include "ui/operator/line_dlg.h"
#include "ui/operator/qx4_main_dlg.h"
#include "ui/operator/recordings_dlg.h"
#include "ui/operator/side_bar_dlg.h"
#include "ui/operator/single_unit_streaming_rules.h"
#include "ui/operator/streaming_window_entry.h"
#include "unit/line_call_state.h"
#include "unit/qx4.h"
#include "unit/unit_log.h"

#include <new>

namespace {

constexpr int kFlagRecordingFolder = 57;
// The client's channels: both on, so that a stop is a stop and not playback.
constexpr int kChannelOn = 1;

void Log(CQx4& unit, const char* text)
{
    unit.GetLog().Write(text, CUnitLog::kUnitNotice);
}

} // namespace

StreamingWindowEntry::StreamingWindowEntry(CAudioStreamingDlg& window) : m_window(window) {}

CAudioStreamingDlg* StreamingWindowEntry::GetAudioStreamingClient()
{
    return &m_window;
}

StreamingRecordingPlayer::StreamingRecordingPlayer(CAudioStreamingDlg& window) : m_window(window) {}

// Only the file's name goes to the client, so a path such as rec/a.wav is played as a.wav. Success
// returns 0, which the interface allows as a length, because the client is not asked how long the
// file is. An absent or unloaded client gives -1 with a reason.
int StreamingRecordingPlayer::Play(const std::filesystem::path& file, std::string& error)
{
    streaming::CAudioStreamingClient* const client = m_window.Client();
    if (client == nullptr || !client->IsLoaded()) {
        error = "The streaming client is not loaded.";
        return -1;
    }
    client->PlayFile(file.filename().string(), 0, true);
    return 0;
}

void StreamingRecordingPlayer::Stop()
{
    if (streaming::CAudioStreamingClient* const client = m_window.Client())
        client->StopPlayback();
}

void StreamingRecordingPlayer::SetProgressListener(ProgressListener listener)
{
    m_listener = std::move(listener);
}

void CQX4MainDlg::SetStreamingControlFactory(CAudioStreamingDlg::ControlFactory factory)
{
    m_streamingControl = std::move(factory);
}

// True only when the window exists and its client is loaded, so callers can use
// m_streaming->Client() after it without a null check of their own.
bool CQX4MainDlg::IsStreamingLoaded() const
{
    return m_streaming && m_streaming->IsLoaded();
}

// The unit is dereferenced unchecked, so the caller must have made sure there is one. The entry
// and the player both keep a reference to the window, which is why it is made first.
void CQX4MainDlg::MakeStreamingWindow()
{
    CQx4* const unit = GetQx4();
    try {
        m_streaming = std::make_unique<CAudioStreamingDlg>(*unit, m_streamingControl, GetGuiServices().settings, this);
        m_streamingEntry = std::make_unique<StreamingWindowEntry>(*m_streaming);
        m_recordingPlayer = std::make_unique<StreamingRecordingPlayer>(*m_streaming);
    } catch (const std::bad_alloc&) {
        // Creation can fail after the window or the entry was made, so all three are dropped,
        // those that refer to the window first. With m_streaming null again, the next
        // UpdateStreaming makes another attempt.
        m_recordingPlayer.reset();
        m_streamingEntry.reset();
        m_streaming.reset();
        Log(*unit, "Streaming client creation out of memory!\n");
        return;
    }
    // Registered only once all three objects exist, so a failed creation leaves the unit no
    // observer that has been destroyed.
    unit->AddObserver(*m_streamingEntry);
}

// Undoes MakeStreamingWindow from the outside in: whoever points at the entry or the player lets
// go before these are destroyed, and the window they refer to goes last.
void CQX4MainDlg::ReleaseStreamingWindow()
{
    if (!m_streaming)
        return;
    if (CQx4* const unit = GetQx4(); unit != nullptr && m_streamingEntry)
        unit->RemoveObserver(*m_streamingEntry);
    // The page was handed the player as a raw pointer, so its source is cleared while the player
    // still exists.
    if (m_sideBar)
        m_sideBar->Recordings().SetSource({}, nullptr);
    m_recordingPlayer.reset();
    m_streamingEntry.reset();
    m_streaming.reset();
}

void CQX4MainDlg::TakeStreamingFlags()
{
    CQx4* const unit = GetQx4();
    if (!m_streaming || unit == nullptr)
        return;
    // The recording and channel changes the client reported become the unit's.
    for (const int flag : {kFlagRecordingStarted, kFlagRecordingStopped, kFlagStreamChannel0, kFlagStreamChannel1}) {
        if (!m_streaming->GetUpdateObject().IsFlagSet(flag))
            continue;
        // Cleared here as it is raised at the unit, so each report is passed on once.
        m_streaming->GetUpdateObject().SetFlag(flag, false);
        unit->GetUpdateObject().SetFlag(flag, true);
    }
}

// Safe to repeat: each pass compares what the unit's stations ask for with what exists and does
// the steps still due. Until the unit has its configuration nothing happens. A window once made is
// kept here even if the audio lines go away.
void CQX4MainDlg::UpdateStreaming()
{
    CQx4* const unit = GetQx4();
    if (unit == nullptr || unit->GetQx4ConfigBase() == nullptr)
        return;
    const SingleUnitStreamingWish wish = WishedStreaming(unit->GetStationFacts());
    CProfileStorage* const settings = GetGuiServices().settings;
    if (wish.hasAudioLines && !m_streaming)
        MakeStreamingWindow();
    if (wish.hasAudioLines && m_streaming) {
        if (!m_streaming->HasHandle()) {
            Log(*unit, "Initialise streaming client\n");
            m_streaming->Load(); // takes the recording folder from the settings
            if (!m_streaming->HasHandle())
                Log(*unit, "Streaming client creation failed!\n");
        }
        if (m_streaming->IsLoaded()) {
            // Runs on every pass with a loaded client, so a folder changed in the settings reaches
            // it without a reload; the unit's flag is raised only when the client returns true.
            if (settings != nullptr &&
                m_streaming->Client()->SetRecordingPath(streaming::RecordingFolder(*settings).string()))
                unit->GetUpdateObject().SetFlag(kFlagRecordingFolder, true);
            if (wish.mapped && m_streaming->UpdateStreamTarget(false))
                Log(*unit, "Set IP address & start streaming\n");
            m_streaming->StartStopStreaming(wish.mapped, false, kChannelOn, kChannelOn);
        }
    }
    // Read after the load attempt above, so a client loaded in this very pass already counts for
    // the side bar.
    const bool loaded = IsStreamingLoaded();
    if (m_sideBar) {
        sidebar::Availability available = m_sideBar->GetAvailability();
        available.recordings = wish.wanted && loaded;
        m_sideBar->SetAvailability(available);
        // An offered page reads the client's folder from the start.
        if (available.recordings && !m_sideBar->Recordings().HasSource())
            RefreshRecordings(false, true);
    }
    // Also catches the unit that no longer has audio lines, for which the block above was skipped.
    // Testing loaded first keeps the client access valid.
    if (!wish.wanted && loaded && m_streaming->Client()->IsStreaming()) {
        Log(*unit, "Stop streaming\n");
        m_streaming->StartStopStreaming(false, false, kChannelOn, kChannelOn);
    }
}

// A changed list only makes the page read again; a changed folder first gives it a new source. A
// loaded client's own folder wins over the settings, and with neither the source is an empty path.
void CQX4MainDlg::RefreshRecordings(bool listChanged, bool folderChanged)
{
    if (!m_streaming || !m_sideBar || (!listChanged && !folderChanged))
        return;
    CRecordingsDlg& page = m_sideBar->Recordings();
    if (folderChanged) {
        std::filesystem::path folder;
        if (IsStreamingLoaded())
            folder = m_streaming->Client()->RecordingPath();
        else if (const CProfileStorage* const settings = GetGuiServices().settings)
            folder = streaming::RecordingFolder(*settings);
        page.SetSource(folder, m_recordingPlayer.get());
    }
    page.Refresh();
}

// False means not now: UpdateDynamicPreTalk then returns with the channel still recorded and tries
// again at a later change. True means the lines were moved or there was nothing to move.
bool CQX4MainDlg::SetLinesOnPreTalkToHold()
{
    CQx4* const unit = GetQx4();
    if (!m_streaming || unit == nullptr)
        return false;
    if (m_streaming->Client() != nullptr && m_streaming->Client()->IsClientBusy())
        return false;
    // The stream of a lost channel is nobody's: its callers wait on HOLD. A
    // fixed PRE TALK source stays where it is.
    const int source = GetOwnPreTalkSource(unit->GetStationFacts());
    if (!IsDynamicPreTalkSource(source))
        return true;
    for (int line = 0; line < kLineCount; ++line) {
        if (unit->GetLines().GetLine(line).GetAudioTarget() == source)
            unit->SetLineAudioTarget(line, 0, unit->GetOwnStation(), false);
    }
    return true;
}

// Needs a unit. The index of -1 and the pending mark each keep CheckDynamicPreTalkStream from
// restarting again on the next timer tick; UpdateDynamicPreTalk clears the mark when it handles
// the lost channel.
void CQX4MainDlg::RestartStreaming()
{
    CQx4* const unit = GetQx4();
    unit->SetDynamicPreTalkIndex(-1);
    m_streamRestartPending = true;
    if (IsStreamingLoaded()) {
        m_streaming->UpdateStreamTarget(true);
        m_streaming->StartStopStreaming(true, true, kChannelOn, kChannelOn);
    }
}

void CQX4MainDlg::CheckDynamicPreTalkStream()
{
    CQx4* const unit = GetQx4();
    // The stream's position is known only to a loaded client: an unloaded one
    // plays nothing, and restarting it would only drop the recorded channel.
    if (unit == nullptr || !unit->IsConnectedAndSynchronised() || m_streamRestartPending ||
        unit->GetDynamicPreTalkIndex() < 0 || !IsStreamingLoaded())
        return;
    const StationFacts facts = unit->GetStationFacts();
    const int source = GetOwnPreTalkSource(facts);
    std::vector<bool> talking;
    for (int line = 0; line < kLineCount; ++line) {
        const CLineCallState& state = unit->GetLines().GetLine(line);
        // A free line does not count as talking, even if its audio target still names the source.
        talking.push_back(!state.IsLineFree() && state.GetAudioTarget() == source);
    }
    constexpr int kFirstStreamPosition = 8;
    // Stream index 2, for example, is checked as position 10 against the station's own PRE TALK
    // position.
    const PreTalkStreamCheck check = CheckPreTalkStream(kFirstStreamPosition + m_streaming->StreamIndex(),
                                                        GetOwnPreTalkPosition(facts, false), talking);
    for (const int line : check.linesToRefresh) {
        if (CLineDlg* const panel = Panel(line); panel != nullptr && panel->HasHandle())
            panel->Refresh();
    }
    if (check.restart)
        RestartStreaming();
}
