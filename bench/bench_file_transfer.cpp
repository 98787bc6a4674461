// deps: qx4_unit qx4_unitsim
// Read and write throughput of a 1 MB unit file over a UDP link on loopback to
// the simulated unit's file server, next to the bound the transfer window
// allows: at most three parts of 498 bytes can be unacknowledged, so a
// transfer cannot beat 3 x 498 bytes per raw round trip. The raw round trip is
// a poll and its acknowledge on a plain socket to the same unit. The link's
// own window (two telegrams per acknowledge) lowers the reachable figure.
// The lossy runs have the simulated unit lose 1 % of the datagrams both ways
// (seeded, so every run loses the same ones); what they show is how far the
// protocol's repeat timers pull the figure down, and that every byte arrives.
#include "link/memory_transport.h"
#include "link/telegram.h"
#include "link/udp_interface.h"
#include "unit/file_transfer_protocol.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"

#include "raw_round_trip.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kFileSize = 1024 * 1024;

// Runs the protocol on the calling thread: sends on the link, drains its
// receive list and fires due timers.
class LinkHost : public FileTransferHost {
public:
    explicit LinkHost(CCommInterface& link) : m_link(link) {}
    CFileTransferProtocol protocol{*this};
    bool done = false;
    bool ok = false;
    std::vector<std::uint8_t> received; // the content of the last completed read

    void SendFileTransferTelegram(CBasicTelegram& telegram) override { m_link.Send(telegram); }
    void StartTransferTimer(int id, std::uint32_t ms) override
    {
        m_timers[id] = Clock::now() + std::chrono::milliseconds(ms);
    }
    void KillTransferTimer(int id) override { m_timers.erase(id); }
    bool AddTransferName(const std::string&) override { return true; }
    bool RemoveTransferName(const std::string&) override { return true; }
    void OnFileTransferComplete(int, const CFileTransfer& transfer) override
    {
        const auto data = transfer.GetData();
        received.assign(data.begin(), data.end());
        done = ok = true;
    }
    void OnFileTransferEnded(int, const CFileTransfer&, int) override { done = true; }

    bool Run()
    {
        done = ok = false;
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        while (!done && Clock::now() < deadline) {
            TelegramPtr received;
            bool any = false;
            while (m_link.GetReceivedTelegram(received)) {
                any = true;
                if (received->GetType() == kTelegramTypeFileTransfer)
                    protocol.OnFileTransferTelegram(*received);
            }
            const auto now = Clock::now();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
                if (it->second <= now) {
                    const int id = it->first;
                    m_timers.erase(it);
                    protocol.OnFileTransferTimer(id);
                    break;
                }
            }
            if (!any)
                std::this_thread::yield();
        }
        return ok;
    }

private:
    CCommInterface& m_link;
    std::map<int, Clock::time_point> m_timers;
};

void RunFileTransfer(benchmark::State& state, double lossRate)
{
    const bool write = state.range(0) != 0;
    unitsim::UnitOptions options;
    options.udpLossRate = lossRate;
    options.udpLossSeed = 2311;
    unitsim::SimulatedUnit unit(options);
    if (!unit.Start()) {
        state.SkipWithError("the simulated unit did not start");
        return;
    }
    unitsim::UnitFileServer files(unit);
    // The raw round trip is measured on a unit without loss: a lost poll would end it.
    unitsim::SimulatedUnit plainUnit;
    if (lossRate > 0 && !plainUnit.Start()) {
        state.SkipWithError("the simulated unit did not start");
        return;
    }
    const double rawRoundTrip = RawRoundTripSeconds(lossRate > 0 ? plainUnit.UdpPort() : unit.UdpPort(), 500);
    CUdpInterface link;
    link.SetParameters("", "127.0.0.1", unit.UdpPort());
    const auto upDeadline = Clock::now() + std::chrono::seconds(10);
    if (rawRoundTrip <= 0 || !link.Reopen()) {
        state.SkipWithError("the link did not come up");
        return;
    }
    while (link.GetLinkState() != 1 && Clock::now() < upDeadline)
        std::this_thread::yield();
    std::vector<std::uint8_t> content(kFileSize);
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<std::uint8_t>(i * 13 + (i >> 9));
    files.Store().Put("C:BENCH.DAT", content);

    LinkHost host(link);
    bool intact = true;
    const auto begin = Clock::now();
    for (auto _ : state) {
        const int started =
            write ? host.protocol.WriteUnitFile("C:BENCH.DAT", 0, false, content.data(), content.size(), 0, 0, -1)
                  : host.protocol.ReadUnitFile("C:BENCH.DAT");
        if (started != 0 || !host.Run()) {
            state.SkipWithError("the transfer failed");
            break;
        }
        intact = intact && (write ? files.Store().Get("C:BENCH.DAT") == content : host.received == content);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileSize));
    const double bound = 3.0 * 498.0 / rawRoundTrip; // bytes per second
    state.counters["raw_round_trip_us"] = rawRoundTrip * 1e6;
    state.counters["window_bound_MBps"] = bound / 1e6;
    state.counters["all_bytes_arrived"] = intact ? 1 : 0;
    // Repeats the unit had taken already: none are needed without loss, and
    // with loss only those whose acknowledge was lost.
    state.counters["repeats"] = static_cast<double>(unit.Counters().dataRepeated);
    if (lossRate > 0)
        state.counters["datagrams_lost"] = static_cast<double>(unit.Counters().datagramsLost);
    if (seconds > 0)
        state.counters["ratio_to_bound"] =
            static_cast<double>(kFileSize) * static_cast<double>(state.iterations()) / seconds / bound;
    link.Close();
}

void BM_FileTransfer1MB(benchmark::State& state)
{
    RunFileTransfer(state, 0.0);
}
BENCHMARK(BM_FileTransfer1MB)
    ->ArgName("write")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_FileTransfer1MBLoss1Percent(benchmark::State& state)
{
    RunFileTransfer(state, 0.01);
}
BENCHMARK(BM_FileTransfer1MBLoss1Percent)
    ->ArgName("write")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
