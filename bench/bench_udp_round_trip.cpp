// deps: qx4_link qx4_unitsim
// Data telegrams acknowledged per second over a UDP link on loopback, against
// the simulated unit, next to the bound the window of 2 allows: at most two
// telegrams can be under way per acknowledge round trip, so the link cannot
// beat 2 / (raw round trip). The raw round trip is a poll and its acknowledge
// on a plain socket to the same unit, without the link's threads.
//
// Batch 1 sends one telegram at a time (each waits for its acknowledge);
// larger batches keep the window full.
#include "link/memory_transport.h"
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "link/udp_interface.h"
#include "unitsim/simulated_unit.h"

#include "acknowledged_batches.h"
#include "raw_round_trip.h"

#include <benchmark/benchmark.h>

namespace {

void BM_UdpAcknowledgedTelegrams(benchmark::State& state)
{
    const int batch = static_cast<int>(state.range(0));
    unitsim::SimulatedUnit unit;
    if (!unit.Start()) {
        state.SkipWithError("the simulated unit did not start");
        return;
    }
    const double rawRoundTrip = RawRoundTripSeconds(unit.UdpPort(), 500);
    if (rawRoundTrip <= 0) {
        state.SkipWithError("the simulated unit does not answer polls");
        return;
    }

    CUdpInterface link;
    link.SetParameters("", "127.0.0.1", unit.UdpPort());
    if (!link.Reopen() || !WaitUntil([&] { return link.GetLinkState() == 1; })) {
        state.SkipWithError("the link did not come up");
        return;
    }
    CKplTelegram telegram;
    FillIfeTelegram(telegram, {0x21, 1, 2, 3, 4, 5, 6, 7, 8});

    SendAcknowledgedBatches(state, link, unit, telegram, batch);
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["raw_round_trip_us"] = rawRoundTrip * 1e6;
    state.counters["window_bound_per_s"] = 2.0 / rawRoundTrip;
    state.counters["repeats"] = static_cast<double>(unit.Counters().dataRepeated);
    link.Close();
}
BENCHMARK(BM_UdpAcknowledgedTelegrams)->Arg(1)->Arg(2)->Arg(64)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
