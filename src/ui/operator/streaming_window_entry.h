#pragma once
// The single-unit window's streaming window as the unit and the recordings
// page see it: the unit finds its streaming client among its observers, and
// the page plays its files through the client.
#include "ui/operator/recording_player.h"
#include "unit/unit_observer.h"

class CAudioStreamingDlg;

class StreamingWindowEntry : public UnitObserver {
public:
    explicit StreamingWindowEntry(CAudioStreamingDlg& window);
    CAudioStreamingDlg* GetAudioStreamingClient() override;

private:
    CAudioStreamingDlg& m_window;
};

// Plays a recording of the client's folder; the client reports no progress.
class StreamingRecordingPlayer : public IRecordingPlayer {
public:
    explicit StreamingRecordingPlayer(CAudioStreamingDlg& window);
    int Play(const std::filesystem::path& file, std::string& error) override;
    void Stop() override;
    void SetProgressListener(ProgressListener listener) override;

private:
    CAudioStreamingDlg& m_window;
    ProgressListener m_listener;
};
