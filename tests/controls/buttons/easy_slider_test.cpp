// Sliders with value buddies: value and position both ways, the buddy text as
// the operator sees it while dragging, and the item, lowest-position, sixtieths
// and two-buddy variants.
#include "controls/buttons/easy_item_slider.h"
#include "controls/buttons/easy_slider.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace {

// Gives a std::string, which compares directly with the literals in the tables and prints readably
// when a test fails.
std::string Text(const QLabel& label)
{
    return label.text().toStdString();
}

// A panel with a slider and a label as its buddy, shown so input reaches them.
template <typename Slider>
struct Panel {
    Panel()
    {
        window.resize(320, 60);
        slider = new Slider(&window);
        slider->setGeometry(10, 10, 200, 30);
        buddy = new QLabel(&window);
        buddy->setGeometry(220, 10, 90, 30);
        window.show();
    }
    // Owns the slider and the label as its children, so both pointers are good just as long as the
    // panel lives.
    QWidget window;
    Slider* slider = nullptr;
    QLabel* buddy = nullptr;
};

// Asks the style where it draws the handle, so a press hits it whatever the style or position. The
// option is filled in by hand because QSlider's own function for that is protected.
QPoint HandleCentre(QSlider& slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.upsideDown = slider.invertedAppearance();
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider).center();
}

// A value is position * step - offset, with the sign turned when inverted: 4 * 5 - 10 = 10, or -10
// inverted. The way back adds the offset and divides: (10 + 10) / 5 = 4. Each case goes both ways.
TEST(EasySlider, ValueAndPositionWithStepOffsetAndInversion)
{
    struct Case {
        int step, offset;
        bool inverted;
        // The position is what QSlider's own value() and setValue() use; the value is what
        // GetValue and SetValue use and the buddy shows.
        int position, value;
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        {5, 10, false, 4, 10, "%d", "10"},    {5, 10, true, 4, -10, "%d", "-10"},
        {1, 0, false, 7, 7, "%d dB", "7 dB"}, {2, -4, false, 3, 10, "%+d", "+10"},
        {10, 50, true, 2, 30, "%03d", "030"}, {3, 0, false, 0, 0, "Gain %d", "Gain 0"},
    };
    for (const Case& c : cases) {
        Panel<CEasySliderCtrl> panel;
        CEasySliderCtrl& slider = *panel.slider;
        slider.SetRangeAndStep(-100, 100, c.step);
        slider.SetOffset(c.offset);
        slider.SetInverted(c.inverted);
        slider.SetBuddy(panel.buddy, c.format);
        slider.setValue(c.position);
        EXPECT_EQ(slider.GetValue(), c.value) << c.step << " " << c.offset << " " << c.inverted;
        // Moves the slider away first, so that SetValue has to find the position again and cannot
        // pass by leaving it alone.
        slider.setValue(0);
        slider.SetValue(c.value);
        EXPECT_EQ(slider.value(), c.position) << c.step << " " << c.offset << " " << c.inverted;
        EXPECT_EQ(Text(*panel.buddy), c.text);
    }
}

TEST(EasySlider, RangeIsDividedByTheStep)
{
    CEasySliderCtrl slider;
    // The ends are divided by the step: -20 / 5 = -4 and 60 / 5 = 12.
    slider.SetRangeAndStep(-20, 60, 5);
    EXPECT_EQ(slider.minimum(), -4);
    EXPECT_EQ(slider.maximum(), 12);
    // A new step divides the present positions, not the values first given: -4 and 12 become -2
    // and 6, where -20 and 60 would have given -10 and 30.
    slider.SetStep(2);
    EXPECT_EQ(slider.minimum(), -2);
    EXPECT_EQ(slider.maximum(), 6);
    slider.SetRange(0, 9);
    // SetRange takes positions as they are and sets the step back to 1.
    EXPECT_EQ(slider.GetStep(), 1);
    EXPECT_EQ(slider.maximum(), 9);
}

// A step of 0 would divide by zero: it counts as 1.
TEST(EasySlider, StepZeroCountsAsOne)
{
    CEasySliderCtrl slider;
    QLabel buddy;
    slider.SetRangeAndStep(0, 40, 0);
    EXPECT_EQ(slider.maximum(), 40);
    slider.SetBuddy(&buddy, "%d");
    slider.SetValue(25);
    EXPECT_EQ(slider.value(), 25);
    slider.SetStep(0);
    EXPECT_EQ(slider.maximum(), 40);

    // The lowest-position slider turns values into positions too, so it needs the same rule for a
    // step of 0. The value 6 is above the lowest position and is shown as a number.
    CEasyMinIsMinSliderCtrl lowest;
    lowest.SetRangeAndStep(0, 10, 0);
    lowest.SetBuddyAndTexts(&buddy, "%d", "Min");
    lowest.SetValue(6);
    EXPECT_EQ(lowest.value(), 6);
    EXPECT_EQ(Text(buddy), "6");
}

// Values are worked out wide and clamped: the extremes of the range do not overflow.
TEST(EasySlider, ExtremeValuesDoNotOverflow)
{
    CEasySliderCtrl slider;
    slider.SetRange(0, INT_MAX);
    slider.SetOffset(-5);
    // Taking away an offset of -5 would give INT_MAX + 5, which is held at INT_MAX.
    slider.setValue(INT_MAX);
    EXPECT_EQ(slider.GetValue(), INT_MAX);
    slider.SetOffset(0);
    slider.SetInverted(true);
    // Turning the sign of INT_MIN gives one more than an int can hold, so the position stops at
    // INT_MAX.
    slider.SetValue(INT_MIN);
    EXPECT_EQ(slider.value(), INT_MAX);
    // INT_MIN divided by -1 does not fit an int either; the lower end has to come out as INT_MAX.
    slider.SetRangeAndStep(INT_MIN, INT_MAX, -1);
    EXPECT_EQ(slider.minimum(), INT_MAX);

    CEasyMinIsMinSliderCtrl lowest;
    QLabel buddy;
    lowest.SetRangeAndStep(INT_MIN, 0, -1);
    lowest.SetBuddyAndTexts(&buddy, "%d", "Min");
    lowest.SetValue(INT_MIN);
    // The text itself does not matter here; the point is that the same extremes get through this
    // variant without overflowing.
    EXPECT_FALSE(Text(buddy).empty());
}

TEST(EasySlider, BuddyFollowsTheOperatorsDragAndKeys)
{
    Panel<CEasySliderCtrl> panel;
    CEasySliderCtrl& slider = *panel.slider;
    // Positions run from 0 to 10, so the 30 set below stands at position 3.
    slider.SetRangeAndStep(0, 100, 10);
    slider.SetBuddy(panel.buddy, "%d %%");
    slider.SetValue(30);
    ASSERT_EQ(Text(*panel.buddy), "30 %");

    // Taken after SetValue, since the handle moves with the value.
    const QPoint handle = HandleCentre(slider);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, handle);
    EXPECT_TRUE(slider.IsMouseHeld());
    // Two pixels short of the right edge is far enough to take the slider to its last position.
    QTest::mouseMove(&slider, QPoint(slider.width() - 2, handle.y()));
    EXPECT_EQ(slider.value(), 10);
    EXPECT_EQ(Text(*panel.buddy), "100 %");

    // While the operator holds the slider, the program does not move it.
    slider.SetValue(50);
    EXPECT_EQ(slider.value(), 10);
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider.width() - 2, handle.y()));
    EXPECT_FALSE(slider.IsMouseHeld());
    // The same call that was ignored during the drag works again once the button is released: 50 /
    // 10 = 5.
    slider.SetValue(50);
    EXPECT_EQ(slider.value(), 5);

    slider.setFocus();
    // One position to the left is 4, shown as 40: the keys move by one step of 10.
    QTest::keyClick(&slider, Qt::Key_Left);
    EXPECT_EQ(Text(*panel.buddy), "40 %");
}

TEST(EasySlider, HidingTheSliderHidesItsBuddy)
{
    Panel<CEasySliderCtrl> panel;
    panel.slider->SetBuddyWindow(panel.buddy);
    panel.slider->setVisible(false);
    // isHidden tells whether the label itself was hidden, where isVisible would also depend on the
    // window around it.
    EXPECT_TRUE(panel.buddy->isHidden());
    panel.slider->setVisible(true);
    EXPECT_FALSE(panel.buddy->isHidden());
}

TEST(EasySlider, EditBuddyAndBuddyGoneFirst)
{
    CEasySliderCtrl slider;
    auto edit = std::make_unique<QLineEdit>();
    // A line edit can be the buddy as well as a label.
    slider.SetBuddy(edit.get(), "%d ms");
    slider.SetValue(12);
    EXPECT_EQ(edit->text().toStdString(), "12 ms");
    // Deletes the buddy while the slider still knows it. The slider has to notice, so that the
    // next SetValue writes to nothing and GetBuddy gives null.
    edit.reset();
    slider.SetValue(13); // no buddy to write to any more
    EXPECT_EQ(slider.GetBuddy(), nullptr);
}

TEST(EasyItemSlider, ShowsTheItemTextAndSelectsByData)
{
    Panel<CEasyItemSliderCtrl> panel;
    CEasyItemSliderCtrl& slider = *panel.slider;
    slider.SetBuddyWindow(panel.buddy);
    // The position of an item is its data plus 9, from -9 dB at 0 to +9 dB at 18.
    for (int db = -9; db <= 9; ++db)
        slider.AddItem(db > 0 ? "+" + std::to_string(db) + " dB" : std::to_string(db) + " dB", db, true);
    slider.ResetRange();
    EXPECT_EQ(slider.GetItemCount(), 19);
    EXPECT_EQ(slider.maximum(), 18);

    struct Case {
        int data, index;
        const char* text;
    };
    // The order jumps about, so each selection has to move the slider. The last case leaves it at
    // 18, which the check for a value not in the list relies on.
    const Case cases[] = {{3, 12, "+3 dB"}, {-9, 0, "-9 dB"}, {0, 9, "0 dB"}, {9, 18, "+9 dB"}};
    for (const Case& c : cases) {
        EXPECT_EQ(slider.SelectItemByData(c.data), c.index);
        EXPECT_EQ(slider.value(), c.index);
        EXPECT_EQ(Text(*panel.buddy), c.text);
        EXPECT_EQ(slider.GetSelectedItemData(), c.data);
        EXPECT_FALSE(slider.DiffersFromSelection(c.data));
    }
    // A value not in the list leaves the slider where it is.
    EXPECT_EQ(slider.SelectItemByData(100), -1);
    EXPECT_EQ(slider.value(), 18);
    EXPECT_TRUE(slider.DiffersFromSelection(100));

    slider.setFocus();
    // From position 18 to 17, whose item holds 17 - 9 = 8.
    QTest::keyClick(&slider, Qt::Key_Left);
    EXPECT_EQ(Text(*panel.buddy), "+8 dB");
}

TEST(EasyItemSlider, ListsEndAtTheFirstEmptyTextAndShrinkOnRemoval)
{
    CEasyItemSliderCtrl slider;
    QLabel buddy;
    slider.SetBuddyWindow(&buddy);
    // The empty text ends the list, so the "160 Hz" behind it is left out and three items remain.
    slider.AddItems({{"10 Hz", 7}, {"20 Hz", 6}, {"40 Hz", 5}, {"", 4}, {"160 Hz", 3}});
    EXPECT_EQ(slider.GetItemCount(), 3);
    // The first item is shown as soon as the list is filled, without a selection being made.
    EXPECT_EQ(Text(buddy), "10 Hz");
    // Removes by data and gives back how many items are left: data 6 is "20 Hz". The range shrinks
    // to positions 0 and 1.
    EXPECT_EQ(slider.RemoveItem(6), 2);
    EXPECT_EQ(slider.maximum(), 1);
    // Data that is not in the list removes nothing, and the count stays at 2.
    EXPECT_EQ(slider.RemoveItem(99), 2);

    slider.RemoveAllItems();
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), 0);
    EXPECT_EQ(slider.GetSelectedItemData(), 0);
    EXPECT_EQ(slider.GetSelectedItemText(), "");
    // With no items the selected data reads 0, the same as a real item with data 0.
    // DiffersFromSelection still says yes, because nothing is selected.
    EXPECT_TRUE(slider.DiffersFromSelection(0));
}

TEST(EasyItemSlider, ResetRangeUndoesStepOffsetAndInversion)
{
    CEasyItemSliderCtrl slider;
    slider.SetRangeAndStep(0, 100, 10);
    slider.SetOffset(7);
    slider.SetInverted(true);
    // AddItem without its third argument resets the range by itself; this test makes no call to
    // ResetRange.
    slider.AddItem("one", 1);
    slider.AddItem("two", 2);
    EXPECT_EQ(slider.GetStep(), 1);
    EXPECT_EQ(slider.GetOffset(), 0);
    EXPECT_FALSE(slider.IsInverted());
    slider.SelectItemByData(2);
    EXPECT_EQ(slider.GetSelectedItemText(), "two");
}

// The lowest position stands for the value 0 whatever its number: here position 2 reads as 0 and
// shows "Min". Setting 0, below the range, stops at position 2, and setting 2 gives the same
// result.
TEST(EasyMinIsMinSlider, LowestPositionShowsItsOwnText)
{
    CEasyMinIsMinSliderCtrl slider;
    QLabel buddy;
    slider.SetRange(2, 10);
    slider.SetBuddyAndTexts(&buddy, "%d s", "Min");
    struct Case {
        int set, position, value;
        const char* text;
    };
    const Case cases[] = {{0, 2, 0, "Min"}, {3, 3, 3, "3 s"}, {10, 10, 10, "10 s"}, {2, 2, 0, "Min"}};
    for (const Case& c : cases) {
        slider.SetValue(c.set);
        EXPECT_EQ(slider.value(), c.position) << c.set;
        EXPECT_EQ(slider.GetValue(), c.value) << c.set;
        EXPECT_EQ(Text(buddy), c.text) << c.set;
    }
    EXPECT_EQ(slider.GetLowestText(), "Min");
}

// The part after the point counts sixtieths, as minutes and seconds do: 90 / 60 is 1.5, shown as
// 1.30, and 125 with the same divisor is 2 and 5 sixtieths, 2.05. It stays sixtieths with another
// divisor, so 15 / 10 is 1.30 too. A divisor of 0 counts as 1.
TEST(EasyCustomFormatSlider, ShowsTheFractionInSixtieths)
{
    CEasyCustomFormatSliderCtrl slider;
    QLabel buddy;
    slider.SetRange(0, 600);
    slider.SetBuddy(&buddy, "%.2f");
    struct Case {
        int divisor, value;
        const char* text;
    };
    const Case cases[] = {{60, 90, "1.30"}, {60, 30, "0.30"}, {60, 125, "2.05"}, {60, 0, "0.00"},
                          {1, 17, "17.00"}, {0, 17, "17.00"}, {10, 15, "1.30"}};
    for (const Case& c : cases) {
        slider.SetDivisor(c.divisor);
        slider.SetValue(c.value);
        EXPECT_EQ(Text(buddy), c.text) << c.divisor << " " << c.value;
    }
}

// The text is divided at the first bar and the rest goes whole to the second buddy, so "A|B|C"
// gives "A" and "B|C". Without a bar, or with nothing behind it, the second buddy is emptied.
TEST(EasyDoubleItemSlider, SplitsTheItemTextBetweenTwoBuddies)
{
    CEasyDoubleItemSliderCtrl slider;
    QLabel first;
    QLabel second;
    slider.SetBuddies(&first, &second);
    slider.AddItems({{"Low|80 Hz", 1}, {"Flat", 2}, {"High|", 3}, {"A|B|C", 4}});
    struct Case {
        int data;
        const char* first;
        const char* second;
    };
    const Case cases[] = {{1, "Low", "80 Hz"}, {2, "Flat", ""}, {3, "High", ""}, {4, "A", "B|C"}};
    for (const Case& c : cases) {
        slider.SelectItemByData(c.data);
        EXPECT_EQ(Text(first), c.first);
        EXPECT_EQ(Text(second), c.second);
    }
    // From here on the second label is no longer written to. It keeps "B|C" from the last case,
    // although item 1 would have given it "80 Hz".
    slider.ClearSecondBuddy();
    slider.SelectItemByData(1);
    EXPECT_EQ(Text(second), "B|C");
}

} // namespace
