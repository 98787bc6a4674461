// The LED bar and LED fader: layout, a level that rises at once and falls on a
// stepped clock, the peak marker, what the bar shows, and the fader's knob
// dragged with the mouse.
#include "manual_clock.h"
#include "meter_test_support.h"

#include "controls/buttons/led_bar.h"
#include "controls/buttons/led_slider.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testsupport;

constexpr float kSegmentsPerDb = 113.0F / 48.0F;

template <typename Bar>
class LedBarFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.resize(200, 300);
        bar.resize(60, 260);
        bar.SetBitmapSource(PlainPictures);
        bar.SetTimerFactory(clock.TimerFactory());
        bar.SetBkColor(platform::gui::RGB(20, 20, 20));
        dialog.show();
    }
    // Lays out the level pop-up's bar: 18 x 227 at 96 DPI, 113 segments over -48..0.
    void LayOut(bool bitmaps)
    {
        if (bitmaps) {
            ASSERT_TRUE(bar.LoadBitmaps(kLedOff, kLedOn));
        }
        ASSERT_TRUE(bar.SetLayout(18, 227, 1, 113, 1.0F, 1.0F));
        ASSERT_TRUE(bar.CLedProgressCtrl::SetRange(-48, 0));
    }

    ManualClock clock;
    QWidget dialog;
    Bar bar{&dialog};
};

using LedBarTest = LedBarFixture<CLedProgressCtrl>;

TEST_F(LedBarTest, LayoutCentresTheBar)
{
    LayOut(true);
    // Pitch 227 / 113 = 2, so the bar is 226 high; centred, then 1 lower.
    EXPECT_EQ(bar.Pitch(), 2);
    EXPECT_EQ(bar.BarRect(), QRect(21, 18, 18, 226));
    EXPECT_FALSE(bar.SetLayout(18, 227, 1, 0, 1.0F, 1.0F)); // no segments: nothing to divide by
    EXPECT_EQ(bar.SegmentCount(), 113);
    // A width of -1 takes a third of the window, a height of -1 the window's.
    ASSERT_TRUE(bar.SetLayout(-1, -1, 0, 100, 1.0F, 1.0F));
    EXPECT_EQ(bar.BarRect(), QRect(20, 30, 20, 200));
}

TEST_F(LedBarTest, RisesAtOnceAndFallsOneAndAHalfSegmentsATick)
{
    LayOut(true);
    bar.grab(); // the first paint starts the timers
    EXPECT_TRUE(bar.TimersRunning());
    bar.SetLevel(-10);
    const float high = 38 * kSegmentsPerDb;
    EXPECT_FLOAT_EQ(bar.Level(), high);
    EXPECT_EQ(bar.Peak(), static_cast<int>(high));
    bar.SetLevel(-40); // lower: not at once
    EXPECT_FLOAT_EQ(bar.Level(), high);
    for (int tick = 1; tick <= 10; ++tick) {
        clock.Advance(CLedProgressCtrl::kFallPeriod);
        EXPECT_NEAR(bar.Level(), high - 1.5F * static_cast<float>(tick), 1e-4) << tick;
    }
    // A rise on the way stops the fall there.
    bar.SetLevel(-5);
    EXPECT_FLOAT_EQ(bar.Level(), 43 * kSegmentsPerDb);
    clock.Advance(100 * CLedProgressCtrl::kFallPeriod);
    EXPECT_EQ(bar.Level(), 0.0F);
}

TEST_F(LedBarTest, ThePeakSnapsToTheLevelEveryTwoSeconds)
{
    LayOut(true);
    bar.grab();
    bar.SetLevel(-10);
    bar.SetLevel(-48);
    const float high = 38 * kSegmentsPerDb;
    clock.Advance(CLedProgressCtrl::kPeakPeriod - 1);
    EXPECT_EQ(bar.Peak(), static_cast<int>(high));
    // The peak timer, started first, comes before the 40th fall tick.
    clock.Advance(1);
    EXPECT_EQ(bar.Peak(), static_cast<int>(high - 39 * 1.5F));
    // Once the level is down, the peak goes.
    clock.Advance(CLedProgressCtrl::kPeakPeriod);
    EXPECT_EQ(bar.Level(), 0.0F);
    EXPECT_EQ(bar.Peak(), -1);
}

TEST_F(LedBarTest, ALevelAboveTheRangeFillsTheBarAndNoMore)
{
    LayOut(true);
    bar.SetLevel(30);
    EXPECT_FLOAT_EQ(bar.Level(), 49 * kSegmentsPerDb); // past the 113 segments
    EXPECT_EQ(bar.LitHeight(), 226);
    const QImage shot = bar.grab().toImage();
    const QColor on = PictureColour(kLedOn);
    const QColor ground(20, 20, 20);
    // Lit from the bar's bottom to its top; above it only the background.
    EXPECT_EQ(shot.pixelColor(30, 243), on);
    EXPECT_EQ(shot.pixelColor(22, 18), on);
    for (int y = 0; y < 18; ++y) {
        EXPECT_EQ(shot.pixelColor(30, y), ground) << y;
    }
}

TEST_F(LedBarTest, EqualBoundsAreRefused)
{
    LayOut(true);
    EXPECT_FALSE(bar.SetRange(5, 5));
    EXPECT_FLOAT_EQ(bar.SegmentsPerUnit(), kSegmentsPerDb);
    bar.SetLevel(-24);
    EXPECT_FLOAT_EQ(bar.Level(), 24 * kSegmentsPerDb);
}

TEST_F(LedBarTest, BitmapsShowTheLitPartAndThePeakMarker)
{
    LayOut(true);
    bar.SetLevel(-24); // 56.5 segments: 113 lit rows
    bar.SetLevel(-48);
    clock.Advance(0);
    QImage shot = bar.grab().toImage();
    const std::string column = Column(shot, 22, [](QColor colour) {
        return colour == PictureColour(kLedOn) ? 'L' : colour == PictureColour(kLedOff) ? 'U' : '?';
    });
    EXPECT_EQ(column.substr(18, 226), std::string(113, 'U') + std::string(113, 'L'));
    // After falling, the peak marker (2 rows, 14 wide, zone 1 colour) stays at segment 56.
    clock.Advance(20 * CLedProgressCtrl::kFallPeriod);
    shot = bar.grab().toImage();
    const int markerTop = 244 - 56 * 2 - 1 + 2;
    EXPECT_EQ(shot.pixelColor(30, markerTop), QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(30, markerTop + 1), QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(22, markerTop), PictureColour(kLedOff)); // narrower than the bar
}

TEST_F(LedBarTest, DrawnSegmentsInTheirZones)
{
    LayOut(false);
    bar.SetLevel(-24); // segments 0..55 lit
    bar.SetLevel(-48);
    clock.Advance(0);
    const QImage shot = bar.grab().toImage();
    struct Case {
        int segment;
        QColor colour;
    };
    // Lit zone 1 below the level and the peak segment (56), unlit zones above
    // them; zones from 85 and 99.
    const Case cases[] = {{0, QColor(0, 255, 0)},  {56, QColor(0, 255, 0)}, {57, QColor(0, 50, 0)},
                          {90, QColor(50, 50, 0)}, {105, QColor(50, 0, 0)}, {112, QColor(50, 0, 0)}};
    for (const Case& c : cases) {
        const int y = 244 - c.segment * 2 - 1 - 1; // inside the segment
        EXPECT_EQ(shot.pixelColor(30, y), c.colour) << c.segment;
    }
}

using LedSliderTest = LedBarFixture<CLedSliderCtrl>;

TEST_F(LedSliderTest, DraggingTheKnobTracksAndStopsInsideTheBarEnds)
{
    LayOut(true);
    ASSERT_TRUE(bar.SetThumbImage(kKnob, 4, platform::gui::RGB(255, 255, 255), 1.0F, 1.0F));
    ASSERT_TRUE(bar.SetRange(-17, 17)); // 226 / 34 pixels a value
    EXPECT_FALSE(bar.SetRange(3, 3));
    std::vector<std::pair<int, int>> arrived;
    bar.SetNoticeSink([&arrived, this](const controls::ControlNotice& notice) {
        EXPECT_EQ(notice.message, controls::WM_VSCROLL);
        EXPECT_EQ(notice.control, &bar);
        arrived.emplace_back(controls::ScrollCode(notice.wParam), controls::ScrollValue(notice.wParam));
    });
    EXPECT_EQ(bar.ThumbRect(), QRect(15, 238, 30, 12));
    EXPECT_EQ(bar.grab().toImage().pixelColor(30, 240), QColor(0, 0, 128));

    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(30, 244));
    EXPECT_TRUE(bar.Dragging());
    EXPECT_EQ(bar.ThumbCentre(), 243); // the bar's bottom less the vertical scale
    EXPECT_EQ(bar.GetValue(), -16);
    EXPECT_EQ(bar.grab().toImage().pixelColor(30, 240), QColor(255, 140, 0)); // pressed
    QTest::mouseMove(&bar, QPoint(30, 100));
    QTest::mouseMove(&bar, QPoint(30, -100));
    EXPECT_EQ(bar.ThumbCentre(), 19); // the bar's top plus the vertical scale
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(30, -100));
    EXPECT_TRUE(arrived.empty()); // posted
    QApplication::processEvents();
    using Notices = std::vector<std::pair<int, int>>;
    EXPECT_EQ(arrived,
              (Notices{{controls::SB_THUMBTRACK, 4}, {controls::SB_THUMBTRACK, 16}, {controls::SB_THUMBPOSITION, 16}}));
    arrived.clear();

    // Beside the knob: it jumps, once.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(30, 200));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(30, 200));
    QApplication::processEvents();
    EXPECT_EQ(arrived, (Notices{{controls::SB_THUMBPOSITION, -10}}));
    arrived.clear();

    // While something else holds the level the fader ignores the mouse.
    bar.EnableMouse(false);
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(30, 60));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(30, 60));
    QApplication::processEvents();
    EXPECT_TRUE(arrived.empty());
    EXPECT_EQ(bar.ThumbCentre(), 200);

    bar.SetThumbImageIndices(2, 3);
    bar.SetValue(7); // 24 values up: 159 pixels
    EXPECT_EQ(bar.ThumbCentre(), 244 - 159);
    EXPECT_EQ(bar.grab().toImage().pixelColor(30, 244 - 159), QColor(120, 60, 0));
}

TEST_F(LedSliderTest, KnobStripsThatCannotBeUsed)
{
    // A knob range before the layout has no pixels to spread over.
    ASSERT_TRUE(bar.SetRange(-17, 17));
    EXPECT_EQ(bar.GetValue(), -17);
    LayOut(true);
    EXPECT_FALSE(bar.SetThumbImage(kKnob, 0, 0xFFFFFF, 1.0F, 1.0F)); // no knobs to cut
    EXPECT_FALSE(bar.SetThumbImage(kMissing, 4, 0xFFFFFF, 1.0F, 1.0F));
    // Scaled knobs are cut to at most the window's width.
    ASSERT_TRUE(bar.SetThumbImage(kKnob, 4, 0xFFFFFF, 3.0F, 2.0F));
    EXPECT_EQ(bar.ThumbRect().size(), QSize(60, 24));
}

} // namespace
