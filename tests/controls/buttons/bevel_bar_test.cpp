// The bevelled bar: where the bar lies, its bevel pixel for pixel, the
// indeterminate animation on a stepped clock, and dragging it with the mouse.
#include "manual_clock.h"

#include "controls/buttons/bevel_bar.h"
#include "platform/gui/dialog_controls.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::gui::COLORREF;
using platform::gui::RGB;

TEST(BevelBarColours, LightenAndDarkenStopAtTheEnds)
{
    struct Case {
        COLORREF colour, lighter, darker;
    };
    const Case cases[] = {{RGB(0, 100, 220), RGB(51, 151, 255), RGB(0, 49, 169)},
                          {RGB(255, 255, 255), RGB(255, 255, 255), RGB(204, 204, 204)},
                          {RGB(0, 0, 0), RGB(51, 51, 51), RGB(0, 0, 0)}};
    for (const Case& c : cases) {
        EXPECT_EQ(LightenColour(c.colour), c.lighter) << std::hex << c.colour;
        EXPECT_EQ(DarkenColour(c.colour), c.darker) << std::hex << c.colour;
    }
}

class BevelBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.resize(100, 300);
        bar.resize(20, 200);
        platform::gui::SetControlId(bar, 1499);
        bar.SetTimerFactory(clock.TimerFactory());
        bar.SetNoticeSink([this](const controls::ControlNotice& notice) {
            EXPECT_EQ(notice.message, controls::WM_NOTIFY);
            EXPECT_EQ(notice.wParam, 1499u);
            EXPECT_EQ(notice.code, CMacProgressCtrl::kNotifyStartChanged);
            starts.push_back(notice.value);
        });
        bar.SetBkColor(RGB(30, 30, 30));
        bar.SetBarColor(RGB(0, 100, 220));
        dialog.show();
    }

    std::vector<int> TakeStarts() { return std::exchange(starts, {}); }

    testsupport::ManualClock clock;
    QWidget dialog;
    CMacProgressCtrl bar{&dialog};
    std::vector<int> starts;
};

TEST_F(BevelBarTest, WhereTheBarLies)
{
    struct Case {
        bool vertical;
        int lower, upper, start, end, minimum;
        QRect expected;
    };
    const Case cases[] = {
        {true, 0, 100, 0, 50, -1, QRect(0, 100, 20, 100)},
        {true, 0, 100, 10, 30, -1, QRect(0, 140, 20, 40)},
        // An empty range shows the bar over the whole height.
        {true, 7, 7, 7, 7, -1, QRect(0, 0, 20, 200)},
        // Shorter than the minimum length: drawn that long.
        {true, 0, 100, 20, 22, 10, QRect(0, 148, 20, 10)},
        {true, 0, 100, 0, 2, 10, QRect(0, 190, 20, 10)},
        // Horizontal: from the left edge to the end value; an empty range fills it.
        {false, 0, 100, 0, 25, -1, QRect(0, 0, 5, 200)},
        {false, 3, 3, 3, 3, -1, QRect(0, 0, 20, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.y());
        bar.SetStyle(c.vertical ? CMacProgressCtrl::kStyleVertical : 0);
        bar.SetRange(c.lower, c.upper);
        bar.SetSpan(c.start, c.end);
        bar.m_minimumBarLength = c.minimum;
        EXPECT_EQ(bar.BarRect(), c.expected);
        bar.grab(); // paints without dividing by zero
    }
}

TEST_F(BevelBarTest, SpanAndPositionStayInTheRange)
{
    bar.SetRange(0, 100);
    bar.SetSpan(-5, 130);
    EXPECT_EQ(bar.Start(), 0);
    EXPECT_EQ(bar.End(), 100);
    bar.SetSpan(20, 40);
    bar.SetPos(60);
    EXPECT_EQ(bar.Start(), 0);
    EXPECT_EQ(bar.End(), 60);
}

// One letter per ramp colour: B bar, 1 and 2 lighter, d and D darker, k background.
std::string Classified(const QImage& image, int y, const CMacProgressCtrl& bar)
{
    std::string row;
    for (int x = 0; x < image.width(); ++x) {
        const COLORREF colour = platform::gui::ColorRefFromColor(image.pixelColor(x, y));
        char letter = '?';
        if (colour == RGB(30, 30, 30))
            letter = 'k';
        else if (colour == bar.RampColor(CMacProgressCtrl::kBar))
            letter = 'B';
        else if (colour == bar.RampColor(CMacProgressCtrl::kLighter1))
            letter = '1';
        else if (colour == bar.RampColor(CMacProgressCtrl::kLighter2))
            letter = '2';
        else if (colour == bar.RampColor(CMacProgressCtrl::kDarker1))
            letter = 'd';
        else if (colour == bar.RampColor(CMacProgressCtrl::kDarker2))
            letter = 'D';
        row += letter;
    }
    return row;
}

TEST_F(BevelBarTest, TheVerticalBevel)
{
    bar.SetRange(0, 100);
    bar.SetSpan(10, 30); // rows 140..179
    const QImage image = bar.grab().toImage();
    EXPECT_EQ(Classified(image, 100, bar), std::string(20, 'k'));
    EXPECT_EQ(Classified(image, 160, bar), "dB12"
                                           "222222222222"
                                           "1BdD");
    EXPECT_EQ(Classified(image, 140, bar), "BBBBBBBBBBBBBBBBBBBB"); // the top edge in the bar colour
    EXPECT_EQ(Classified(image, 179, bar).substr(1), "DDDDDDDDDDDDDDDDDDD");

    // A bar lower than 4 pixels is a plain rectangle.
    bar.SetSpan(10, 11);
    const QImage low = bar.grab().toImage();
    const int top = bar.BarRect().y();
    EXPECT_EQ(bar.BarRect().height(), 2);
    EXPECT_EQ(Classified(low, top, bar), std::string(20, 'd'));
}

TEST_F(BevelBarTest, IndeterminateStripesMove)
{
    bar.SetIndeterminate(true);
    EXPECT_EQ(bar.BarRect(), bar.rect());
    const QImage first = bar.grab().toImage();
    clock.Advance(CMacProgressCtrl::kAnimationPeriod);
    EXPECT_EQ(bar.AnimationStep(), 1);
    // The stripes moved down by one row.
    EXPECT_EQ(Classified(bar.grab().toImage(), 61, bar), Classified(first, 60, bar));
    clock.Advance(19 * CMacProgressCtrl::kAnimationPeriod);
    EXPECT_EQ(bar.AnimationStep(), 0);
    bar.SetIndeterminate(false);
    clock.Advance(1000);
    EXPECT_EQ(bar.AnimationStep(), 0);
}

TEST_F(BevelBarTest, DraggingTheBarMovesItsStartWithinTheRange)
{
    bar.m_dragEnabled = true;
    bar.m_dragColour = RGB(200, 0, 0);
    bar.SetRange(0, 100);
    bar.SetSpan(10, 30); // rows 140..179
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(10, 160));
    EXPECT_TRUE(bar.Dragging());
    EXPECT_EQ(bar.BarColor(), RGB(200, 0, 0));
    struct Move {
        int y;
        std::vector<int> notified;
    };
    // The bar's bottom follows the pointer 20 pixels below it; 160 pixels of
    // travel carry 80 values of start.
    const Move moves[] = {{100, {40}}, {99, {}}, {-500, {80}}, {-600, {}}, {1000, {0}}, {150, {15}}};
    for (const Move& move : moves) {
        SCOPED_TRACE(move.y);
        QTest::mouseMove(&bar, QPoint(10, move.y));
        EXPECT_EQ(TakeStarts(), move.notified);
    }
    // At the top the bar keeps its length: start = upper - span.
    QTest::mouseMove(&bar, QPoint(10, -500));
    EXPECT_EQ(bar.Start(), 80);
    EXPECT_EQ(bar.End(), 100);
    EXPECT_EQ(TakeStarts(), std::vector<int>{80});
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(10, -500));
    EXPECT_FALSE(bar.Dragging());
    EXPECT_EQ(bar.BarColor(), RGB(0, 100, 220));
}

TEST_F(BevelBarTest, PressesBesideTheBarAndBarsThatCannotMove)
{
    bar.SetRange(0, 100);
    bar.SetSpan(10, 30);
    // Dragging not enabled: nothing.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(10, 50));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(10, 50));
    EXPECT_EQ(bar.Start(), 10);

    // Beside the bar: its bottom jumps to the pointer, without a drag.
    bar.m_dragEnabled = true;
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(10, 50));
    EXPECT_FALSE(bar.Dragging());
    EXPECT_EQ(TakeStarts(), std::vector<int>{75});
    QTest::mouseMove(&bar, QPoint(10, 190));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(10, 190));
    EXPECT_EQ(bar.Start(), 75);

    // A bar over the whole range has nowhere to go (and nothing divides by zero).
    bar.SetSpan(0, 100);
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(10, 100));
    QTest::mouseMove(&bar, QPoint(10, 20));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(bar.Start(), 0);
    EXPECT_EQ(bar.End(), 100);
    EXPECT_TRUE(TakeStarts().empty());
}

} // namespace
