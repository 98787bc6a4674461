// deps: qx4_link qx4_app qx4_unitsim
// Data telegrams acknowledged per second over an ISDN link: the console's CAPI
// library dials the simulated unit over remote CAPI, whose B-channel carries
// 8000 bytes per second each way. The bound is what the channel allows with
// the link's block stream: a telegram leaves padded to a block of at least 32
// bytes behind the blocks already on the channel, the acknowledge comes back
// as its frame, and at most two telegrams are under way per acknowledge round
// trip (the link's window).
//
// Batch 1 sends one telegram at a time (each waits for its acknowledge);
// larger batches keep the window full.
#include "app/profile_storage.h"
#include "link/capi_bridge.h"
#include "link/capi_modem.h"
#include "link/comm_interface.h"
#include "link/memory_transport.h"
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "unitsim/capi_endpoint.h"
#include "unitsim/simulated_unit.h"

#include "acknowledged_batches.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr double kChannelBytesPerSecond = 8000.0;
// The channel is slow: its waits poll with a pause.
constexpr std::chrono::microseconds kPollPause{200};

// The bytes the link writes for `telegram`, as framed for any transport.
std::size_t FrameBytesOf(const CKplTelegram& telegram)
{
    MemoryTransport wire;
    wire.SetPeer([](MemoryTransport&, std::span<const std::uint8_t>) {});
    if (!wire.Open("bench"))
        return 0;
    wire.Send(telegram);
    const bool written = WaitUntil([&] { return wire.WrittenCount() > 0; }, kPollPause, std::chrono::seconds(5));
    const std::size_t bytes = written ? wire.WrittenFrames().front().size() : 0;
    wire.Close();
    return bytes;
}

// A temporary HOME: a CAPI configuration file there would win over the
// settings' choice of server.
class TemporaryHome {
public:
    TemporaryHome()
    {
        char pattern[] = "/tmp/qx4-bench-isdn-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) {
            m_path = pattern;
            ::setenv("HOME", pattern, 1);
        }
    }
    ~TemporaryHome()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The simulated unit and its CAPI endpoint, one for the whole process: the
// CAPI library keeps the first server it was pointed at.
struct IsdnRig {
    IsdnRig()
    {
        if (home.Path().empty() || !unit.Start())
            return;
        endpoint = std::make_unique<unitsim::CapiEndpoint>(unit, unitsim::CapiEndpoint::Options{.number = "891"});
        if (!endpoint->Start())
            return;
        store.SetLocation((home.Path() / "settings.dat").string(), 0);
        store.Load(false);
        store.SetString("CAPI", "Driver", "rcapi");
        store.SetString("CAPI", "Host", "127.0.0.1");
        store.SetInt("CAPI", "Port", endpoint->Port());
        WriteInterfaceProfileString("1\\CAPI", "TelephoneNumber", "891", false, &store);
        ready = true;
    }

    TemporaryHome home;
    unitsim::SimulatedUnit unit{unitsim::UnitOptions{.udp = false}};
    std::unique_ptr<unitsim::CapiEndpoint> endpoint;
    CProfileStorage store;
    bool ready = false;
};

void BM_IsdnAcknowledgedTelegrams(benchmark::State& state)
{
    const int batch = static_cast<int>(state.range(0));
    static IsdnRig rig;
    if (!rig.ready) {
        state.SkipWithError("the simulated unit or its CAPI endpoint did not start");
        return;
    }
    unitsim::SimulatedUnit& unit = rig.unit;

    CKplTelegram telegram;
    FillIfeTelegram(telegram, {0x21, 1, 2, 3, 4, 5, 6, 7, 8});
    const std::size_t telegramBytes = FrameBytesOf(telegram);
    const std::size_t acknowledgeBytes = MakeUnitFrame(kTelegramTypeAcknowledge, {}).size();
    if (telegramBytes == 0) {
        state.SkipWithError("the telegram's frame could not be measured");
        return;
    }

    CCapiModem link(&rig.store);
    // The call, placed by the link's reader as the remote-control window has it placed.
    const bool opened = link.Open("1\\CAPI") && link.IsCallActive() != 0;
    if (opened)
        link.DialStoredNumberInBackground();
    if (!opened || !WaitUntil([&] { return link.GetLinkState() == 1; }, kPollPause)) {
        state.SkipWithError("the ISDN link did not come up (is libcapi20 installed?)");
        return;
    }

    SendAcknowledgedBatches(state, link, unit, telegram, batch, kPollPause);

    // What the channel allows: a telegram's block leaves behind the blocks
    // already on the channel (the stream always holds three, idle ones of 32
    // bytes when nothing waits), the acknowledge comes back as its frame, and
    // two telegrams may be under way per exchange.
    const double ownBlock = static_cast<double>(std::max<std::size_t>(telegramBytes, CCapiBridge::kMinimumBlock));
    const double aheadBytes = (CCapiBridge::kBlocksInFlight - 1) * static_cast<double>(CCapiBridge::kMinimumBlock);
    const double exchangeSeconds =
        (aheadBytes + ownBlock + static_cast<double>(acknowledgeBytes)) / kChannelBytesPerSecond;
    const double bound = (batch == 1 ? 1.0 : 2.0) / exchangeSeconds;
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["window_bound_per_s"] = bound;
    state.counters["telegram_bytes"] = static_cast<double>(telegramBytes);
    state.counters["acknowledge_bytes"] = static_cast<double>(acknowledgeBytes);
    state.counters["repeats"] = static_cast<double>(unit.Counters().dataRepeated);
    link.Close();
}
BENCHMARK(BM_IsdnAcknowledgedTelegrams)->Arg(1)->Arg(2)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
