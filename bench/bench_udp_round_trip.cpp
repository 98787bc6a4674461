// deps: qx4_link qx4_unitsim
// Data telegrams acknowledged per second over a UDP link on loopback, against
// the simulated unit, next to the bound raw sockets give: the same unit's
// answers to polls on a plain socket, without the link's threads, with as many
// in flight as the link may have. One at a time that is the raw round trip;
// with the window of two it is two polls written back to back and their two
// answers (the unit takes the second only after it answered the first), which
// takes longer than one round trip, so two per raw round trip
// (`two_per_round_trip_per_s`) is beside it but cannot be reached, not even by
// the raw sockets.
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
    // The raw exchanges run beside the batches, one of each after every batch,
    // so that the bound follows the machine through the run.
    RawExchange raw(unit.UdpPort());
    if (raw.Seconds(1) <= 0) {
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

    double roundTrips = 0;
    double windowsOfTwo = 0;
    SendAcknowledgedBatches(state, link, unit, telegram, batch, {}, [&] {
        roundTrips += raw.Seconds(1);
        windowsOfTwo += raw.Seconds(2);
    });
    const auto exchanges = static_cast<double>(state.iterations());
    const double rawRoundTrip = roundTrips / exchanges;
    const double rawWindowOfTwo = windowsOfTwo / exchanges;
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["raw_round_trip_us"] = rawRoundTrip * 1e6;
    state.counters["raw_window_of_two_us"] = rawWindowOfTwo * 1e6;
    state.counters["window_bound_per_s"] = batch == 1 ? 1.0 / rawRoundTrip : 2.0 / rawWindowOfTwo;
    state.counters["two_per_round_trip_per_s"] = 2.0 / rawRoundTrip;
    state.counters["repeats"] = static_cast<double>(unit.Counters().dataRepeated);
    link.Close();
}
BENCHMARK(BM_UdpAcknowledgedTelegrams)->Arg(1)->Arg(2)->Arg(64)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
