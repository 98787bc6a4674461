#pragma once
// Plays PCM WAV recordings on the system's default audio output (Qt
// Multimedia), streaming the samples from the file. Without an output device,
// or for a file the output cannot play, Play fails at once with the reason.
#include "ui/operator/recording_player.h"

#include <QObject>

#include <memory>

class QAudioSink;
class QIODevice;
class QTimer;

class CAudioOutputPlayer : public QObject, public IRecordingPlayer {
public:
    explicit CAudioOutputPlayer(QObject* parent = nullptr);
    ~CAudioOutputPlayer() override;

    int Play(const std::filesystem::path& file, std::string& error) override;
    void Stop() override;
    void SetProgressListener(ProgressListener listener) override { m_listener = std::move(listener); }

private:
    void Report(bool ended);

    ProgressListener m_listener;
    std::unique_ptr<QIODevice> m_samples;
    std::unique_ptr<QAudioSink> m_sink;
    QTimer* m_progressTimer;
    int m_lengthMs = 0;
};
