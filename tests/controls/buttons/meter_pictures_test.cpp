// Meters, LED bars, faders and bevelled bars drawn from the language library's
// pictures on a dark console panel, saved for a look
// (<build>/tests/controls/buttons/screenshots/).
#include "button_test_support.h"
#include "manual_clock.h"
#include "meter_test_support.h"

#include "controls/buttons/bevel_bar.h"
#include "controls/buttons/led_slider.h"
#include "controls/buttons/level_indicator.h"
#include "controls/buttons/level_slider.h"

#include <QFileInfo>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

// The pictures' ids in the language library.
constexpr int kMeterLit = 10135;
constexpr int kMeterUnlit = 10136;
constexpr int kLedLit = 10129;
constexpr int kLedUnlit = 10130;
constexpr int kLedKnob = 10223;
constexpr int kMeterThumb = 9401;

class Panel : public QWidget {
public:
    explicit Panel(QSize size)
    {
        resize(size);
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(0x2D, 0x2D, 0x2D)); // the tiles' background
        setPalette(colours);
    }
    void Caption(const QString& text, QPoint at)
    {
        auto* label = new QLabel(text, this);
        label->setStyleSheet("color: #C8C8C8; font: bold 9px 'Tahoma';");
        label->move(at);
        label->show();
    }
};

class MeterPicturesTest : public ::testing::Test {
protected:
    // Makes a meter on the test's clock and loads its pictures. The bitmap source must be set
    // before SetBitmaps, which looks the ids up in it. The panel owns the meter.
    template <typename Meter>
    Meter* AddMeter(Panel& panel, QRect where, bool vertical = false)
    {
        auto* meter = new Meter(&panel);
        meter->SetBitmapSource(LanguageLibrary);
        meter->SetTimerFactory(clock.TimerFactory());
        meter->setGeometry(where);
        // The panel is already visible, and Qt does not show children added to a visible parent by
        // itself.
        meter->show();
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
        // function returns a pointer.
        EXPECT_TRUE(meter->SetBitmaps(vertical, true, kMeterUnlit, kMeterLit, 1, 0, 0, 0, 0));
        meter->SetRange(-48, 0);
        return meter;
    }

    void Save(QWidget& panel, const std::string& name)
    {
        // Only the existence of the file is checked; how the picture looks is left to the eye, so
        // a wrong drawing does not fail the test.
        const std::string path = SaveScreenshot(panel, name);
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path))) << path;
    }

    // The panels are locals of the test bodies, so the meters and their timers are gone before
    // this clock is destroyed.
    ManualClock clock;
};

TEST_F(MeterPicturesTest, LineAndStudioMeters)
{
    Panel panel({220, 170});
    panel.show();
    panel.Caption("LINE  -22 dB, PEAK -6, REF -18", {12, 6});
    auto* line = AddMeter<CBmpLevelIndicator>(panel, {12, 22, 194, 10});
    EXPECT_EQ(line->MeterSize(), QSize(194, 10)); // the picture's own size
    // The marker is given as a distance below the maximum: 18 under 0 puts it at -18, the REF
    // value of the caption.
    line->SetMarker(18);
    line->SetLevel(-6);
    line->SetLevel(-40);
    // On a range of 48 the bar falls 1 a tick from -6, so 16 ticks bring it to the -22 of the
    // caption. The peak is held until the 20th tick and so still stands at -6; more than 19 ticks
    // here would lose it.
    clock.Advance(16 * CBmpLevelIndicator::kTimerPeriod); // the bar falls, the peak holds

    panel.Caption("STUDIO  A -20 / B -8 dB", {12, 42});
    auto* studio = AddMeter<CBmpLevelIndicator>(panel, {12, 58, 194, 16});
    studio->SetLevels(-20, -8);

    panel.Caption("RIGHT TO LEFT", {12, 82});
    // Set up without AddMeter, so that the layout direction is in place before the pictures are
    // loaded. It gets no timer factory and is therefore not on the test's clock; its single rise
    // from the minimum needs no tick to show.
    auto* mirrored = new CBmpLevelIndicator(&panel);
    mirrored->setLayoutDirection(Qt::RightToLeft);
    mirrored->SetBitmapSource(LanguageLibrary);
    mirrored->setGeometry(12, 98, 194, 10);
    mirrored->show();
    ASSERT_TRUE(mirrored->SetBitmaps(false, true, kMeterUnlit, kMeterLit, 1, 0, 0, 0, 0));
    mirrored->SetRange(-48, 0);
    mirrored->SetLevel(-9);

    panel.Caption("FADER", {12, 116});
    auto* fader = AddMeter<CBmpLevelSliderCtrl>(panel, {18, 134, 194, 22});
    ASSERT_TRUE(fader->LoadThumbImages(kMeterThumb, platform::gui::RGB(255, 0, 255)));
    // The fader has two scales: AddMeter has set the one for the level, and this sets the one for
    // the thumb's value. Here both run from -48 to 0.
    ASSERT_TRUE(fader->SetValueRange(-48, 0));
    fader->SetValue(-12);
    fader->SetLevel(-20);
    Save(panel, "level_meters");
}

TEST_F(MeterPicturesTest, LedBarAndLedFader)
{
    Panel panel({170, 300});
    panel.show();
    panel.Caption("LEVEL", {14, 6});
    panel.Caption("FADER", {96, 6});
    auto* bar = new CLedProgressCtrl(&panel);
    bar->SetBitmapSource(LanguageLibrary);
    bar->SetTimerFactory(clock.TimerFactory());
    bar->setGeometry(10, 22, 60, 262);
    bar->show();
    bar->SetBkColor(platform::gui::RGB(0x2D, 0x2D, 0x2D));
    ASSERT_TRUE(bar->LoadBitmaps(kLedUnlit, kLedLit));
    ASSERT_TRUE(bar->SetLayout(18, 227, 1, 113, 1.0F, 1.0F));
    ASSERT_TRUE(bar->SetRange(-48, 0));
    bar->grab();
    // The level jumps to -2 and back to the minimum, and one peak period passes before the final
    // -9, so the picture is taken of a bar with a history and not of a fresh one.
    bar->SetLevel(-2);
    bar->SetLevel(-48);
    clock.Advance(CLedProgressCtrl::kPeakPeriod);
    bar->SetLevel(-9);

    auto* fader = new CLedSliderCtrl(&panel);
    fader->SetBitmapSource(LanguageLibrary);
    fader->SetTimerFactory(clock.TimerFactory());
    fader->setGeometry(90, 22, 60, 262);
    fader->show();
    fader->SetBkColor(platform::gui::RGB(0x2D, 0x2D, 0x2D));
    ASSERT_TRUE(fader->LoadBitmaps(kLedUnlit, kLedLit));
    ASSERT_TRUE(fader->SetLayout(18, 227, 1, 113, 1.0F, 1.0F));
    // The qualified call reaches the range of the level bar. An unqualified SetRange, as used
    // below for -17 to 17, is the slider's own and sets the range of the knob, so both calls are
    // needed.
    ASSERT_TRUE(fader->CLedProgressCtrl::SetRange(-48, 0));
    ASSERT_TRUE(fader->SetThumbImage(kLedKnob, 4, platform::gui::RGB(255, 255, 255), 1.0F, 1.0F));
    ASSERT_TRUE(fader->SetRange(-17, 17));
    fader->SetValue(4);
    fader->SetLevel(-16);
    Save(panel, "led_bar_and_fader");

    // Without bitmaps the bar paints its segments in the zone colours.
    Panel drawnPanel({80, 300});
    drawnPanel.show();
    auto* drawn = new CLedProgressCtrl(&drawnPanel);
    drawn->SetTimerFactory(clock.TimerFactory());
    drawn->setGeometry(10, 20, 60, 262);
    drawn->show();
    drawn->SetBkColor(platform::gui::RGB(0x2D, 0x2D, 0x2D));
    ASSERT_TRUE(drawn->SetLayout(18, 227, 1, 113, 1.0F, 1.0F));
    ASSERT_TRUE(drawn->SetRange(-48, 0));
    drawn->SetLevel(-3);
    Save(drawnPanel, "led_bar_drawn");
}

TEST_F(MeterPicturesTest, BevelledBars)
{
    Panel panel({240, 220});
    panel.show();
    // Creates a bar on the shared clock in the given style and colour; style 0 gives the
    // horizontal bars. Range and position are left to the caller.
    const auto make = [&](QRect where, unsigned style, platform::gui::COLORREF colour) {
        auto* bar = new CMacProgressCtrl(&panel);
        bar->SetTimerFactory(clock.TimerFactory());
        bar->setGeometry(where);
        bar->show();
        bar->SetStyle(style);
        bar->SetBkColor(platform::gui::RGB(0x1E, 0x1E, 0x1E));
        bar->SetBarColor(colour);
        return bar;
    };
    panel.Caption("SEARCH", {10, 6});
    auto* search = make({14, 22, 14, 180}, CMacProgressCtrl::kStyleVertical, platform::gui::RGB(0, 0, 0));
    search->m_minimumBarLength = 10;
    search->SetRange(0, 240);
    search->SetSpan(150, 180);
    auto* blue = make({44, 22, 16, 180}, CMacProgressCtrl::kStyleVertical, platform::gui::RGB(30, 110, 220));
    blue->SetRange(0, 100);
    blue->SetSpan(20, 70);
    auto* busy = make({74, 22, 16, 180}, CMacProgressCtrl::kStyleVertical, platform::gui::RGB(40, 150, 60));
    busy->SetIndeterminate(true);
    clock.Advance(7 * CMacProgressCtrl::kAnimationPeriod);
    panel.Caption("HORIZONTAL", {110, 6});
    auto* horizontal = make({110, 22, 120, 16}, 0, platform::gui::RGB(200, 120, 20));
    horizontal->SetRange(0, 100);
    horizontal->SetPos(65);
    auto* stripes = make({110, 50, 120, 16}, 0, platform::gui::RGB(30, 110, 220));
    stripes->SetIndeterminate(true);
    // One clock drives both moving bars: busy has now run 7 + 3 = 10 animation periods, while
    // stripes, started after the first advance, has run 3. Another advance between them would
    // change both pictures.
    clock.Advance(3 * CMacProgressCtrl::kAnimationPeriod);
    Save(panel, "bevelled_bars");
}

} // namespace
