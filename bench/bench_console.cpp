// deps: qx4_ui_operator qx4_unitsim Qt6::Widgets
// The operator console's main window with its unit tiles on UDP slots against
// simulated units (the qx4-unitsim program, so that only the console's own
// work counts): the time from opening the window until every tile is online,
// for one unit and for 30, and the CPU the console uses over 30 s once all 30
// are online and idle (its goal: below 0.5 % of one core).
#include "app/profile_storage.h"
#include "gui_bench_support.h"
#include "link/comm_interface.h"
#include "lowest_priority.h"
#include "thread_cpu.h"
#include "ui/operator/main_window.h"
#include "ui/operator/multi_control_overview_dlg.h"
#include "unit/kpl_base.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
constexpr auto kLimit = 120s;
constexpr auto kIdleSpan = 30s;

// `count` simulated units in one qx4-unitsim process; their UDP ports as it prints them.
class UnitProcess {
public:
    explicit UnitProcess(int count)
    {
        std::vector<std::string> args{QX4_UNITSIM_PROGRAM};
        for (int k = 0; k < count; ++k) {
            if (k > 0)
                args.emplace_back("--unit");
            args.emplace_back("--udp");
            args.emplace_back("0");
        }
        int out[2];
        if (::pipe(out) != 0)
            return;
        // Spawned, not forked: a fork would leave every page of this process
        // copy-on-write, and the window built next would pay a page fault for each
        // page it writes, which is the bench's doing, not the console's.
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        ::posix_spawn_file_actions_addclose(&actions, out[0]);
        ::posix_spawn_file_actions_addclose(&actions, out[1]);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // As units of their own would: at the lowest priority.
        bench_support::StartAtLowestPriority([&] {
            if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
                m_pid = -1;
        });
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        FILE* const lines = ::fdopen(out[0], "r");
        char line[256];
        while (static_cast<int>(ports.size()) < count && lines != nullptr && std::fgets(line, sizeof line, lines)) {
            unsigned a = 0, b = 0, c = 0, d = 0, port = 0;
            if (std::sscanf(line, "udp %u.%u.%u.%u:%u", &a, &b, &c, &d, &port) == 5)
                ports.push_back(static_cast<int>(port));
        }
        m_output = lines;
    }
    ~UnitProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_output != nullptr)
            std::fclose(m_output);
    }
    std::vector<int> ports;

private:
    pid_t m_pid = -1;
    FILE* m_output = nullptr;
};

// A settings tree of its own with one used UDP slot per unit.
struct ConsoleSettings {
    explicit ConsoleSettings(const std::vector<int>& ports)
    {
        folder = std::filesystem::temp_directory_path() / ("bench_console_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        store.SetLocation((folder / "settings.dat").string(), 0);
        store.Load(false);
        store.SetInt("GUI", "ColumnCount", 3);
        store.SetInt("GUI", "LineCount", 3);
        for (std::size_t k = 0; k < ports.size(); ++k) {
            const std::string slot = std::to_string(k);
            WriteInterfaceProfileInt(slot, "Used", 1, false, &store);
            WriteInterfaceProfileInt(slot, "InterfaceType", CCommInterface::kUdp, false, &store);
            WriteInterfaceProfileString(slot + "\\UDP", "Address", "127.0.0.1", false, &store);
            WriteInterfaceProfileInt(slot + "\\UDP", "RemotePort", ports[k], false, &store);
        }
        gui.settings = &store;
        gui.blinkPhase = &phase;
        units.settings = &store;
    }
    ~ConsoleSettings()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    CProfileStorage store;
    std::uint8_t phase = 0;
    GuiServices gui;
    UnitServices units;
};

bool AllOnline(COperatorMainWindow& window, int count)
{
    for (int slot = 0; slot < count; ++slot) {
        CKplBase* const unit = window.Overview().GetUnit(slot);
        if (unit == nullptr || unit->GetConnectionState() != CKplBase::kStateOnline)
            return false;
    }
    return true;
}

// Runs the event loop for `span` with no timer of the bench's own in it, so the
// idle figure holds only the console's own wake-ups.
void RunIdle(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// What both benchmarks start with: the language library, the units, the settings.
struct ConsoleBench {
    explicit ConsoleBench(int units) : count(units), process(units)
    {
        if (Ready())
            settings = std::make_unique<ConsoleSettings>(process.ports);
    }
    bool Ready() const { return resources.current && static_cast<int>(process.ports.size()) == count; }
    // Opens the window and pumps until every tile's unit is online, looking
    // every millisecond: the platform's wait looks every 10 ms, too coarse for
    // a figure of some 100 ms.
    bool OpenUntilOnline(COperatorMainWindow& window)
    {
        window.show();
        QEventLoop loop;
        QTimer look;
        look.setTimerType(Qt::PreciseTimer);
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (AllOnline(window, count))
                loop.quit();
        });
        QTimer::singleShot(kLimit, &loop, &QEventLoop::quit);
        look.start(1);
        if (!AllOnline(window, count))
            loop.exec();
        return AllOnline(window, count);
    }
    int count;
    bench_support::Resources resources{QX4_BUILT_RESOURCES_LIBRARY};
    UnitProcess process;
    std::unique_ptr<ConsoleSettings> settings;
};

void BM_ConsoleToOnline(benchmark::State& state)
{
    bench_support::EnsureApplication("bench_console");
    ConsoleBench bench(static_cast<int>(state.range(0)));
    if (!bench.Ready()) {
        state.SkipWithError("the simulated units or the language library did not start");
        return;
    }
    double buildSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        COperatorMainWindow window(bench.settings->gui, bench.settings->units, [](const std::string&) {});
        buildSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        const bool online = bench.OpenUntilOnline(window);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!online) {
            state.SkipWithError("not every unit came online");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["units"] = bench.count;
    // The part of the time the window's construction takes (its tiles), the rest being the links.
    state.counters["build_ms"] = benchmark::Counter(buildSeconds * 1000.0 / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_ConsoleToOnline)->Arg(1)->Arg(30)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ConsoleIdleCpu(benchmark::State& state)
{
    bench_support::EnsureApplication("bench_console");
    ConsoleBench bench(static_cast<int>(state.range(0)));
    if (!bench.Ready()) {
        state.SkipWithError("the simulated units or the language library did not start");
        return;
    }
    double share = 0;
    std::map<std::string, double> threadShares; // percent of a core by thread name
    for (auto _ : state) {
        COperatorMainWindow window(bench.settings->gui, bench.settings->units, [](const std::string&) {});
        if (!bench.OpenUntilOnline(window)) {
            state.SkipWithError("not every unit came online");
            break;
        }
        // Settled: the last synchronisation telegrams are through.
        RunIdle(3000ms);
        const double cpuBefore = bench_support::ProcessCpuSeconds();
        const auto threadsBefore = bench_support::CpuSecondsByThreadName();
        const auto start = Clock::now();
        RunIdle(std::chrono::duration_cast<std::chrono::milliseconds>(kIdleSpan));
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        share = (bench_support::ProcessCpuSeconds() - cpuBefore) / wall * 100.0;
        for (const auto& [name, seconds] : bench_support::CpuSecondsByThreadName()) {
            const auto before = threadsBefore.find(name);
            threadShares[name] = (seconds - (before == threadsBefore.end() ? 0.0 : before->second)) / wall * 100.0;
        }
        state.SetIterationTime(wall);
    }
    state.counters["cpu_percent"] = share;
    // Where the idle share goes: the links' send threads and socket readers, the window's thread.
    for (const auto& [name, percent] : threadShares) {
        if (percent >= 0.005)
            state.counters["cpu_percent " + name] = percent;
    }
    state.counters["bound_percent"] = 0.5;
}

BENCHMARK(BM_ConsoleIdleCpu)->Arg(30)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
