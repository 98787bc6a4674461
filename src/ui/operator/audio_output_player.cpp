#include "ui/operator/audio_output_player.h"

#include "util/wave_header.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kProgressPeriodMs = 100;

// The samples of a WAV file: the bytes of its "data" chunk, read as needed.
class WaveSampleDevice : public QIODevice {
public:
    WaveSampleDevice(const QString& path, qint64 offset, qint64 size) : m_file(path), m_offset(offset), m_size(size) {}
    bool open(OpenMode mode) override
    {
        if (!m_file.open(QIODevice::ReadOnly) || !m_file.seek(m_offset))
            return false;
        return QIODevice::open(mode);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool atEnd() const override { return pos() >= m_size; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 wanted = std::min(maxSize, m_size - pos());
        if (wanted <= 0)
            return 0;
        if (!m_file.seek(m_offset + pos()))
            return -1;
        return m_file.read(data, wanted);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile m_file;
    qint64 m_offset;
    qint64 m_size;
};

QAudioFormat::SampleFormat SampleFormatOf(int bits)
{
    switch (bits) {
    case 8:
        return QAudioFormat::UInt8;
    case 16:
        return QAudioFormat::Int16;
    case 32:
        return QAudioFormat::Int32;
    default:
        return QAudioFormat::Unknown;
    }
}

} // namespace

CAudioOutputPlayer::CAudioOutputPlayer(QObject* parent) : QObject(parent), m_progressTimer(new QTimer(this))
{
    m_progressTimer->setInterval(kProgressPeriodMs);
    connect(m_progressTimer, &QTimer::timeout, this, [this] {
        const bool ended = m_sink && m_samples && m_samples->atEnd() && m_sink->state() != QAudio::ActiveState;
        Report(ended);
    });
}

CAudioOutputPlayer::~CAudioOutputPlayer()
{
    m_listener = {};
    Stop();
}

int CAudioOutputPlayer::Play(const std::filesystem::path& file, std::string& error)
{
    Stop();
    WaveFormat format;
    std::uint32_t dataSize = 0;
    std::uint64_t dataOffset = 0;
    if (ReadWaveHeader(file.string(), format, dataSize, &dataOffset) != wave_code::kOk) {
        error = "The recording cannot be read: " + file.filename().string();
        return -1;
    }
    QAudioFormat audio;
    audio.setSampleRate(static_cast<int>(format.samplesPerSec));
    audio.setChannelCount(format.channels);
    audio.setSampleFormat(SampleFormatOf(format.bitsPerSample));
    if (format.formatTag != 1 || !audio.isValid() || format.blockAlign == 0) {
        error = "The recording is not a PCM wave file: " + file.filename().string();
        return -1;
    }
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) {
        error = "No audio output is available to play the recording.";
        return -1;
    }
    if (!output.isFormatSupported(audio)) {
        error = "The audio output cannot play this recording's format.";
        return -1;
    }
    auto samples = std::make_unique<WaveSampleDevice>(QString::fromStdString(file.string()),
                                                      static_cast<qint64>(dataOffset), dataSize);
    if (!samples->open(QIODevice::ReadOnly)) {
        error = "The recording cannot be opened: " + file.filename().string();
        return -1;
    }
    m_samples = std::move(samples);
    m_sink = std::make_unique<QAudioSink>(output, audio);
    m_sink->start(m_samples.get());
    if (m_sink->error() != QAudio::NoError) {
        Stop();
        error = "The audio output refused to play the recording.";
        return -1;
    }
    const std::uint64_t bytesPerSecond = std::uint64_t{format.blockAlign} * format.samplesPerSec;
    m_lengthMs = static_cast<int>(std::min<std::uint64_t>(dataSize * 1000ull / bytesPerSecond, INT32_MAX));
    m_progressTimer->start();
    return m_lengthMs;
}

void CAudioOutputPlayer::Stop()
{
    m_progressTimer->stop();
    if (m_sink)
        m_sink->stop();
    m_sink.reset();
    m_samples.reset();
}

void CAudioOutputPlayer::Report(bool ended)
{
    const int position =
        ended ? m_lengthMs
              : static_cast<int>(std::min<qint64>(m_sink ? m_sink->processedUSecs() / 1000 : 0, m_lengthMs));
    if (ended)
        Stop();
    if (m_listener)
        m_listener(position, ended);
}
