// deps: qx4_controls_lists
// The report list with 10,000 rows: filling it row by row and from one text,
// sorting it by item data, and repainting a page of it (plain, owner-drawn with
// icons, channel strips). The list must keep up with the largest tables of the
// program (message histories, caller lists) without stalling the window; an
// operation that takes longer than kStallMs is reported as an error.
#include <benchmark/benchmark.h>

#include "controls/lists/channels_list_ctrl.h"
#include "controls/lists/easy_list_ctrl.h"
#include "controls/lists/vex_list_ctrl.h"
#include "platform/event_loop_choice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kStallMs = 2000;

// Builds the application on the first call and hands out the same one afterwards. MakeList calls
// it before it constructs a list, because a QWidget cannot be created without a QApplication.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_list_ctrl";
    static char* argv[] = {name, nullptr};
    // Overwrite is 0, so a platform already set in the environment wins. It has to be set before
    // the QApplication is constructed, which is when Qt picks its platform plugin.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Never destroyed: Qt's own globals go first at exit.
    static auto* app = (platform::PreferQtsOwnEventLoop(), new QApplication(argc, argv));
    return *app;
}

// The list is shown and its events are processed here, so the first show and layout stay out of
// the loops that reuse one list. Column 3, the message, is the one that the text sort and the
// channel strips address by index.
template <typename List>
std::unique_ptr<List> MakeList()
{
    App();
    auto list = std::make_unique<List>();
    list->resize(640, 480);
    list->SetColumns({{"Time", LVCFMT_LEFT, 120},
                      {"Unit", LVCFMT_LEFT, 140},
                      {"Line", LVCFMT_RIGHT, 60},
                      {"Message", LVCFMT_LEFT, -1}});
    list->show();
    QApplication::processEvents();
    return list;
}

// The rows' texts, made once: the benchmark times the list, not the formatting.
struct RowTexts {
    std::string time, unit, line, message;
};

// Holds one row count at a time: a call with another count rebuilds the vector, so references into
// the earlier rows must not be kept. Row 7, for example, gives "12:17:17", "Studio 8", line "2".
// Minutes and seconds start at 10 and stay below 60, so they always have two digits.
const std::vector<RowTexts>& Texts(int rows)
{
    static std::vector<RowTexts> texts;
    if (static_cast<int>(texts.size()) != rows) {
        texts.clear();
        for (int i = 0; i < rows; ++i) {
            texts.push_back(
                {"12:" + std::to_string(10 + i % 50) + ":" + std::to_string(10 + i % 49),
                 "Studio " + std::to_string(i % 30 + 1), std::to_string(i % 6 + 1),
                 "Line " + std::to_string(i % 6 + 1) + " connected to +49 89 " + std::to_string(100000 + i)});
        }
    }
    return texts;
}

// Row i carries i as its item data, or a value from a permutation of 0 to rows - 1 when shuffled.
// The fixed seed keeps runs comparable. Only the item data is shuffled; the texts keep their
// order. Image numbers run from 0 to 3.
template <typename List>
void Fill(List& list, int rows, bool shuffled)
{
    const auto& texts = Texts(rows);
    std::vector<int> data(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        data[static_cast<std::size_t>(i)] = i;
    if (shuffled)
        std::shuffle(data.begin(), data.end(), std::mt19937(7));
    for (int i = 0; i < rows; ++i) {
        const RowTexts& t = texts[static_cast<std::size_t>(i)];
        list.AddRowWithImage(t.time, i % 4, data[static_cast<std::size_t>(i)], {t.unit, t.line, t.message});
    }
}

// Checks a single round, not the average; exactly kStallMs still passes. SkipWithError does not
// leave the loop, so each caller has to break when this returns true.
bool Stalled(benchmark::State& state, const QElapsedTimer& timer)
{
    if (timer.elapsed() <= kStallMs)
        return false;
    state.SkipWithError("the list stalled");
    return true;
}

void BM_InsertRows(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto list = MakeList<CEasyListCtrl>();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        Fill(*list, rows, false);
        QApplication::processEvents(); // the view's layout of the new rows
        if (Stalled(state, timer))
            break;
        state.PauseTiming();
        // Destroyed while the clock is stopped; left to the end of the scope, the teardown of all
        // rows would be timed.
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertRows)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ContentTextRebuild(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    std::string text;
    for (const RowTexts& t : Texts(rows))
        text += t.time + "\t" + t.unit + "\t" + t.line + "\t" + t.message + "\n";
    auto list = MakeList<CEasyListCtrl>();
    int round = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // A different text each round, or the list would rightly do nothing.
        list->SetContentText(text + std::to_string(round++), true);
        QApplication::processEvents();
        if (Stalled(state, timer))
            break;
    }
}
BENCHMARK(BM_ContentTextRebuild)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Compares instead of subtracting, which could overflow. For 3 and 5 the order is -1, and a
// non-zero descending turns it into 1. Fill gives each row a distinct value, so two rows never
// tie.
int CompareData(std::intptr_t a, std::intptr_t b, std::intptr_t descending)
{
    const int order = a < b ? -1 : a > b ? 1 : 0;
    return descending ? -order : order;
}

void BM_SortRows(benchmark::State& state)
{
    auto list = MakeList<CEasyListCtrl>();
    Fill(*list, static_cast<int>(state.range(0)), true);
    list->SelectOnly(list->GetItemCount() / 2);
    std::intptr_t descending = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        list->SortItems(CompareData, descending);
        QApplication::processEvents();
        // Reversed each round, so that later rounds do not sort rows that are already in the
        // requested order. Only the first round starts from the shuffled data.
        descending = !descending;
        if (Stalled(state, timer))
            break;
    }
}
BENCHMARK(BM_SortRows)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The messages differ in line number first and then in a six-digit number, so as plain text rows
// 0, 6, 12 and so on come first, ahead of row 1.
void BM_SortRowsByText(benchmark::State& state)
{
    auto list = MakeList<CEasyListCtrl>();
    Fill(*list, static_cast<int>(state.range(0)), true);
    bool ascending = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        list->SortItemsByText(3, ascending);
        QApplication::processEvents();
        ascending = !ascending;
        if (Stalled(state, timer))
            break;
    }
}
BENCHMARK(BM_SortRowsByText)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Even channels get image 1 and odd ones image 2, both within the three-image strip loaded by
// Prepare.
int Image(int, std::intptr_t, int channel, void*, int)
{
    return 1 + channel % 2;
}

// The plain list needs no setup. The specialisations below must stay ahead of BM_Repaint's
// instantiations, which would otherwise use this empty version.
template <typename List>
void Prepare(List&)
{
}

template <>
void Prepare(CVexListCtrlWithIcon& list)
{
    // Four 16-pixel images, matching the numbers 0 to 3 that Fill assigns; the greyed image 3 is
    // the last of them.
    QImage strip(16 * 4, 16, QImage::Format_RGB32);
    strip.fill(Qt::darkGreen);
    list.SetImageList(ListImageList::FromStrip(strip, {16, 16}, std::nullopt), CVexListCtrlWithIcon::LVSIL_SMALL);
    list.SetGreyedImage(3);
}

template <>
void Prepare(CChannelsListCtrl& list)
{
    QImage strip(19 * 3, 19, QImage::Format_RGB32);
    strip.fill(Qt::darkGreen);
    list.LoadStateImageStrip(strip, QRect(0, 0, 19, 19));
    list.SetChannelLayout(3, 16, 4);
    list.SetColumnWidth(3, 460);
    list.channelImage = Image;
}

// One full repaint of the page in the middle of 10,000 rows.
template <typename List>
void BM_Repaint(benchmark::State& state)
{
    auto list = MakeList<List>();
    Prepare(*list);
    Fill(*list, static_cast<int>(state.range(0)), false);
    // Lets the layout of the new rows run first, since the scroll bar's maximum is read next and
    // depends on it.
    QApplication::processEvents();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // repaint() paints before it returns, unlike update(), so the timer covers the painting
        // without processing events. It needs a visible widget, which MakeList provides.
        list->viewport()->repaint();
        if (Stalled(state, timer))
            break;
    }
}
BENCHMARK_TEMPLATE(BM_Repaint, CEasyListCtrl)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Repaint, CVexListCtrlWithIcon)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Repaint, CChannelsListCtrl)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
