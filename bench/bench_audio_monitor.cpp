// deps: qx4_service_ui Qt6::Widgets
// The audio-interface monitor shown with its 44 meters while the unit's
// audio-level telegrams arrive 20 times a second (every level moving, so every
// meter redraws): the CPU the program uses over 10 s, against a goal of 5 % of
// one core. The telegrams go straight into the unit object, as its link hands
// them over, so only the decoding, the listener and the meters count.
#include "gui_bench_support.h"
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "service/ui/audio_interface_monitor_dlg.h"
#include "unit/qx4.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
constexpr auto kSpan = 10s;
constexpr auto kTelegramPeriod = 50ms; // 20 updates a second

// Sub-type 6: 20 input and 20 output levels, each entry on its own slow wave.
void FeedLevels(CQx4& unit, int step)
{
    std::vector<int> bytes{14, 6};
    bytes.reserve(2 + 40);
    for (int k = 0; k < 40; ++k)
        bytes.push_back(-48 + (step * 3 + k * 7) % 49);
    CKplTelegram telegram(1024);
    if (FillIfeTelegram(telegram, std::span<const int>(bytes)))
        unit.OnAudioLevelTelegram(telegram);
}

void BM_AudioMonitorCpu(benchmark::State& state)
{
    bench_support::EnsureApplication("bench_audio_monitor");
    bench_support::Resources resources(QX4_BUILT_RESOURCES_LIBRARY);
    if (!resources.current) {
        state.SkipWithError("the language library did not load");
        return;
    }
    double share = 0;
    for (auto _ : state) {
        CQx4 unit;
        CAudioInterfaceMonitorDlg monitor;
        monitor.SetUnit(&unit);
        if (!monitor.CreateHidden()) {
            state.SkipWithError("the window could not be made");
            break;
        }
        monitor.Show();
        int step = 0;
        QTimer feed;
        feed.setTimerType(Qt::PreciseTimer);
        QObject::connect(&feed, &QTimer::timeout, [&] { FeedLevels(unit, step++); });
        feed.start(kTelegramPeriod);
        QEventLoop loop;
        QTimer::singleShot(1s, Qt::PreciseTimer, &loop, &QEventLoop::quit); // settled: shown and painted
        loop.exec();
        const double cpuBefore = bench_support::ProcessCpuSeconds();
        const auto start = Clock::now();
        QTimer::singleShot(kSpan, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        share = (bench_support::ProcessCpuSeconds() - cpuBefore) / wall * 100.0;
        state.SetIterationTime(wall);
        state.counters["telegrams"] = step;
    }
    state.counters["cpu_percent"] = share;
    state.counters["bound_percent"] = 5.0;
}

BENCHMARK(BM_AudioMonitorCpu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
