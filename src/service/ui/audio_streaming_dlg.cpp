/*
 * Hosts the streaming client of one unit and turns its results into log entries, change flags and
 * notifications of the unit's window. Load comes first: until it has made a client that counts as
 * loaded, the recording and target calls return without doing anything. Recording and channel
 * changes follow one pattern: a flag is raised in m_update, then the unit's window is notified.
 */
#include "service/ui/audio_streaming_dlg.h"

#include "link/udp_interface.h"
#include "platform/format.h"
#include "platform/tick.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "service/streaming_settings.h"
#include "unit/kpl_base.h"
#include "unit/own_station.h"
#include "unit/qx4.h"
#include "unit/unit_log.h"

#include <QLabel>

#include <exception>

namespace {

constexpr int kProgramNotes = 2; // unit log category of the program's notes

} // namespace

CAudioStreamingDlg::CAudioStreamingDlg(CKplBase& unit, ControlFactory factory, CProfileStorage* settings,
                                       QWidget* parent)
    : CBDialog(kTemplateId, parent),
      m_unit(unit),
      m_factory(std::move(factory)),
      m_settings(settings),
      m_state(new QLabel(this))
{
    BindControl(kControlId, m_state);
}

CAudioStreamingDlg::~CAudioStreamingDlg() = default;

bool CAudioStreamingDlg::Load()
{
    if (!HasHandle() && !Create(kTemplateId, parentWidget()))
        return false;
    // A second call makes no new control, not even after a failure; the first client's state is
    // the answer.
    if (m_client)
        return m_client->IsLoaded();
    std::unique_ptr<streaming::StreamingClientControl> control;
    // An exception from the factory ends here as a log entry and leaves the control null. The
    // client below is made all the same, so Client() is not null after a failed load and
    // IsLoaded() has to be asked.
    try {
        if (m_factory)
            control = m_factory();
    } catch (const std::exception& error) {
        m_unit.GetLog().Write(platform::Format("%s of streaming client failed: %s", "Loading", error.what()),
                              kProgramNotes);
    } catch (...) {
        m_unit.GetLog().Write(platform::Format("%s of streaming client failed", "Loading"), kProgramNotes);
    }
    streaming::StreamingSettings settings;
    if (m_settings != nullptr)
        settings = streaming::LoadStreamingSettings(*m_settings);
    m_client =
        std::make_unique<streaming::CAudioStreamingClient>(std::move(control), static_cast<std::intptr_t>(winId()),
                                                           settings.captureDevice, settings.outputDevice);
    if (m_client->IsLoaded())
        m_client->SetRecordingPath(settings.recordingPath);
    ShowState();
    return m_client->IsLoaded();
}

std::string CAudioStreamingDlg::StartRecording(const streaming::RecordingNameParts& parts, std::time_t time)
{
    if (!IsLoaded())
        return {};
    const std::string& folder = m_client->RecordingPath();
    // The callback reports which names are taken. With the error code, exists does not throw for a
    // folder that can't be read but answers false, so the candidate counts as free.
    const std::string name = streaming::MakeRecordingFileName(parts, time, [&folder](const std::string& candidate) {
        std::error_code error;
        return std::filesystem::exists(std::filesystem::path(folder) / candidate, error);
    });
    const std::string file = folder.empty() ? name : (std::filesystem::path(folder) / name).string();
    // The stereo choice is read from the settings for each recording, so a change made since Load
    // counts, while the folder is the one the client holds.
    const bool stereo = m_settings != nullptr && streaming::LoadStreamingSettings(*m_settings).stereoRecording;
    if (!m_client->StartRecording(file, stereo))
        return {};
    m_recordingStoppedByProgram = false;
    m_update.SetFlag(kFlagRecordingStarted, true);
    m_unit.NotifyWindow();
    ShowState();
    return file;
}

bool CAudioStreamingDlg::UpdateStreamTarget(bool force)
{
    if (!IsLoaded())
        return false;
    const auto* qx4 = dynamic_cast<const CQx4*>(&m_unit);
    const CQx4ConfigBase* config = qx4 != nullptr ? qx4->GetQx4ConfigBase() : nullptr;
    if (config == nullptr) {
        // A unit of another type, or one without a configuration, has no stream; the old index
        // must not stay behind.
        m_streamIndex = -1;
        return false;
    }
    std::array<std::uint32_t, streaming::kStreamCount> ports{};
    for (std::size_t n = 0; n < ports.size(); ++n)
        ports[n] = config->audioStreamPorts[n].GetValue();
    // qx4 is not null from here on, as the configuration was reached through it. With neither a
    // UDP link nor an information base the address stays empty.
    std::string address;
    if (const auto* udp = dynamic_cast<const CUdpInterface*>(m_unit.GetLink()))
        address = udp->GetResolvedAddressText();
    else if (const CQx4InfoBase* info = qx4->GetQx4InfoBase())
        address = info->lanIpAddress[0].Format(false);
    const streaming::StreamTarget target =
        streaming::MakeStreamTarget(GetOwnPreTalkPosition(qx4->GetStationFacts(), false), ports, std::move(address));
    // Stored before the test, so that StreamIndex() also shows when the stream was lost.
    m_streamIndex = target.index;
    if (target.index < 0)
        return false;
    return m_client->UpdateStreamTarget(target.address, target.port, force);
}

void CAudioStreamingDlg::StartStopStreaming(bool start, bool force, int channelA, int channelB)
{
    if (m_client)
        m_client->StartStopStreaming(start, force, channelA, channelB);
}

void CAudioStreamingDlg::StopRecording(bool flag, bool byProgram)
{
    if (!IsLoaded())
        return;
    m_client->StopRecording(flag);
    // Set before the window is notified, so that whoever reacts to the flag can already read who
    // stopped the recording.
    m_recordingStoppedByProgram = byProgram;
    m_update.SetFlag(kFlagRecordingStopped, true);
    m_unit.NotifyWindow();
}

void CAudioStreamingDlg::OnClientEvent(const streaming::ClientEvent& event)
{
    if (!m_client)
        return;
    const streaming::ClientEventOutcome outcome = m_client->HandleEvent(event, platform::GetTickCount());
    if (!outcome.logText.empty())
        m_unit.GetLog().Write(outcome.logText, kProgramNotes);
    // Both channel flags go up whichever channel changed, with one notification for the two.
    if (outcome.channelsChanged) {
        m_update.SetFlag(kFlagStreamChannel0, true);
        m_update.SetFlag(kFlagStreamChannel1, true);
        m_unit.NotifyWindow();
    }
}

void CAudioStreamingDlg::ShowState()
{
    if (!IsLoaded()) {
        m_state->setText(QStringLiteral("No streaming client"));
        return;
    }
    // The thousands are the main version and the rest is padded to three digits: 1205 shows as
    // 1.205 and 2007 as 2.007.
    const int version = m_client->GetClientVersion();
    m_state->setText(
        QString::fromStdString(platform::Format("StreamingClient Version %d.%03d", version / 1000, version % 1000)));
}
