#include "platform/gui/paint_pacer.h"

#include "platform/window.h"

#include <QPaintEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Counts its repaints and remembers the value it last drew.
class PaintCounter : public QWidget {
public:
    int value = 0;
    int painted = -1;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        painted = value;
    }
};

using Clock = std::chrono::steady_clock;

TEST(PaintPacer, ABurstOfChangesIsPaintedOncePerFrameAndTheLastOneIsNeverLost)
{
    PaintCounter window;
    new PaintPacer(window);
    window.resize(80, 40);
    window.show();
    ASSERT_TRUE(platform::PumpFor(std::chrono::seconds(10), [&] { return window.paints > 0; }));

    // A hundred changes, each followed by a turn of the event loop, as the
    // telegrams of many units bring them.
    const int before = window.paints;
    const auto start = Clock::now();
    for (int change = 1; change <= 100; ++change) {
        window.value = change;
        window.update();
        platform::PumpFor(std::chrono::milliseconds(0), [] { return false; });
    }
    const auto frames = (Clock::now() - start) / PaintPacer::kFrame;
    ASSERT_TRUE(platform::PumpFor(std::chrono::seconds(10), [&] { return window.painted == 100; }))
        << "the last change was never painted";
    // However slow the machine: no more than one repaint per frame that passed,
    // the held one at the end included.
    EXPECT_LE(window.paints - before, frames + 2);
    EXPECT_LT(window.paints - before, 100);
}

} // namespace
