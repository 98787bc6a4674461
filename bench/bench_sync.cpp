// deps: qx4_unit qx4_unitsim Qt6::Core
// Time from connecting to "PC Online": product unit objects on UDP links on
// loopback, each to its own simulated unit serving consistent synchronisation
// files (listing, information base, boards, configuration base, phone book,
// two presets). All units connect at once and share the one UI thread, as the
// 30 unit windows of the program do; the time ends when the last is online.
#include "app/profile_storage.h"
#include "link/comm_interface.h"
#include "lowest_priority.h"
#include "platform/event_loop_choice.h"
#include "platform/window.h"
#include "unit/qx4.h"
#include "unit/unit_services.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_io_group.h"
#include "unitsim/unit_sync_files.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLimit = std::chrono::seconds(120);

// The unit window's part here: drain the unit on every received command. It
// notes when its unit is first seen online, so that the figure ends there and
// not at the pump's next look, up to 10 ms later.
class DrainWindow : public platform::Window {
public:
    CKplBase* unit = nullptr;
    Clock::time_point online{};

    bool NoteOnline()
    {
        if (online == Clock::time_point{} && unit != nullptr && unit->GetConnectionState() == CKplBase::kStateOnline)
            online = Clock::now();
        return online != Clock::time_point{};
    }

protected:
    void OnCommand(std::uint32_t id, std::intptr_t) override
    {
        if (id == CKplBase::kReceivedCommand && unit != nullptr)
            unit->ProcessReceivedTelegrams();
        NoteOnline();
    }
};

// This thread's time on a processor and waiting for one, from the scheduler's
// own count (/proc/thread-self/schedstat, nanoseconds): whether the window
// thread is what the link-up waits for, or the processors it shares.
struct SchedulerTimes {
    double running = 0;
    double waiting = 0;
};

SchedulerTimes ThisThreadsSchedulerTimes()
{
    SchedulerTimes times;
    std::ifstream schedstat("/proc/thread-self/schedstat");
    schedstat >> times.running >> times.waiting;
    return times;
}

void EnsureEventLoop()
{
    static int argc = 1;
    static char name[] = "bench_sync";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : (platform::PreferQtsOwnEventLoop(), new QCoreApplication(argc, argv));
    (void)app;
}

struct SimulatedUnits {
    explicit SimulatedUnits(int count)
    {
        bench_support::StartAtLowestPriority([&] { StartUnits(count); });
    }
    ~SimulatedUnits()
    {
        sync.clear();
        servers.clear();
        sims.clear();
    }
    void StartUnits(int count)
    {
        // As the simulator program does: the units share a few I/O threads.
        const auto ioGroups = unitsim::UnitIoGroup::ForUnits(count);
        for (int k = 0; k < count; ++k) {
            unitsim::UnitOptions options;
            options.tcp = false;
            options.ioGroup = ioGroups[static_cast<std::size_t>(k) % ioGroups.size()];
            auto sim = std::make_unique<unitsim::SimulatedUnit>(options);
            if (!sim->Start())
                return;
            auto server = std::make_unique<unitsim::UnitFileServer>(*sim);
            unitsim::UnitSyncSettings settings;
            settings.presets = {"A:MORNING.CFG", "A:EVENING.CFG"};
            settings.notices = false;
            sync.push_back(std::make_unique<unitsim::UnitSyncFiles>(*server, settings));
            servers.push_back(std::move(server));
            sims.push_back(std::move(sim));
        }
    }
    std::vector<std::unique_ptr<unitsim::SimulatedUnit>> sims;
    std::vector<std::unique_ptr<unitsim::UnitFileServer>> servers;
    std::vector<std::unique_ptr<unitsim::UnitSyncFiles>> sync;
};

void BM_LinkUpToOnline(benchmark::State& state)
{
    EnsureEventLoop();
    const int count = static_cast<int>(state.range(0));
    SimulatedUnits units(count);
    if (static_cast<int>(units.sims.size()) != count) {
        state.SkipWithError("the simulated units did not start");
        return;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_sync_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    CProfileStorage store;
    store.SetLocation((folder / "settings.dat").string(), 0);
    store.Load(false);
    for (int k = 0; k < count; ++k) {
        const std::string section = std::to_string(k + 1) + "\\UDP";
        WriteInterfaceProfileString(section, "Address", "127.0.0.1", false, &store);
        WriteInterfaceProfileInt(section, "RemotePort", units.sims[static_cast<std::size_t>(k)]->UdpPort(), false,
                                 &store);
    }

    UnitServices services;
    services.settings = &store;
    double connectSeconds = 0;
    SchedulerTimes window; // of the timed spans, summed
    for (auto _ : state) {
        std::vector<std::unique_ptr<DrainWindow>> windows;
        std::vector<std::unique_ptr<CQx4>> pcs;
        for (int k = 0; k < count; ++k) {
            auto window = std::make_unique<DrainWindow>();
            auto pc = std::make_unique<CQx4>(services);
            pc->CreateDataModel();
            pc->SetNotifyTarget(window->Handle(), CKplBase::kReceivedCommand, CKplBase::kChangedCommand);
            window->unit = pc.get();
            windows.push_back(std::move(window));
            pcs.push_back(std::move(pc));
        }
        const SchedulerTimes before = ThisThreadsSchedulerTimes();
        const auto start = Clock::now();
        for (std::size_t k = 0; k < pcs.size(); ++k)
            pcs[k]->Connect(CCommInterface::kUdp, windows[k]->Handle(), std::to_string(k + 1) + "\\");
        connectSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        const bool online = platform::PumpFor(std::chrono::duration_cast<std::chrono::milliseconds>(kLimit), [&] {
            return std::all_of(windows.begin(), windows.end(), [](const auto& window) { return window->NoteOnline(); });
        });
        const SchedulerTimes after = ThisThreadsSchedulerTimes();
        window.running += after.running - before.running;
        window.waiting += after.waiting - before.waiting;
        Clock::time_point last = start;
        for (const auto& window : windows)
            last = std::max(last, window->online);
        const double seconds = std::chrono::duration<double>(last - start).count();
        for (auto& pc : pcs)
            pc->CloseInterface();
        for (std::size_t k = 0; k < pcs.size(); ++k)
            windows[k]->unit = nullptr;
        pcs.clear();
        if (!online) {
            state.SkipWithError("not every unit came online");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["units"] = count;
    // The share of the time the Connect calls take on the UI thread before it serves any unit.
    state.counters["connect_ms"] =
        benchmark::Counter(connectSeconds * 1000.0 / static_cast<double>(state.iterations()));
    // The window thread from the first Connect until every unit is online (its
    // figures end at the pump's return, a moment after the last unit's online):
    // the time it ran, and the time it was ready to run but waited for a processor.
    const double iterations = static_cast<double>(state.iterations());
    state.counters["window_busy_ms"] = benchmark::Counter(window.running * 1e-6 / iterations);
    state.counters["window_queued_ms"] = benchmark::Counter(window.waiting * 1e-6 / iterations);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

BENCHMARK(BM_LinkUpToOnline)->Arg(1)->Arg(30)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
