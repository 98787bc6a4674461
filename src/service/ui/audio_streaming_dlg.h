#pragma once
// CAudioStreamingDlg: the "Audio Streaming" window (template 371) that hosts
// the streaming client control (control id 1670) of one unit and carries out
// the streaming, recording and playback calls of CAudioStreamingClient. No
// window of this program makes one; the unit's callers take their no-client
// paths. Whoever makes it hands in what makes the control.
#include "app/ui/b_dialog.h"
#include "registers/update_object.h"
#include "service/streaming_client.h"

#include <functional>
#include <memory>
#include <string>

class CKplBase;
class CProfileStorage;
class QLabel;

class CAudioStreamingDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 371;
    static constexpr int kControlId = 1670;
    // Makes the control; may throw (the control could not be made).
    using ControlFactory = std::function<std::unique_ptr<streaming::StreamingClientControl>()>;

    CAudioStreamingDlg(CKplBase& unit, ControlFactory factory, CProfileStorage* settings, QWidget* parent = nullptr);
    ~CAudioStreamingDlg() override;

    // Creates the window when needed and loads the control: true when the
    // control's version is above 1204. A failure goes to the unit's log
    // ("Loading of streaming client failed: <why>").
    bool Load();
    bool IsLoaded() const { return m_client && m_client->IsLoaded(); }
    // The client's calls; null before Load.
    streaming::CAudioStreamingClient* Client() const { return m_client.get(); }
    // Records into a name built from the parts in the recording folder: the file, or empty when not started.
    std::string StartRecording(const streaming::RecordingNameParts& parts, std::time_t time);
    // This PC's stream of the unit from its configuration (the stream index of
    // its PRE TALK, the port configured for it) and the unit's address (the
    // link's on a UDP link, else the information base's LAN address); the
    // control is told when forced or changed. True when the target changed;
    // false without a stream (nothing is sent then).
    bool UpdateStreamTarget(bool force);
    int StreamIndex() const { return m_streamIndex; }
    // Streaming on, off or kept for playback (see CAudioStreamingClient).
    void StartStopStreaming(bool start, bool force, int channelA, int channelB);
    // Stops the recording (by the program or not) with the control's flag.
    void StopRecording(bool flag, bool byProgram);
    // An event of the control: alarms and internal notices go to the unit log
    // (an alarm also switches streaming off); channel notices raise the channel
    // change flags; both recording and channel changes notify the unit's window.
    void OnClientEvent(const streaming::ClientEvent& event);
    // The window's change flags (recording started / stopped, channels).
    CUpdateObject& GetUpdateObject() { return m_update; }
    bool RecordingStoppedByProgram() const { return m_recordingStoppedByProgram; }
    QLabel& StateText() const { return *m_state; }

private:
    void ShowState();

    CKplBase& m_unit;
    ControlFactory m_factory;
    CProfileStorage* m_settings;
    QLabel* m_state;
    std::unique_ptr<streaming::CAudioStreamingClient> m_client;
    CUpdateObject m_update;
    int m_streamIndex = -1;
    bool m_recordingStoppedByProgram = false;
};
