// deps: qx4_unit
// The hold signal's G.711 conversion: a 10-minute 16-bit mono 8 kHz WAV file
// read and compressed to A-law, and the A-law expanded and written back as a
// WAV file (in memory). Each run's bound is the audio's own length (real
// time, "bound_us"); "audio_s_per_s" tells how many seconds of audio one
// second of conversion handles.
#include <benchmark/benchmark.h>

#include "unit/g711.h"
#include "unit/hold_signal_wav.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kSeconds = 600;
constexpr std::size_t kSamples = kSeconds * kHoldSignalSampleRate;
constexpr double kRealTimeUs = kSeconds * 1e6;

std::vector<std::uint8_t> TenMinuteWav()
{
    std::vector<std::int16_t> pcm(kSamples);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(20000 * std::sin(static_cast<double>(i) * 0.05) + (i % 97) * 13);
    return BuildHoldSignalWav(pcm);
}

void WavToAlaw(const std::vector<std::uint8_t>& wav, std::vector<std::uint8_t>& alaw)
{
    const HoldSignalWav header = ReadHoldSignalWav(wav);
    const std::uint8_t* pcm = wav.data() + header.dataOffset;
    alaw.resize(header.sampleCount);
    for (std::size_t i = 0; i < alaw.size(); ++i)
        alaw[i] = LinearToAlaw(static_cast<std::int16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8)));
}

void BM_WavToAlawAndBack(benchmark::State& state)
{
    const std::vector<std::uint8_t> wav = TenMinuteWav();
    std::vector<std::uint8_t> alaw;
    std::vector<std::int16_t> linear(kSamples);
    for (auto _ : state) {
        WavToAlaw(wav, alaw);
        AlawDecodeBlock(alaw.data(), linear.data(), alaw.size());
        const std::vector<std::uint8_t> back = BuildHoldSignalWav(linear);
        benchmark::DoNotOptimize(back.data());
    }
    state.counters["bound_us"] = kRealTimeUs;
    state.counters["audio_s_per_s"] =
        benchmark::Counter(static_cast<double>(kSeconds), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WavToAlawAndBack)->Unit(benchmark::kMillisecond);

void BM_LinearToAlaw(benchmark::State& state)
{
    std::vector<std::int16_t> linear(kSamples);
    for (std::size_t i = 0; i < linear.size(); ++i)
        linear[i] = static_cast<std::int16_t>(i * 7919);
    std::vector<std::uint8_t> alaw(kSamples);
    for (auto _ : state) {
        AlawEncodeBlock(linear.data(), alaw.data(), linear.size());
        benchmark::DoNotOptimize(alaw.data());
    }
    state.counters["bound_us"] = kRealTimeUs;
}
BENCHMARK(BM_LinearToAlaw)->Unit(benchmark::kMillisecond);

void BM_AlawToLinear(benchmark::State& state)
{
    std::vector<std::uint8_t> alaw(kSamples);
    for (std::size_t i = 0; i < alaw.size(); ++i)
        alaw[i] = static_cast<std::uint8_t>(i * 31);
    std::vector<std::int16_t> linear(kSamples);
    for (auto _ : state) {
        AlawDecodeBlock(alaw.data(), linear.data(), alaw.size());
        benchmark::DoNotOptimize(linear.data());
    }
    state.counters["bound_us"] = kRealTimeUs;
}
BENCHMARK(BM_AlawToLinear)->Unit(benchmark::kMillisecond);

} // namespace
