// deps: qx4_link
// Framing and parsing throughput of the telegram frame: how fast the CRC runs
// alone, how fast telegrams are framed for writing (CRC included) and how fast
// a reader's chunks are framed back into telegrams.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "link/comm_interface.h"
#include "link/frame_parser.h"
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "util/crc16.h"

namespace {

// A device that takes every write and reads nothing.
class SinkLink : public CCommInterface {
public:
    SinkLink() { SetOpen(true); }
    ~SinkLink() override { SetOpen(false); }
    bool Open(std::string_view) override { return true; }
    bool Reopen() override { return true; }
    int Close() override { return 1; }
    int WriteBytes(const std::uint8_t* bytes, int count) override
    {
        benchmark::DoNotOptimize(bytes);
        return count;
    }
    int ReadBytes(std::uint8_t*, int) override { return 0; }
    int SuspendThreads(bool) override { return 0; }
    bool WaitForAnyByte(std::uint8_t&, int, int, const std::uint8_t*) override { return false; }
    bool ReadByteTimeout(std::uint8_t&, int) override { return false; }
    bool EditSettings(bool) override { return false; }
};

// A unit data telegram with `parameters` parameter bytes.
void FillUnitData(CKplTelegram& telegram, int parameters)
{
    std::vector<int> values(static_cast<std::size_t>(parameters));
    for (int i = 0; i < parameters; ++i)
        values[static_cast<std::size_t>(i)] = i * 7;
    FillIfeTelegram(telegram, values);
}

void BM_Crc16X25(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bytes.data());
        benchmark::DoNotOptimize(Crc16X25(bytes.data(), bytes.size()));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
// Bytes per call: a short header, a full telegram, a file transfer block.
BENCHMARK(BM_Crc16X25)->Arg(8)->Arg(264)->Arg(4096);

void BM_FrameTelegram(benchmark::State& state)
{
    SinkLink link;
    CKplTelegram telegram;
    FillUnitData(telegram, static_cast<int>(state.range(0)));
    for (auto _ : state)
        telegram.Transmit(link);
    state.SetBytesProcessed(state.iterations() * (telegram.GetLength() + 3));
}
BENCHMARK(BM_FrameTelegram)->Arg(0)->Arg(16)->Arg(255);

// A stream of framed telegrams of the given parameter count, 64 KB or more.
std::vector<std::uint8_t> FramedStream(int parameters)
{
    SinkLink link;
    std::vector<std::uint8_t> stream;
    CKplTelegram telegram;
    FillUnitData(telegram, parameters);
    telegram.Transmit(link);
    const std::uint8_t* frame = telegram.GetBlock();
    const int frameSize = telegram.GetLength() + 3;
    while (stream.size() < 64 * 1024)
        stream.insert(stream.end(), frame, frame + frameSize);
    return stream;
}

void BM_ParseFrames(benchmark::State& state)
{
    SinkLink link;
    const std::vector<std::uint8_t> stream = FramedStream(static_cast<int>(state.range(0)));
    const std::size_t chunk = static_cast<std::size_t>(state.range(1));
    COBNStyleTelegram receive(1024);
    FrameParseState parse;
    std::int64_t frames = 0;
    for (auto _ : state) {
        for (std::size_t offset = 0; offset < stream.size(); offset += chunk) {
            const std::size_t count = std::min(chunk, stream.size() - offset);
            FeedFrameBytes(stream.data() + offset, count, receive, parse, &link,
                           [&frames](COBNStyleTelegram&) { ++frames; });
        }
    }
    benchmark::DoNotOptimize(frames);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
// Parameter bytes per telegram, bytes per chunk read from the device.
BENCHMARK(BM_ParseFrames)->Args({16, 64})->Args({16, 4096})->Args({255, 4096});

} // namespace
