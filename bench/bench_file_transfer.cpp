// deps: qx4_unit qx4_unitsim
// Read and write throughput of a 1 MB unit file over a UDP link on loopback to
// the simulated unit's file server, next to the bound the windows allow: at
// most three parts of 498 bytes can be unaccepted, and at most two telegrams
// of the PC's link unacknowledged. In a write those are the parts themselves,
// in a read the accepts that free the unit to send the next ones, so either
// way no more than two parts go per round trip: a transfer cannot beat
// 2 x 498 bytes per raw round trip (the transfer window's own 3 x 498 is beside
// it as parts_window_bound_MBps). Two telegrams in flight take longer than
// one round trip even on plain sockets, so the bound is two parts per raw
// exchange of two polls written back to back and their answers, on a plain
// socket to the same unit (two parts per single round trip is beside it as
// round_trip_bound_MBps).
// The lossy runs have the simulated unit lose 1 % of the datagrams both ways
// (seeded: every run draws the same losses, though which datagram each draw
// hits follows the traffic); what they show is that every byte arrives and
// that the time is the protocol's repeat and resend waits plus the transfer
// itself (see CountProtocolWaits).
#include "link/link_send_thread.h"
#include "link/memory_transport.h"
#include "link/telegram.h"
#include "link/udp_interface.h"
#include "unit/file_transfer_protocol.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"

#include "raw_round_trip.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kFileSize = 1024 * 1024;
// Raw exchanges of each kind beside every transfer.
constexpr int kRawExchanges = 200;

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
        m_timers[id] = {Clock::now() + std::chrono::milliseconds(ms), ms};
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

    // Seconds the protocol's own timers made the transfer wait: the sum of
    // the times of the timers that ran out (resends, silence).
    double timerWaits = 0;

    // Pauses between two file-transfer telegrams from the unit long enough to
    // be a timer's, not a round trip's: the link's acknowledge wait before a
    // repeat (kLinkWait) or a resend timer (a second) on either side.
    static constexpr auto kStall = std::chrono::milliseconds(200);
    static constexpr auto kLongStall = std::chrono::milliseconds(800);
    int linkStalls = 0;
    int resendStalls = 0;
    double stalledSeconds = 0;

    bool Run()
    {
        done = ok = false;
        m_lastArrival = Clock::now();
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        while (!done && Clock::now() < deadline) {
            TelegramPtr received;
            while (m_link.GetReceivedTelegram(received)) {
                if (received->GetType() == kTelegramTypeFileTransfer) {
                    NoteArrival();
                    protocol.OnFileTransferTelegram(*received);
                }
            }
            // A transfer that completed with the last telegram waits for nothing more.
            if (done || FireDueTimer() || AnswerWithinSpin())
                continue;
            // A pause: sleeps on the link until a telegram arrives or the next
            // timer is due, so the CPU figure of a stalled transfer is small.
            m_link.ReceiveEvent().Wait(std::chrono::duration_cast<std::chrono::milliseconds>(UntilNextTimer()));
        }
        return ok;
    }

private:
    struct Timer {
        Clock::time_point due;
        std::uint32_t ms;
    };

    void NoteArrival()
    {
        const auto now = Clock::now();
        const auto pause = now - m_lastArrival;
        m_lastArrival = now;
        if (pause < kStall)
            return;
        ++(pause < kLongStall ? linkStalls : resendStalls);
        stalledSeconds += std::chrono::duration<double>(pause).count();
    }

    // The next answer of a running transfer comes within a round trip or two:
    // waiting for it by yielding spares the transfer a thread wake-up per part.
    bool AnswerWithinSpin()
    {
        const auto until = Clock::now() + std::chrono::microseconds(200);
        while (Clock::now() < until) {
            if (m_link.GetReceivedCount() > 0)
                return true;
            std::this_thread::yield();
        }
        return false;
    }

    bool FireDueTimer()
    {
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->second.due <= Clock::now()) {
                const int id = it->first;
                timerWaits += it->second.ms / 1000.0;
                m_timers.erase(it);
                protocol.OnFileTransferTimer(id);
                return true;
            }
        }
        return false;
    }

    Clock::duration UntilNextTimer() const
    {
        Clock::duration wait = std::chrono::milliseconds(100);
        for (const auto& [id, timer] : m_timers)
            wait = std::min(wait, timer.due - Clock::now());
        return std::max(wait, Clock::duration(std::chrono::milliseconds(1)));
    }

    CCommInterface& m_link;
    std::map<int, Timer> m_timers;
    Clock::time_point m_lastArrival;
};

// Where a lossy transfer's time went, per transfer. Every stall of the
// transfer (see LinkHost) is put down to the timer it waited for: the link's
// acknowledge wait before a repeat, or a resend timer (the unit's in a read,
// the PC's timer 1 in a write). "protocol_waits_s" adds up those timers' own
// times; "beyond_waits_s" is the rest of the measured time. The unit's count
// of its resend timer running out is beside them.
void CountProtocolWaits(benchmark::State& state, const LinkHost& host, int unitResendTimeouts, double seconds)
{
    const double transfers = static_cast<double>(state.iterations());
    const double resendTime =
        std::chrono::duration<double>(std::chrono::milliseconds(CFileTransferProtocol::kResendTime)).count();
    const double waits =
        (host.linkStalls * std::chrono::duration<double>(kLinkWait).count() + host.resendStalls * resendTime) /
        transfers;
    state.counters["stalls_link_wait"] = host.linkStalls / transfers;
    state.counters["stalls_resend_timer"] = host.resendStalls / transfers;
    state.counters["stalled_s"] = host.stalledSeconds / transfers;
    state.counters["unit_resend_timeouts"] = unitResendTimeouts / transfers;
    state.counters["pc_timer_waits_s"] = host.timerWaits / transfers;
    state.counters["protocol_waits_s"] = waits;
    state.counters["beyond_waits_s"] = seconds / transfers - waits;
}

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
    RawExchange raw(lossRate > 0 ? plainUnit.UdpPort() : unit.UdpPort());
    double rawRoundTrips = 0;
    double rawWindowsOfTwo = 0;
    int rawExchanges = 0;
    // Beside every transfer, so that the bound follows the machine through the run.
    const auto measureRaw = [&] {
        for (int i = 0; i < kRawExchanges; ++i) {
            rawRoundTrips += raw.Seconds(1);
            rawWindowsOfTwo += raw.Seconds(2);
        }
        rawExchanges += kRawExchanges;
    };
    CUdpInterface link;
    link.SetParameters("", "127.0.0.1", unit.UdpPort());
    const auto upDeadline = Clock::now() + std::chrono::seconds(10);
    if (raw.Seconds(1) <= 0 || !link.Reopen()) {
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
    // The check's copy of a read lands in memory mapped before the transfers:
    // the first page faults are the benchmark's, not the transfer's.
    host.received.assign(kFileSize, 0);
    bool intact = true;
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = Clock::now();
        const int started =
            write ? host.protocol.WriteUnitFile("C:BENCH.DAT", 0, false, content.data(), content.size(), 0, 0, -1)
                  : host.protocol.ReadUnitFile("C:BENCH.DAT");
        if (started != 0 || !host.Run()) {
            state.SkipWithError("the transfer failed");
            break;
        }
        const double transfer = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(transfer);
        seconds += transfer;
        intact = intact && (write ? files.Store().Get("C:BENCH.DAT") == content : host.received == content);
        measureRaw();
    }
    const double rawRoundTrip = rawRoundTrips / rawExchanges;
    const double rawWindowOfTwo = rawWindowsOfTwo / rawExchanges;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileSize));
    const double bound = 2.0 * 498.0 / rawWindowOfTwo; // bytes per second
    state.counters["raw_round_trip_us"] = rawRoundTrip * 1e6;
    state.counters["raw_window_of_two_us"] = rawWindowOfTwo * 1e6;
    state.counters["window_bound_MBps"] = bound / 1e6;
    state.counters["round_trip_bound_MBps"] = 2.0 * 498.0 / rawRoundTrip / 1e6;
    state.counters["parts_window_bound_MBps"] = 3.0 * 498.0 / rawRoundTrip / 1e6;
    state.counters["all_bytes_arrived"] = intact ? 1 : 0;
    // Repeats the unit had taken already: none are needed without loss, and
    // with loss only those whose acknowledge was lost.
    state.counters["repeats"] = static_cast<double>(unit.Counters().dataRepeated);
    if (lossRate > 0) {
        state.counters["datagrams_lost"] = static_cast<double>(unit.Counters().datagramsLost);
        CountProtocolWaits(state, host, files.Stats().resendRounds, seconds);
    }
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
    ->UseManualTime()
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
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
