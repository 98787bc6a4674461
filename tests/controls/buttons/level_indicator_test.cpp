// The bitmap level meter and its fader as windows: pictures by id, what a row
// of the meter shows as the levels rise and fall on a stepped clock, two
// channels, mirroring, and dragging the fader with the mouse.
#include "manual_clock.h"
#include "meter_test_support.h"

#include "controls/buttons/level_indicator.h"
#include "controls/buttons/level_slider.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testsupport;

// A row of the plain pictures (100 px wide): lit up to `lit`, lit strips of the
// peak or marker at [from, to), unlit elsewhere.
std::string Expected(int width, int lit, std::vector<std::pair<int, int>> strips = {})
{
    std::string row(static_cast<std::size_t>(width), 'U');
    for (int x = 0; x < lit; ++x)
        row[static_cast<std::size_t>(x)] = 'L';
    for (const auto& [from, to] : strips) {
        for (int x = from; x < to; ++x)
            row[static_cast<std::size_t>(x)] = 'L';
    }
    return row;
}

class LevelIndicatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        meter.SetBitmapSource(PlainPictures);
        meter.SetTimerFactory(clock.TimerFactory());
        // Shown, so that a resize reaches the meter at once.
        dialog.resize(400, 300);
        dialog.show();
    }

    std::string ShownRow(int y = 5) { return Row(meter.grab().toImage(), y, LitOrUnlit); }

    ManualClock clock;
    QWidget dialog;
    CBmpLevelIndicator meter{&dialog};
};

TEST_F(LevelIndicatorTest, FallsTickByTickWithAHeldPeak)
{
    ASSERT_TRUE(meter.SetBitmaps(false, true, kUnlit, kLit, 1, 0, 0, 0, 0));
    EXPECT_EQ(meter.size(), QSize(100, 10)); // a window without a size takes the pictures'
    EXPECT_TRUE(meter.TimerRunning());
    meter.SetRange(-48, 0);
    EXPECT_EQ(ShownRow(), Expected(100, 0));

    meter.SetLevel(-24); // position 100 x 24 / 48 = 50
    EXPECT_EQ(ShownRow(), Expected(100, 50));
    meter.SetLevel(-40);
    EXPECT_EQ(ShownRow(), Expected(100, 50));
    struct Step {
        int ticks, level, lit;
        std::vector<std::pair<int, int>> peak;
    };
    // 1 a tick; the peak strip (the two pixels below its position) is held 19 ticks.
    const Step steps[] = {{1, -25, 47, {{48, 50}}},
                          {9, -34, 29, {{48, 50}}},
                          {9, -43, 10, {{48, 50}}},
                          {1, -44, 8, {}},
                          {10, -48, 0, {}}};
    for (const Step& step : steps) {
        clock.Advance(step.ticks * CBmpLevelIndicator::kTimerPeriod);
        SCOPED_TRACE(step.level);
        EXPECT_EQ(meter.Levels().Level(), step.level);
        EXPECT_EQ(ShownRow(), Expected(100, step.lit, step.peak));
    }
}

TEST_F(LevelIndicatorTest, AMeterAtRestWakesNothingUntilItsNextLevel)
{
    ASSERT_TRUE(meter.SetBitmaps(false, true, kUnlit, kLit, 1, 0, 0, 0, 0));
    meter.SetRange(-48, 0);
    meter.SetLevel(-20);
    meter.SetLevel(-30);
    // Falling to -30, then the peak's hold runs out: then nothing moves.
    clock.Advance(30 * CBmpLevelIndicator::kTimerPeriod);
    EXPECT_EQ(meter.Levels().Level(), -48);
    EXPECT_EQ(clock.RunningTimers(), 0);
    EXPECT_TRUE(meter.TimerRunning()); // resting, not stopped
    EXPECT_EQ(ShownRow(), Expected(100, 0));

    meter.SetLevel(-10);
    meter.SetLevel(-40);
    EXPECT_EQ(clock.RunningTimers(), 1);
    clock.Advance(CBmpLevelIndicator::kTimerPeriod);
    EXPECT_EQ(meter.Levels().Level(), -11);
    EXPECT_EQ(ShownRow(), Expected(100, 77, {{77, 79}}));
}

TEST_F(LevelIndicatorTest, StopDropsThePeakAndTheTimer)
{
    ASSERT_TRUE(meter.SetBitmaps(false, true, kUnlit, kLit, 1, 0, 0, 0, 0));
    meter.SetRange(-48, 0);
    meter.SetLevel(-12);
    meter.SetLevel(-47);
    clock.Advance(4 * CBmpLevelIndicator::kTimerPeriod);
    meter.Stop();
    EXPECT_FALSE(meter.TimerRunning());
    EXPECT_EQ(meter.Levels().Peak(), -48);
    clock.Advance(1000);
    EXPECT_EQ(meter.Levels().Level(), -16); // no more ticks
    meter.RestartTimer();
    EXPECT_TRUE(meter.TimerRunning());
}

TEST_F(LevelIndicatorTest, PicturesThatDoNotLoad)
{
    // The alternatives fall back to the normal pictures.
    ASSERT_TRUE(meter.SetBitmaps(false, true, kUnlit, kLit, kMissing, kAltLit, 1, 0, 0, 0, 0));
    meter.SetRange(-48, 0);
    meter.SetLevel(-24);
    meter.SetAlternateBitmap(true);
    const QImage shot = meter.grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 5), PictureColour(kAltLit));
    EXPECT_EQ(shot.pixelColor(90, 5), kUnlitColour);
    meter.SetAlternateBitmaps(false, false);
    EXPECT_EQ(meter.grab().toImage().pixelColor(10, 5), kLitLeft);

    // A missing lit picture: false, no pictures, no timer restarted, the old ids kept.
    CBmpLevelIndicator fresh(&dialog);
    fresh.SetBitmapSource(PlainPictures);
    fresh.SetTimerFactory(clock.TimerFactory());
    EXPECT_FALSE(fresh.SetBitmaps(false, true, kUnlit, kMissing, 1, 0, 0, 0, 0));
    EXPECT_FALSE(fresh.TimerRunning());
    EXPECT_FALSE(meter.SetBitmaps(true, false, kMissing, kLit, 3, 1, 1, 1, 1));
    EXPECT_EQ(meter.grab().toImage().pixelColor(10, 5), QColor(Qt::black));
    EXPECT_FALSE(meter.Vertical());
    EXPECT_EQ(meter.Step(), 1);
    // A resize reloads the kept ids.
    meter.resize(200, 10);
    EXPECT_EQ(meter.grab().toImage().pixelColor(10, 5), kLitLeft);
}

TEST_F(LevelIndicatorTest, PicturesFitTheWindow)
{
    struct Case {
        QSize window, meter;
    };
    // Within 2 pixels the pictures keep their size and the window takes it.
    // A window of no size takes the pictures' size rather than losing them.
    for (const Case c :
         {Case{{200, 20}, {200, 20}}, Case{{102, 12}, {100, 10}}, Case{{97, 10}, {97, 10}}, Case{{0, 0}, {100, 10}}}) {
        SCOPED_TRACE(c.window.width());
        CBmpLevelIndicator placed(&dialog);
        placed.SetBitmapSource(PlainPictures);
        placed.show();
        placed.resize(c.window);
        ASSERT_TRUE(placed.SetBitmaps(false, true, kUnlit, kLit, 1, 0, 0, 0, 0));
        EXPECT_EQ(placed.MeterSize(), c.meter);
        EXPECT_EQ(placed.size(), c.meter);
        placed.SetRange(-48, 0);
        placed.SetLevel(-24);
        EXPECT_EQ(Row(placed.grab().toImage(), c.meter.height() / 2, LitOrUnlit),
                  Expected(c.meter.width(), c.meter.width() / 2));
    }
    // A later resize brings the pictures along.
    ASSERT_TRUE(meter.SetBitmaps(false, true, kUnlit, kLit, 1, 0, 0, 0, 0));
    meter.resize(300, 10);
    EXPECT_EQ(meter.MeterSize(), QSize(300, 10));
}

TEST_F(LevelIndicatorTest, StepsAndMarginsShapeTheScale)
{
    struct Case {
        int step, marginLeft, marginRight, level, lit;
    };
    // Length 100 - margins, in whole steps; the position counts from the left margin.
    const Case cases[] = {
        {1, 0, 0, -12, 75}, {7, 0, 0, -12, 73}, {1, 10, 10, -24, 50}, {0, 0, 0, -12, 75}, {200, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_TRUE(meter.SetBitmaps(false, true, kUnlit, kLit, c.step, c.marginLeft, 0, c.marginRight, 0));
        meter.SetRange(-48, 0);
        meter.SetLevel(c.level);
        EXPECT_EQ(static_cast<int>(meter.ScalePosition(c.level)), c.lit);
    }
}

TEST_F(LevelIndicatorTest, TwoChannelsShareTheMeter)
{
    ASSERT_TRUE(meter.SetBitmaps(false, true, kUnlit, kLit, 1, 0, 0, 0, 0));
    meter.SetRange(-48, 0);
    meter.SetLevels(-36, -12);
    // Upper half channel 1, lower half channel 2; the peak (the higher) on both.
    EXPECT_EQ(ShownRow(2), Expected(100, 25, {{73, 75}}));
    EXPECT_EQ(ShownRow(7), Expected(100, 75));

    // Vertical, an odd width: left columns channel 1, right columns channel 2,
    // the middle column unlit; the bar grows from the bottom.
    CBmpLevelIndicator vertical(&dialog);
    vertical.SetBitmapSource(PlainPictures);
    vertical.show();
    vertical.resize(11, 100);
    ASSERT_TRUE(vertical.SetBitmaps(true, true, kUnlit, kLit, 1, 0, 0, 0, 0));
    vertical.SetRange(-48, 0);
    vertical.SetLevels(-24, -12);
    const QImage shot = vertical.grab().toImage();
    // Rows from the top; the peak (-12, position 75) is a one-step strip at row 25.
    const auto column = [](int lit) {
        std::string rows =
            std::string(static_cast<std::size_t>(100 - lit), 'U') + std::string(static_cast<std::size_t>(lit), 'L');
        rows[25] = 'L';
        return rows;
    };
    EXPECT_EQ(Column(shot, 2, LitOrUnlit), column(50));
    EXPECT_EQ(Column(shot, 5, LitOrUnlit), column(0));
    EXPECT_EQ(Column(shot, 8, LitOrUnlit), column(75));
}

TEST_F(LevelIndicatorTest, RightToLeftMetersGrowFromTheRight)
{
    meter.setLayoutDirection(Qt::RightToLeft);
    ASSERT_TRUE(meter.SetBitmaps(false, true, kUnlit, kLit, 1, 0, 0, 0, 0));
    meter.SetRange(-48, 0);
    meter.SetLevel(-36);
    std::string expected = Expected(100, 25);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(ShownRow(), expected);
    // The pictures are mirrored: the start of the scale is at the right edge.
    QImage shot = meter.grab().toImage();
    EXPECT_EQ(shot.pixelColor(99, 5), kLitLeft);
    meter.SetLevel(0);
    shot = meter.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 5), kLitRight);
    EXPECT_EQ(shot.pixelColor(99, 5), kLitLeft);
}

TEST_F(LevelIndicatorTest, MarkerSymbolAndReversedDirection)
{
    ASSERT_TRUE(meter.SetBitmaps(false, true, kUnlit, kLit, 1, 0, 0, 0, 0));
    meter.SetRange(-48, 0);
    meter.SetMarker(12); // at -12: position 75
    EXPECT_EQ(ShownRow(), Expected(100, 0, {{73, 75}}));
    ASSERT_TRUE(meter.LoadSymbolImages(kSymbols, 8, 1));
    EXPECT_FALSE(meter.LoadSymbolImages(kMissing, 8, 1));
    QImage shot = meter.grab().toImage();
    EXPECT_EQ(shot.pixelColor(95, 4), QColor(Qt::cyan)); // the symbol at the end, centred
    EXPECT_EQ(shot.pixelColor(92, 4), kUnlitColour);     // its black border is transparent
    meter.SetSymbolImage(-1);
    EXPECT_EQ(meter.grab().toImage().pixelColor(95, 4), kUnlitColour);

    // Reversed: lit from the right end, no peak, marker or symbol.
    ASSERT_TRUE(meter.SetBitmaps(false, false, kUnlit, kLit, 1, 0, 0, 0, 0));
    meter.SetSymbolImage(1);
    meter.SetLevel(-36);
    std::string expected = Expected(100, 25);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(ShownRow(), expected);
}

TEST_F(LevelIndicatorTest, SymbolListsAreCopiedOrTakenOver)
{
    controls::ImageList list(QSize(4, 4));
    QImage square(8, 4, QImage::Format_RGB32);
    square.fill(Qt::white);
    ASSERT_EQ(list.Add(square), 0);
    EXPECT_FALSE(meter.SetSymbolImageList(nullptr, 0, false));
    EXPECT_TRUE(meter.SetSymbolImageList(&list, 0, false));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(meter.SetSymbolImageList(&list, 1, true));
    EXPECT_EQ(list.Count(), 0);
}

class LevelSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fader.SetBitmapSource(PlainPictures);
        fader.SetTimerFactory(clock.TimerFactory());
        fader.SetNoticeSink([this](const controls::ControlNotice& notice) { notices.push_back(notice); });
        dialog.resize(400, 100);
        fader.move(20, 30);
        fader.resize(200, 20);
        ASSERT_TRUE(fader.SetBitmaps(false, true, kUnlit, kLit, 1, 0, 0, 0, 0));
        ASSERT_TRUE(fader.LoadThumbImages(kThumb, platform::gui::RGB(255, 0, 255)));
        ASSERT_TRUE(fader.SetValueRange(0, 100)); // 2 pixels a value
        dialog.show();
    }

    // The scroll messages that arrived, as (code, value).
    std::vector<std::pair<int, int>> Arrived()
    {
        QApplication::processEvents();
        std::vector<std::pair<int, int>> arrived;
        for (const controls::ControlNotice& notice : notices) {
            EXPECT_EQ(notice.message, controls::WM_HSCROLL);
            EXPECT_EQ(notice.control, &fader);
            arrived.emplace_back(controls::ScrollCode(notice.wParam), controls::ScrollValue(notice.wParam));
        }
        notices.clear();
        return arrived;
    }

    using Notices = std::vector<std::pair<int, int>>;
    ManualClock clock;
    QWidget dialog;
    CBmpLevelSliderCtrl fader{&dialog};
    std::vector<controls::ControlNotice> notices;
};

TEST_F(LevelSliderTest, DraggingTheThumbTracksAndStopsAtTheEnds)
{
    EXPECT_EQ(fader.ThumbCentre(), 0);
    EXPECT_EQ(fader.ThumbRect(), QRect(-5, 3, 10, 14));
    QTest::mousePress(&fader, Qt::LeftButton, {}, QPoint(2, 10));
    EXPECT_TRUE(fader.Dragging());
    QTest::mouseMove(&fader, QPoint(80, 10));
    EXPECT_TRUE(notices.empty()); // posted, not sent
    EXPECT_EQ(Arrived(), (Notices{{controls::SB_THUMBTRACK, 40}}));
    QTest::mouseMove(&fader, QPoint(81, 10)); // the same value: nothing
    EXPECT_EQ(Arrived(), Notices{});
    QTest::mouseMove(&fader, QPoint(500, 10)); // stops a pixel inside the bar's end
    EXPECT_EQ(fader.ThumbCentre(), 199);
    QTest::mouseMove(&fader, QPoint(-50, 10));
    EXPECT_EQ(fader.ThumbCentre(), 1);
    QTest::mouseRelease(&fader, Qt::LeftButton, {}, QPoint(-50, 10));
    EXPECT_FALSE(fader.Dragging());
    EXPECT_EQ(Arrived(),
              (Notices{{controls::SB_THUMBTRACK, 99}, {controls::SB_THUMBTRACK, 0}, {controls::SB_THUMBPOSITION, 0}}));
}

TEST_F(LevelSliderTest, APressBesideTheThumbJumps)
{
    QTest::mousePress(&fader, Qt::LeftButton, {}, QPoint(121, 10));
    EXPECT_FALSE(fader.Dragging());
    EXPECT_EQ(Arrived(), (Notices{{controls::SB_THUMBPOSITION, 60}}));
    QTest::mouseMove(&fader, QPoint(30, 10)); // not dragging: the thumb stays
    QTest::mouseRelease(&fader, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_EQ(fader.GetValue(), 60);
    EXPECT_EQ(Arrived(), Notices{});

    fader.SetValue(25);
    EXPECT_EQ(fader.ThumbCentre(), 50);
    EXPECT_FALSE(fader.SetValueRange(7, 7)); // no range to spread over the bar
    EXPECT_EQ(fader.GetValue(), 25);

    // A bar without length (margins eat it) gives no pixels per value.
    CBmpLevelSliderCtrl narrow(&dialog);
    narrow.SetBitmapSource(PlainPictures);
    ASSERT_TRUE(narrow.SetBitmaps(false, true, kUnlit, kLit, 1, 50, 0, 50, 0));
    ASSERT_TRUE(narrow.SetValueRange(-10, 10));
    EXPECT_EQ(narrow.GetValue(), -10);
}

} // namespace
