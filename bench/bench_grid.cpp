// deps: qx4_controls_lists Qt6::Widgets
// The grid's blink tick and relayout. A tick toggles the blink phase, lets the
// grid's timer handler mark the blinking cells and has Qt paint what was marked;
// only the blinking cells may be repainted (the painted share of the grid is
// reported). Grids of one unit tile (6 lines) and of 30 lines, 8 cells a line,
// two of them blinking; the relayout runs over one tile and over 30 tiles'
// worth of lines (180).
#include "controls/buttons/image_list.h"
#include "controls/lists/vex_grid.h"
#include "platform/event_loop_choice.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

#include <string>

namespace {

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_grid";
    static char* argv[] = {name, nullptr};
    static QApplication* app =
        QApplication::instance() ? nullptr : (platform::PreferQtsOwnEventLoop(), new QApplication(argc, argv));
    (void)app;
}

// Sums the area Qt asks the grid to paint.
class PaintArea : public QObject {
public:
    long long pixels = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += static_cast<long long>(r.width()) * r.height();
        }
        return false;
    }
};

QImage Strip(int count, QSize cell)
{
    QImage strip(count * cell.width(), cell.height(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&strip);
    for (int i = 0; i < count; ++i)
        painter.fillRect(QRect(QPoint(i * cell.width(), 0), cell), QColor::fromHsv(i * 60, 200, 200));
    return strip;
}

// Lines of 8 cells, 34 high: lamp, number, state text (blinking), time, three
// image buttons (the first blinking), a spacer.
struct BenchGrid {
    explicit BenchGrid(int lines)
    {
        buttons.Add(Strip(4, QSize(60, 28)));
        lamps.Add(Strip(4, QSize(14, 14)));
        grid.resize(420, 34 * lines);
        grid.SetBackgroundColour(0x2D2D2D);
        grid.AddImageList(&buttons);
        grid.AddImageList(&lamps);
        const int font = grid.AddFont(-13, 400, 0, "Tahoma", false, false, 4);
        for (int i = 0; i < lines; ++i) {
            const std::string n = std::to_string(i);
            const CColumnDescriber lamp(kImageCell, 20, 1, 1, 0, kCellActive, kColoursGrid, 0, 0, 0, 15);
            const CColumnDescriber number(kTextCell, 20, n.c_str(), font, 0x25, kCellActive, kColoursText, 0, 0xFFFFFF,
                                          0, 15);
            const CColumnDescriber state(kTextCell, -100, "Ringing", font, 0x24, kCellActive, kColoursBoth, 0x303030,
                                         0xFFFFFF, 0x8004, 15);
            const CColumnDescriber time(kTextCell, 40, "00:07", font, 0x26, kCellActive, kColoursText, 0, 0xC0C0C0, 0,
                                        15);
            const CColumnDescriber button(kImageButtonCell, 64, "CALL", 0, 0, -1, 0, 1, 2, 3, kAlignCentre, 1, 2,
                                          kCellActive, kColoursText, 0, 0xFFFFFF, 0, 15, nullptr);
            const CColumnDescriber spacer;
            grid.AddLine(34, {&lamp, &number, &state, &time, &button, &button, &button, &spacer});
            grid.SetCellName("State" + n, i, 2);
            grid.SetCellName("Button" + n, i, 4);
        }
        grid.RecalcLayout();
        grid.SetBlinkSource(&phase);
        for (int i = 0; i < lines; ++i) {
            const std::string n = std::to_string(i);
            grid.SetCellBlink("State" + n, true, 0x0080C8, 0);
            grid.SetCellValue("Button" + n, 2);
        }
    }

    controls::ImageList buttons{QSize(60, 28)};
    controls::ImageList lamps{QSize(14, 14)};
    CVexGrid grid;
    std::uint8_t phase = 0;
};

void BM_GridBlinkTick(benchmark::State& state)
{
    EnsureApplication();
    const int lines = static_cast<int>(state.range(0));
    BenchGrid g(lines);
    g.grid.show();
    QApplication::processEvents();
    PaintArea area;
    g.grid.installEventFilter(&area);
    for (auto _ : state) {
        g.phase ^= 1;
        g.grid.OnBlinkTimer();
        QApplication::processEvents();
    }
    const double gridPixels = static_cast<double>(g.grid.width()) * g.grid.height();
    state.counters["lines"] = lines;
    state.counters["painted_share"] =
        static_cast<double>(area.pixels) / static_cast<double>(state.iterations()) / gridPixels;
    if (lines <= 6)
        state.counters["bound_us"] = 1000; // a tile's tick: well under a millisecond
}
BENCHMARK(BM_GridBlinkTick)->Arg(6)->Arg(30)->Unit(benchmark::kMicrosecond);

void BM_GridRelayout(benchmark::State& state)
{
    EnsureApplication();
    const int lines = static_cast<int>(state.range(0));
    BenchGrid g(lines);
    for (auto _ : state)
        benchmark::DoNotOptimize(g.grid.RecalcLayout());
    state.counters["lines"] = lines;
}
BENCHMARK(BM_GridRelayout)->Arg(6)->Arg(180)->Unit(benchmark::kMicrosecond);

} // namespace
