#pragma once
// CppAudioStreamingClient: the "PRETALK Streaming" page (template 373) of the
// Local Settings sheet. It edits this PC's streaming and recording settings
// (section "AudioStreaming"): the recording folder, stereo and automatic
// recording, the external audio editor, and the streaming client's sound
// devices. Given a loaded streaming client it also lists the client's devices
// and switches its test signals; without one (always, in this program) the
// device lists stay empty and the test boxes act on nothing. On a settings
// store shared by all users, a user who is no administrator sees it disabled.
#include "app/ui/template_property_page.h"
#include "service/streaming_settings.h"

#include <functional>
#include <optional>
#include <string>

class CProfileStorage;
class QComboBox;

namespace streaming {
class CAudioStreamingClient;
}

class CppAudioStreamingClient : public CTemplatePropertyPage {
public:
    static constexpr unsigned kTemplateId = 373;
    static constexpr int kCaptureListId = 1672;
    static constexpr int kOutputListId = 1674;
    static constexpr int kTestToUnitId = 1000;
    static constexpr int kTestOnOutputId = 1676;
    static constexpr int kRecordingPathId = 1698;
    static constexpr int kBrowseFolderId = 1003;
    static constexpr int kStereoId = 1814;
    static constexpr int kAutoStartId = 1789;
    static constexpr int kEditorPathId = 1699;
    static constexpr int kBrowseEditorId = 1004;

    // A folder (1003) or program (1004) chosen from a start path; empty: cancelled.
    using PathChooser = std::function<std::string(int buttonId, const std::string& start)>;

    // client: the unit's streaming client, not owned; null for none.
    CppAudioStreamingClient(CProfileStorage* settings, streaming::CAudioStreamingClient* client,
                            QWidget* parent = nullptr);
    void SetPathChooser(PathChooser chooser) { m_choose = std::move(chooser); }

    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnCancel() override;
    bool OnApply() override;

    const streaming::StreamingSettings& Values() const { return m_values; }
    bool IsReadOnly() const;

protected:
    void OnInitDialog() override;
    void OnCommand(int id, int notification) override;

private:
    void FillDeviceLists();
    void ReadDeviceChoice();
    void TakeValues();
    void ApplyTestSignals();
    void ClearTestSignals();
    void Browse(int buttonId);
    QComboBox* List(int id) const;

    CProfileStorage* m_settings;
    streaming::CAudioStreamingClient* m_client;
    PathChooser m_choose;
    streaming::StreamingSettings m_values;
    std::optional<Guid> m_appliedCapture;
    std::optional<Guid> m_appliedOutput;
    bool m_filling = false;
};
