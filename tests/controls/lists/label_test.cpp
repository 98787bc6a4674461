#include "controls/lists/label.h"

#include "console_screenshot.h"
#include "controls/buttons/manual_clock.h"
#include "controls/lists/auto_font_size_label.h"
#include "controls/lists/easy_tree_ctrl.h"
#include "controls/lists/file_drop_list_ctrl.h"
#include "controls/lists/ip_addr_ctl.h"
#include "controls/lists/label_tree_address_classes.h"
#include "controls/lists/static_colored.h"
#include "controls/lists/static_vex.h"
#include "platform/gui/control_registry.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/window.h"
#include "support/fake_desktop_opener.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::gui::COLORREF;

// COLORREF has red in the lowest byte and blue in the third, the reverse of the usual RRGGBB
// notation.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kBlue = 0xFF0000;

QColor Colour(COLORREF colour)
{
    return platform::gui::ColorFromColorRef(colour);
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget, which still paints as usual.
        return false;
    }
};

class FlashingLabel : public ::testing::Test {
protected:
    FlashingLabel()
    {
        // Handed over before any flashing starts, so that the timer a flash creates belongs to the
        // manual clock.
        label.SetTimerFactory(clock.TimerFactory());
        label.resize(80, 20);
        label.setText(QStringLiteral("LINE 1"));
    }
    // Samples two pixels in from the right edge at half height, (78, 10) here. That is background,
    // as the short text sits at the left.
    QColor Middle() { return label.grab().toImage().pixelColor(label.width() - 2, label.height() / 2); }

    // Declared before the label and so destroyed after it; the label may still hold a timer made
    // by this clock.
    testsupport::ManualClock clock;
    CLabel label;
};

struct FlashStep {
    std::uint32_t after; // milliseconds since the last step
    const char* text;
};

TEST_F(FlashingLabel, TextBlanksEveryHalfSecond)
{
    label.FlashText(true);
    EXPECT_TRUE(label.IsFlashing());
    // Added up, the steps look at 499, 500, 999, 1000 and 1500 ms: the text lasts until just
    // before 500, is blank until just before 1000, then returns and goes blank again at 1500.
    const std::vector<FlashStep> steps = {{499, "LINE 1"}, {1, ""}, {499, ""}, {1, "LINE 1"}, {500, ""}};
    for (const FlashStep& step : steps) {
        clock.Advance(step.after);
        EXPECT_EQ(label.text().toStdString(), step.text) << clock.Now();
    }
    // Stopping in the blank phase gives the text back and stops the timer.
    label.FlashText(false);
    EXPECT_EQ(label.text(), "LINE 1");
    EXPECT_FALSE(label.IsFlashing());
    // Shows that the timer is really stopped and does not run on without effect.
    EXPECT_EQ(clock.RunningTimers(), 0);
}

TEST_F(FlashingLabel, SecondStartSavesTheCurrentText)
{
    label.FlashText(true);
    clock.Advance(500);    // blank
    label.FlashText(true); // puts "LINE 1" back, then saves it again
    EXPECT_EQ(label.text(), "LINE 1");
    label.SetText("LINE 2"); // a new text while flashing: the next phase shows the saved one
    clock.Advance(1000);
    EXPECT_EQ(label.text(), "LINE 1");
    // Restarting puts the saved text back first: a text set meanwhile is lost.
    label.SetText("LINE 2");
    label.FlashText(true);
    EXPECT_EQ(label.text(), "LINE 1");
    label.FlashText(false);
    label.SetText("LINE 2");
    label.FlashText(true);
    clock.Advance(500);
    label.FlashText(false);
    EXPECT_EQ(label.text(), "LINE 2");
}

TEST_F(FlashingLabel, BackgroundTakesTheFlashColour)
{
    label.SetBkColor(kBlue);
    label.SetFlashColor(kRed);
    label.FlashBackground(true);
    // The step of 0 shows that starting does not light the label at once; the flash colour first
    // comes at 500 ms and then takes turns with the background.
    const std::vector<std::pair<std::uint32_t, COLORREF>> steps = {{0, kBlue}, {500, kRed}, {500, kBlue}, {500, kRed}};
    for (const auto& [after, colour] : steps) {
        clock.Advance(after);
        EXPECT_EQ(Middle(), Colour(colour)) << clock.Now();
    }
    // Stopped in the lit phase, at 1500 ms, so the label has to return to its own colour by
    // itself.
    label.FlashBackground(false);
    EXPECT_EQ(Middle(), Colour(kBlue));
    EXPECT_EQ(clock.RunningTimers(), 0);

    // A transparent label shows the flash colour in its lit phase only.
    label.SetBkColor(kBlue, true);
    label.FlashBackground(true);
    clock.Advance(500);
    EXPECT_EQ(Middle(), Colour(kRed));
    label.FlashBackground(false);
    EXPECT_EQ(label.text(), "LINE 1");
}

TEST_F(FlashingLabel, SwitchingBetweenTextAndBackgroundFlashKeepsTheText)
{
    // A background flash started in the blank phase of a text flash gives the text back.
    label.FlashText(true);
    clock.Advance(500);
    ASSERT_EQ(label.text(), "");
    label.FlashBackground(true);
    EXPECT_EQ(label.text(), "LINE 1");
    // Four phases long; had the text flash still been running, the label would have blanked on the
    // way.
    clock.Advance(2000);
    EXPECT_EQ(label.text(), "LINE 1");
    // A text flash after a background flash does not put back a text never saved.
    label.FlashText(true);
    EXPECT_EQ(label.text(), "LINE 1");
    label.FlashText(false);
    EXPECT_EQ(label.text(), "LINE 1");
}

TEST(Label, SameBackgroundDoesNotRepaint)
{
    CLabel label;
    label.resize(60, 20);
    label.show();
    QApplication::processEvents();
    // Installed after the first painting is done, so it counts only paints caused by the calls
    // below.
    PaintCounter counter(label);
    label.SetBkColor(kGreen);
    QApplication::processEvents();
    // The count is compared with itself later and not with a fixed number, since one change may
    // cause more than one paint.
    const int afterChange = counter.paints;
    EXPECT_GT(afterChange, 0);
    label.SetBkColor(kGreen);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, afterChange);
    // Setting the text colour the label already has must not repaint it either.
    label.SetTextColor(label.GetTextColor());
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, afterChange);
    // Only the colour is kept while a frame bitmap draws the background.
    EXPECT_FALSE(label.IsTransparent());
}

TEST(Label, LinkAndNotifyModes)
{
    CLabel label;
    label.resize(100, 20);
    std::vector<std::string> opened;
    int clicks = 0;
    // Takes the target in place of the desktop's opener, so the test starts no program.
    label.SetLinkOpener([&opened](const std::string& target) { opened.push_back(target); });
    label.SetClickNotify([&clicks] { ++clicks; });
    const QPoint inside(50, 10);

    QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_TRUE(opened.empty()) << "a plain label";
    EXPECT_EQ(clicks, 0);

    label.SetLink(true, "https://example.org/");
    QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseClick(&label, Qt::RightButton, Qt::NoModifier, inside);
    // The left and the right click together open one target and report one click.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/"});
    EXPECT_EQ(clicks, 1);

    // Notify mode ends the link behaviour; the label still reports clicks.
    label.SetNotify(true);
    EXPECT_FALSE(label.IsLink());
    QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(clicks, 2);
    label.SetLink(true, "mailto:desk@example.org");
    // Link and notify mode exclude each other; switching one on ends the other, in both
    // directions.
    EXPECT_FALSE(label.IsNotify());
    label.SetLinkCursor(701);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
}

// A link that nothing opens (no opener on the machine, or one that ends with a
// complaint) is said in a box naming it. Screenshot: label_link_opens_nothing.png.
TEST(Label, ALinkThatOpensNothingSaysSo)
{
    // Two ways to fail: no status stands for a machine without an opener, 3 for an opener that
    // runs but ends with an error. The trace shows the first as -1.
    for (const std::optional<int> exitStatus : {std::optional<int>(), std::optional<int>(3)}) {
        SCOPED_TRACE(exitStatus.value_or(-1));
        const testsupport::FakeDesktopOpener opener(exitStatus);
        CLabel label;
        label.resize(100, 20);
        label.SetLink(true, "https://example.org/");
        label.show();
        std::string said;
        // A modal box may run its own event loop inside the click, and the lines after the click
        // would then wait for it. A timer still fires in that loop and can read the box and press
        // OK.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Once a text has been noted, later ticks do nothing, so the box is saved and clicked
            // only once.
            if (box == nullptr || !box->isVisible() || !said.empty())
                return;
            said = box->text().toStdString();
            testsupport::SaveListsScreenshot(*box, "label_link_opens_nothing");
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        poll.start(10);
        QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
        // Also covers a box that appears after the click has returned; the wait ends as soon as
        // the text is noted.
        ASSERT_TRUE(platform::PumpFor(std::chrono::seconds(30), [&] { return !said.empty(); }))
            << "the click said nothing";
        EXPECT_NE(said.find("Nothing was opened"), std::string::npos) << said;
        EXPECT_NE(said.find("https://example.org/"), std::string::npos) << said;
        // Without an opener there is nothing that could have recorded the target.
        if (exitStatus)
            EXPECT_EQ(opener.Opened(), std::vector<std::string>{"https://example.org/"});
    }
}

struct FontCase {
    const char* name;
    int size;
    int dpi;
    int height;
};

TEST(Label, FontSizesScaleWithTheScreen)
{
    // Sizes are scaled by dpi / 96 and rounded: 9 * 120 / 96 = 11.25 gives 11, and 12 * 144 / 96
    // gives 18. The stored height is negative whichever sign the size had; in a LOGFONT that means
    // character height, not cell height.
    const std::vector<FontCase> cases = {
        {"9 at 120 dpi", 9, 120, -11},
        {"-9 at 120 dpi", -9, 120, -11},
        {"9 at 96 dpi", 9, 96, -9},
        {"12 at 144 dpi", 12, 144, -18},
    };
    for (const FontCase& c : cases) {
        CLabel label;
        CDpiScaler dpi(true, c.dpi, c.dpi);
        label.SetFontSize(c.size, &dpi);
        EXPECT_EQ(label.GetLogFont().lfHeight, c.height) << c.name;
    }
    CLabel label;
    CDpiScaler dpi(true, 120, 120);
    label.SetFont(-16, 700, 0x22, "A face name longer than thirty-one characters", 5, &dpi);
    // 16 * 120 / 96 = 20; the weight below is not scaled.
    EXPECT_EQ(label.GetLogFont().lfHeight, -20);
    EXPECT_EQ(label.GetLogFont().lfWeight, 700);
    // A LOGFONT face name has room for 32 characters including the closing zero, so 31 remain.
    EXPECT_EQ(label.GetLogFont().lfFaceName, "A face name longer than thirty-");
    label.SetFontSizeUnscaled(-7);
    label.SetFontItalic(true);
    // The unscaled setter keeps -7 as it is, although the font was scaled for 120 dpi before.
    EXPECT_EQ(label.GetLogFont().lfHeight, -7);
    EXPECT_EQ(label.GetLogFont().lfItalic, 1);
}

// A 7 x 7 frame image with a 3-pixel border: red corners, green edges.
QImage FrameImage()
{
    QImage frame(7, 7, QImage::Format_RGB32);
    frame.fill(Colour(kGreen));
    QPainter painter(&frame);
    // The 3-pixel squares start at 0 and 4, which leaves row 3 and column 3 green: one pixel of
    // edge between each two corners.
    for (const QPoint corner : {QPoint(0, 0), QPoint(4, 0), QPoint(0, 4), QPoint(4, 4)})
        painter.fillRect(QRect(corner, QSize(3, 3)), Colour(kRed));
    return frame;
}

TEST(Label, FrameBitmapDrawsCornersEdgesAndTheInside)
{
    CLabel label;
    label.resize(40, 20);
    label.SetBkColor(kBlue);
    label.SetBkBitmap(FrameImage(), 3);
    EXPECT_EQ(label.GetBorder(), 3);
    const QImage picture = label.grab().toImage();
    // In a 40 x 20 label with a border of 3, the inside runs from (3, 3) to (36, 16). Both its
    // corners are blue although the image's own middle pixel is green, so the inside comes from
    // the background colour. The edges at (20, 0) and (0, 10) show the single green pixel
    // stretched.
    const std::vector<std::pair<QPoint, COLORREF>> pixels = {
        {{0, 0}, kRed},     {{39, 0}, kRed},   {{0, 19}, kRed},    {{39, 19}, kRed},
        {{2, 2}, kRed},     {{20, 0}, kGreen}, {{20, 19}, kGreen}, {{0, 10}, kGreen},
        {{39, 10}, kGreen}, {{3, 3}, kBlue},   {{36, 16}, kBlue},
    };
    for (const auto& [at, colour] : pixels) {
        EXPECT_EQ(picture.pixelColor(at), Colour(colour)) << at.x() << "," << at.y();
    }
    // While the bitmap is there, a new colour only changes the inside.
    label.SetBkColor(kGreen, true);
    // The transparent flag passed above has no effect while the bitmap is set.
    EXPECT_FALSE(label.IsTransparent());
    EXPECT_EQ(label.grab().toImage().pixelColor(20, 10), Colour(kGreen));
}

TEST(AutoFontSizeLabel, ShrinksUntilTheTextFits)
{
    CDpiScaler screen;
    // The limits below go through the same scaling, so the test does not depend on the dpi of the
    // screen it runs on.
    screen.Init();
    struct Case {
        const char* text;
        int width;
        int fontSize;
        int minFontSize;
    };
    const std::vector<Case> cases = {
        {"OK", 200, 11, 9},
        {"CONNECTED TO STUDIO DESK 2", 120, 11, 9},
        {"A text far too long for the label in any size at all", 40, 11, 9},
        // No smallest size: never below one pixel (0 would read as the default size).
        {"A text far too long for the label in any size at all", 10, 6, -5},
    };
    for (const Case& c : cases) {
        CAutoFontSizeLabel label;
        label.resize(c.width, 20);
        label.SetFontFaceAndSize("Tahoma", c.fontSize, c.minFontSize);
        label.SetText(c.text);
        // The stored height is negative; the sign is turned so that larger means larger in the
        // checks below.
        const int height = -label.GetLogFont().lfHeight;
        const int width = QFontMetrics(label.font()).horizontalAdvance(QString::fromUtf8(c.text));
        // The label may go one size below the given minimum: 9 allows 8. For -5 the sum gives -6,
        // and the limit of 1 applies.
        const int smallest = std::max(1, c.minFontSize - 1);
        EXPECT_LE(height, screen.ScaleY(c.fontSize)) << c.text;
        EXPECT_GE(height, screen.ScaleY(smallest)) << c.text;
        // At the smallest size the label stops shrinking even if the text is still too wide, so a
        // fit is required only above it.
        if (height > screen.ScaleY(smallest)) {
            EXPECT_LT(width, c.width) << c.text << " fits";
        }
        if (height < screen.ScaleY(c.fontSize)) {
            // One size larger would not have fitted.
            CLabel larger;
            larger.SetFontName("Tahoma");
            // Goes back to the unscaled size, adds one and lets SetFontSize scale it again, since
            // the label shrinks in unscaled steps.
            larger.SetFontSize(screen.UnscaleY(height) + 1);
            EXPECT_GE(QFontMetrics(larger.font()).horizontalAdvance(QString::fromUtf8(c.text)), c.width) << c.text;
        }
    }
}

TEST(StaticVex, ShorterTextLeavesNothingOfTheLongerOne)
{
    QWidget parent;
    parent.resize(200, 40);
    parent.setAutoFillBackground(true);
    QPalette colours = parent.palette();
    colours.setColor(QPalette::Window, Colour(kBlue));
    parent.setPalette(colours);
    CStaticVex note(&parent);
    note.setGeometry(10, 10, 180, 20);
    note.SetTextColor(0xFFFFFF);
    note.SetWindowText("WWWWWWWWWWWWWWWW");
    parent.show();
    QApplication::processEvents();
    // Starts 50 pixels into the control, which a single W does not reach but the sixteen do.
    const QRect tail(60, 10, 130, 20);
    auto whiteIn = [&parent](const QRect& area) {
        const QImage picture = parent.grab().toImage();
        int white = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            // Counts each pixel that is not exactly the parent's blue, so the blended edges of
            // letters count as well.
            for (int x = area.left(); x <= area.right(); ++x)
                white += picture.pixelColor(x, y) != Colour(kBlue);
        }
        return white;
    };
    // Makes sure the long text does reach this area; otherwise the 0 below would prove nothing.
    ASSERT_GT(whiteIn(tail), 0);
    note.SetWindowText("W");
    QApplication::processEvents();
    EXPECT_EQ(whiteIn(tail), 0);
}

TEST(StaticColored, SolidOrOnTheParentsBackground)
{
    QWidget parent;
    parent.resize(100, 40);
    parent.setAutoFillBackground(true);
    QPalette colours = parent.palette();
    colours.setColor(QPalette::Window, Colour(kBlue));
    parent.setPalette(colours);
    CStaticColored label(&parent);
    label.setGeometry(0, 0, 100, 40);
    EXPECT_TRUE(label.IsTransparent());
    // The label covers the whole parent and has no text, so blue at this point has to come through
    // it from the parent.
    EXPECT_EQ(parent.grab().toImage().pixelColor(90, 30), Colour(kBlue));
    label.SetBkColor(kGreen);
    // Setting a background colour also ends transparency; SetTransparent(true) below is needed to
    // get the parent's background back.
    EXPECT_FALSE(label.IsTransparent());
    EXPECT_EQ(parent.grab().toImage().pixelColor(90, 30), Colour(kGreen));
    label.SetTransparent(true);
    EXPECT_EQ(parent.grab().toImage().pixelColor(90, 30), Colour(kBlue));
}

TEST(LabelTreeAndAddressClasses, TemplatesMakeTheControls)
{
    // Fills the registry that FindControlFactory searches, so it has to come before the lookups.
    RegisterLabelTreeAndAddressClasses();
    QWidget dialog;
    struct Case {
        const char* className;
        std::function<bool(QWidget*)> isRight;
    };
    // Several names may lead to one type: IPAddr and SysIPAddress32 both make a CIPAddrCtl,
    // SysTreeView32 and CEasyTreeCtrl both make a CEasyTreeCtrl. The dynamic_cast would also
    // accept a class derived from the expected one.
    const std::vector<Case> cases = {
        {"IPAddr",
         [](QWidget* w) {
             return dynamic_cast<CIPAddrCtl*>(w) != nullptr;
         }},
        {"SysIPAddress32",
         [](QWidget* w) {
             return dynamic_cast<CIPAddrCtl*>(w) != nullptr;
         }},
        {"SysTreeView32",
         [](QWidget* w) {
             return dynamic_cast<CEasyTreeCtrl*>(w) != nullptr;
         }},
        {"CEasyTreeCtrl",
         [](QWidget* w) {
             return dynamic_cast<CEasyTreeCtrl*>(w) != nullptr;
         }},
        {"CFileDropListCtrl",
         [](QWidget* w) {
             return dynamic_cast<CFileDropListCtrl*>(w) != nullptr;
         }},
        {"CLabel",
         [](QWidget* w) {
             return dynamic_cast<CLabel*>(w) != nullptr;
         }},
        {"CAutoFontSizeLabel",
         [](QWidget* w) {
             return dynamic_cast<CAutoFontSizeLabel*>(w) != nullptr;
         }},
        {"CStaticVex",
         [](QWidget* w) {
             return dynamic_cast<CStaticVex*>(w) != nullptr;
         }},
        {"CStaticColored",
         [](QWidget* w) {
             return dynamic_cast<CStaticColored*>(w) != nullptr;
         }},
    };
    for (const Case& c : cases) {
        platform::gui::DialogControl control;
        control.className = c.className;
        control.text = "Text";
        const platform::gui::ControlFactory factory = platform::gui::FindControlFactory(c.className);
        // An empty factory must not be called, so the test ends here if a name is not registered.
        ASSERT_TRUE(factory) << c.className;
        QWidget* made = factory({control, dialog, nullptr});
        EXPECT_TRUE(c.isRight(made)) << c.className;
        // The parent matters for ownership too: the dialog deletes the controls, and the test
        // never does.
        EXPECT_EQ(made->parentWidget(), &dialog) << c.className;
    }
    // Style bit 0 of the address entry switches the range check after three digits off.
    platform::gui::DialogControl address;
    address.className = "IPAddr";
    address.style = CIPAddrCtl::kNoValidationStyle;
    auto* made = dynamic_cast<CIPAddrCtl*>(platform::gui::FindControlFactory("IPAddr")({address, dialog, nullptr}));
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->ValidatesFields());
}

TEST(LabelScreenshot, ConsoleLabels)
{
    // Declared first so that it outlives the alarm label, whose flash timer it provides.
    testsupport::ManualClock clock;
    QWidget panel;
    panel.setPalette(testsupport::ConsolePalette());
    panel.setAutoFillBackground(true);
    panel.resize(320, 150);

    // A status plate with a bevelled frame bitmap: light top-left, dark bottom-right.
    QImage frame(9, 9, QImage::Format_RGB32);
    frame.fill(QColor(0x2D, 0x2D, 0x2D));
    {
        // The block ends the painter before the image is handed to the plate. Later fills cover
        // earlier ones, so the dark lines win where they meet the light ones at the top right and
        // bottom left.
        QPainter painter(&frame);
        painter.fillRect(0, 0, 9, 2, QColor(0x9A, 0x9A, 0x9A));
        painter.fillRect(0, 0, 2, 9, QColor(0x9A, 0x9A, 0x9A));
        painter.fillRect(0, 7, 9, 2, QColor(0x12, 0x12, 0x12));
        painter.fillRect(7, 0, 2, 9, QColor(0x12, 0x12, 0x12));
        painter.fillRect(2, 2, 5, 2, QColor(0x5A, 0x5A, 0x5A));
        painter.fillRect(2, 2, 2, 5, QColor(0x5A, 0x5A, 0x5A));
    }
    CLabel plate(&panel);
    plate.setGeometry(12, 12, 296, 40);
    plate.SetBkColor(0x1E1E1E);
    // A border of 4 splits the 9-pixel image into 4 + 1 + 4, so the corners take in both rings of
    // the bevel and the single middle pixel is left for the edges.
    plate.SetBkBitmap(frame, 4);
    plate.SetTextColor(0x00D200);
    plate.SetFontName("Tahoma");
    plate.SetFontSizeUnscaled(18);
    plate.SetFontBold(true);
    plate.SetCentered(true);
    plate.SetText("LINE 1  ON AIR");

    CLabel alarm(&panel);
    alarm.setGeometry(12, 62, 140, 30);
    alarm.SetTimerFactory(clock.TimerFactory());
    alarm.SetBkColor(0x2D2D2D);
    // Red in COLORREF order; the label rests on the panel's dark grey and turns red in the lit
    // phase.
    alarm.SetFlashColor(0x0000C0);
    alarm.SetTextColor(0xFFFFFF);
    alarm.SetFontName("Tahoma");
    alarm.SetFontSizeUnscaled(14);
    alarm.SetFontBold(true);
    alarm.SetCentered(true);
    alarm.SetSunken(true);
    alarm.SetText("HYBRID ALARM");
    alarm.FlashBackground(true);
    clock.Advance(500); // lit

    CAutoFontSizeLabel status(&panel);
    status.setGeometry(164, 62, 144, 30);
    status.SetBkColor(0x3A3A3A);
    status.SetTextColor(0xC8C8C8);
    // Starts at size 14 and may shrink towards 8 until the text fits the 144 pixels.
    status.SetFontFaceAndSize("Tahoma", 14, 8);
    status.SetCentered(true);
    status.SetSunken(true);
    status.SetText("Studio 2 connected");

    CLabel link(&panel);
    link.setGeometry(12, 104, 296, 20);
    // Transparent, so the colour 0 is not drawn and the panel shows behind the text.
    link.SetBkColor(0, true);
    link.SetTextColor(0xFFC864);
    link.SetFontName("Tahoma");
    link.SetFontSizeUnscaled(13);
    link.SetFontUnderline(true);
    link.SetLink(true, "https://example.org/support");
    link.SetText("Support and manuals");

    CStaticVex note(&panel);
    note.setGeometry(12, 126, 296, 18);
    note.SetTextColor(0xA0A0A0);
    note.SetWindowText("max 10 mA / 3.3 V");

    panel.show();
    QApplication::processEvents();
    // The manual clock stands still at 500 ms, so the alarm is lit however long showing the panel
    // takes.
    EXPECT_TRUE(alarm.FlashPhase());
    testsupport::SaveListsScreenshot(panel, "label_panel");
}

} // namespace
