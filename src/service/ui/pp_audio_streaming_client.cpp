/*
 * Edits the streaming settings through a working copy, m_values, which is loaded in the
 * constructor, shown by OnInitDialog, read back from the controls by TakeValues and written to the
 * store only by OnApply. The device lists are rebuilt from the client on each activation and each
 * test change, with the selection restored from m_values, so a choice has to be read before the
 * lists are refilled. The applied device pair records what the client was last told, and
 * ChooseDevices runs only when m_values differs from it.
 */
#include "service/ui/pp_audio_streaming_client.h"

#include "app/profile_storage.h"
#include "platform/format.h"
#include "service/streaming_client.h"

#include <QComboBox>
#include <QFileDialog>

#include <vector>

namespace {

constexpr const char* kUnitName = "ROVAN QX4";

// The devices of a list as its items: the name, with the device's index as item data.
void Fill(QComboBox& list, const std::vector<streaming::SoundDevice>& devices, const std::optional<Guid>& chosen)
{
    list.clear();
    for (std::size_t n = 0; n < devices.size(); ++n) {
        list.addItem(QString::fromStdString(devices[n].name), static_cast<int>(n));
        // An empty choice equals no device id, so nothing is selected here in that case.
        if (devices[n].id == chosen)
            list.setCurrentIndex(static_cast<int>(n));
    }
}

std::optional<Guid> Chosen(const QComboBox& list, const std::vector<streaming::SoundDevice>& devices)
{
    const int at = list.currentIndex();
    // Fill adds the items in the order of the devices, so the row is also the index into the
    // vector. Qt reports -1 when no row is current, and a list that has shrunk since the fill can
    // leave the row past its end.
    if (at < 0 || at >= static_cast<int>(devices.size()))
        return std::nullopt;
    return devices[static_cast<std::size_t>(at)].id;
}

} // namespace

// A client that is not loaded is kept as null, so the other methods need to test only the pointer.
CppAudioStreamingClient::CppAudioStreamingClient(CProfileStorage* settings, streaming::CAudioStreamingClient* client,
                                                 QWidget* parent)
    : CTemplatePropertyPage(kTemplateId, parent),
      m_settings(settings),
      m_client(client != nullptr && client->IsLoaded() ? client : nullptr)
{
    if (m_settings != nullptr)
        m_values = streaming::LoadStreamingSettings(*m_settings);
    if (m_client != nullptr)
        m_client->OpenSettings();
    // The devices just read count as applied.
    m_appliedCapture = m_values.captureDevice;
    m_appliedOutput = m_values.outputDevice;
}

bool CppAudioStreamingClient::IsReadOnly() const
{
    return m_settings != nullptr && m_settings->mode == 1 && !m_settings->IsAdministrator();
}

QComboBox* CppAudioStreamingClient::List(int id) const
{
    // Gives null when the control is missing or is no combo box; callers check for it.
    return dynamic_cast<QComboBox*>(GetDlgItem(id));
}

void CppAudioStreamingClient::OnInitDialog()
{
    SetText(kTestToUnitId, platform::Format("Stream test signal to %s", kUnitName));
    SetText(kRecordingPathId, m_values.recordingPath);
    SetChecked(kStereoId, m_values.stereoRecording);
    SetChecked(kAutoStartId, m_values.autoStartRecording);
    SetText(kEditorPathId, m_values.editorPath);
    if (IsReadOnly())
        setEnabled(false);
}

bool CppAudioStreamingClient::OnSetActive()
{
    const bool active = CTemplatePropertyPage::OnSetActive();
    FillDeviceLists();
    return active;
}

void CppAudioStreamingClient::FillDeviceLists()
{
    QComboBox* capture = List(kCaptureListId);
    QComboBox* output = List(kOutputListId);
    if (capture == nullptr || output == nullptr)
        return;
    // Clearing and adding items changes the current row, which can come back as a list command.
    // The flag makes OnCommand ignore it; otherwise a ticked test box would lead through
    // ApplyTestSignals into this method again.
    m_filling = true;
    capture->clear();
    output->clear();
    if (m_client != nullptr) {
        Fill(*capture, m_client->CaptureDevices(), m_values.captureDevice);
        Fill(*output, m_client->OutputDevices(), m_values.outputDevice);
    }
    m_filling = false;
}

void CppAudioStreamingClient::ReadDeviceChoice()
{
    // Without a client the lists are empty, and reading them would replace the loaded devices with
    // none. Returning early lets OnApply store them back unchanged.
    if (m_client == nullptr || !IsInitialised())
        return;
    if (QComboBox* capture = List(kCaptureListId))
        m_values.captureDevice = Chosen(*capture, m_client->CaptureDevices());
    if (QComboBox* output = List(kOutputListId))
        m_values.outputDevice = Chosen(*output, m_client->OutputDevices());
}

void CppAudioStreamingClient::TakeValues()
{
    if (!IsInitialised())
        return;
    m_values.recordingPath = Text(kRecordingPathId);
    m_values.stereoRecording = IsChecked(kStereoId);
    m_values.autoStartRecording = IsChecked(kAutoStartId);
    m_values.editorPath = Text(kEditorPathId);
    ReadDeviceChoice();
}

// Reads the choice first, because the refill clears the lists and selects again from m_values. The
// client is then switched to new devices before the test flags are set.
void CppAudioStreamingClient::ApplyTestSignals()
{
    ReadDeviceChoice();
    FillDeviceLists();
    if (m_client == nullptr)
        return; // nothing outside the page changes without a client
    // With A applied and B now chosen, the client is switched once and B becomes the applied
    // device; ticking the second test box then compares B with B and leaves the devices alone.
    if (m_values.captureDevice != m_appliedCapture || m_values.outputDevice != m_appliedOutput) {
        m_client->ChooseDevices(m_values.captureDevice, m_values.outputDevice);
        m_appliedCapture = m_values.captureDevice;
        m_appliedOutput = m_values.outputDevice;
    }
    m_client->SetTestFlags(IsChecked(kTestToUnitId), IsChecked(kTestOnOutputId));
    m_client->SetChannelModes(1, 1);
}

void CppAudioStreamingClient::ClearTestSignals()
{
    if (m_client == nullptr)
        return;
    m_client->SetTestFlags(false, false);
    m_client->SetChannelModes(streaming::kKeepChannelMode, streaming::kKeepChannelMode);
}

bool CppAudioStreamingClient::OnKillActive()
{
    // Kept in m_values now, since the next OnSetActive refills the lists from there.
    ReadDeviceChoice();
    if (IsInitialised()) {
        SetChecked(kTestToUnitId, false);
        SetChecked(kTestOnOutputId, false);
    }
    ClearTestSignals();
    return CTemplatePropertyPage::OnKillActive();
}

void CppAudioStreamingClient::OnCancel()
{
    ClearTestSignals();
}

void CppAudioStreamingClient::Browse(int buttonId)
{
    // Takes in what was typed but not yet applied, so the chooser starts from the path now in the
    // field.
    TakeValues();
    const bool folder = buttonId == kBrowseFolderId;
    const std::string start = folder ? m_values.recordingPath : m_values.editorPath;
    std::string chosen;
    if (m_choose) {
        chosen = m_choose(buttonId, start);
    } else if (folder) {
        chosen = QFileDialog::getExistingDirectory(this, QString(), QString::fromStdString(start)).toStdString();
    } else {
        // Any program that exists; "/usr/bin" is where the PC's programs are.
        chosen = QFileDialog::getOpenFileName(this, QString(), QStringLiteral("/usr/bin")).toStdString();
    }
    // A cancelled choice leaves the field as it was.
    if (chosen.empty())
        return;
    SetText(folder ? kRecordingPathId : kEditorPathId, chosen);
    TakeValues();
}

void CppAudioStreamingClient::OnCommand(int id, int /*notification*/)
{
    switch (id) {
    case kTestToUnitId:
    case kTestOnOutputId:
        ApplyTestSignals();
        return;
    case kCaptureListId:
    case kOutputListId:
        // With both test boxes clear, a new selection only stays in the list until OnApply,
        // OnKillActive or a test reads it.
        if (!m_filling && (IsChecked(kTestToUnitId) || IsChecked(kTestOnOutputId)))
            ApplyTestSignals();
        return;
    case kBrowseFolderId:
    case kBrowseEditorId:
        Browse(id);
        return;
    default:
        return;
    }
}

bool CppAudioStreamingClient::OnApply()
{
    // Without a store, or on a page whose controls were not set up, there is nothing to write, and
    // that counts as success.
    if (m_settings == nullptr || !IsInitialised())
        return true;
    TakeValues();
    streaming::StoreStreamingSettings(*m_settings, m_values);
    // Storing does not depend on the client. The devices are switched here only if no test has
    // already applied the same pair, and the test signals are ended before the switch.
    if (m_client != nullptr &&
        (m_values.captureDevice != m_appliedCapture || m_values.outputDevice != m_appliedOutput)) {
        ClearTestSignals();
        m_client->ChooseDevices(m_values.captureDevice, m_values.outputDevice);
        m_appliedCapture = m_values.captureDevice;
        m_appliedOutput = m_values.outputDevice;
    }
    return true;
}
