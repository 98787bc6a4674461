/*
 * Tests message boxes in two stages: first the RTF built from a plain message, read back through
 * SetDocumentFromRtf, then the boxes that show it. The box functions block until the box ends, so
 * most window tests go through WithModalBox, which opens the box and acts on it from a timer.
 * Their result is the button id or another end code. The status box is modeless and is driven
 * directly. The window tests share a fixture that loads the language resources the buttons draw
 * on.
 */
#include "app/ui/rtf_message_box.h"

#include "app/error_report.h"
#include "app/ui/dialog_ids.h"
#include "app/ui/message_box.h"
#include "app/ui/message_rtf.h"
#include "app/ui/vex_tcx_msg_box.h"
#include "controls/buttons/vex_button.h"
#include "controls/drawing/rtf_reader.h"
#include "support/key_press.h"
#include "window_test_support.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

using testsupport::PressKey;

// ---- the rich text of a plain message ----

std::unique_ptr<QTextDocument> DocumentOf(const std::string& rtf)
{
    auto document = std::make_unique<QTextDocument>();
    // A failed read is reported with the RTF itself, but the document is still returned, so the
    // caller's own checks run as well.
    EXPECT_TRUE(SetDocumentFromRtf(*document, rtf)) << rtf;
    return document;
}

TEST(MessageRtf, ShowsAnyMessageAsWritten)
{
    // Characters that are RTF syntax or beyond ASCII come out as written.
    for (const std::string text : {"C:\\Programs\\QX4\\settings.ini", "a {braced} word", "{\\rtf1 no document}",
                                   "Grüße, € and 日本 😀", "\\par ends nothing", "100 % sure"}) {
        // The round trip covers both directions: the builder must escape braces, backslashes and
        // non-ASCII characters, and the reader must turn them back into the same UTF-8 text.
        EXPECT_EQ(DocumentOf(BuildMessageRtf(text, 0))->toPlainText().toStdString(), text);
    }
}

TEST(MessageRtf, LinesBecomeBoldParagraphsInTheTextColour)
{
    // Colours are given as 0x00BBGGRR, so 0x0000FF is red, not blue.
    const auto owned = DocumentOf(BuildMessageRtf("First line\nSecond line", 0x0000FF));
    const QTextDocument& document = *owned;
    ASSERT_EQ(document.blockCount(), 2);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextCharFormat format = block.begin().fragment().charFormat();
        EXPECT_EQ(format.fontWeight(), QFont::Bold) << block.text().toStdString();
        EXPECT_EQ(format.foreground().color(), QColor(255, 0, 0));
        // The default size is 22 half-points, which makes 11 points.
        EXPECT_EQ(format.fontPointSize(), 11.0);
    }
    EXPECT_EQ(document.begin().text(), "First line");
    EXPECT_EQ(document.lastBlock().text(), "Second line");
}

TEST(MessageRtf, BarWritesControlWordsAndTurnsBoldOff)
{
    // A bar in the message stands for the backslash of a control word. The space after "|b" and
    // the first one after "|b0" end those words and are not shown; the second space after "|b0" is
    // text. A message with such markup is not bold outside it.
    const auto document = DocumentOf(BuildMessageRtf("Call |b Alpha|b0  failed {x}", 0));
    EXPECT_EQ(document->toPlainText(), "Call Alpha failed {x}");
    QTextCursor cursor(document.get());
    auto weightAt = [&](int position) {
        // charFormat() describes the character before the cursor, so the cursor goes one past the
        // character asked about.
        cursor.setPosition(position + 1);
        return cursor.charFormat().fontWeight();
    };
    EXPECT_EQ(weightAt(0), QFont::Normal);  // "C"
    EXPECT_EQ(weightAt(5), QFont::Bold);    // "A"
    EXPECT_EQ(weightAt(11), QFont::Normal); // "f"
}

TEST(MessageRtf, HeaderCarriesFaceSizeAndColour)
{
    // 0x00FF8040 splits into blue 0xFF = 255, green 0x80 = 128 and red 0x40 = 64. The whole header
    // is compared, so any change to the builder's output shows up here.
    EXPECT_EQ(BuildMessageRtf("Hi", 0x00FF8040),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\deflangfe1031\\deftab708"
              "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}}{\\colortbl ;\\red64\\green128\\blue255;}"
              "\\viewkind4\\uc1\\pard\\nowidctlpar\\cf1\\lang1031\\f0\\fs22\\b Hi\\b0\\par}");
    // The size in the font argument is in half-points and goes into \fs unchanged: 16 is written
    // as \fs16, 8 points.
    EXPECT_NE(BuildMessageRtf("x", 0, {"Tahoma", 16}).find("\\fcharset0 Tahoma;}}"), std::string::npos);
    EXPECT_NE(BuildMessageRtf("x", 0, {"Tahoma", 16}).find("\\fs16\\b x"), std::string::npos);
}

TEST(MessageRtf, FontSizeFollowsTheMaximumWidth)
{
    // The pairs stand on both sides of each limit: above 120 gives 20 half-points, 101 to 120
    // gives 18, 81 to 100 gives 16, and 80 or less gives 14. From 70 down the face changes as
    // well. Zero and negative widths mean no limit and get the largest size.
    const struct {
        int maxWidth;
        const char* face;
        int halfPoints;
    } cases[] = {
        {-1, "Tahoma", 20},  {0, "Tahoma", 20},   {121, "Tahoma", 20},     {5000, "Tahoma", 20},
        {120, "Tahoma", 18}, {101, "Tahoma", 18}, {100, "Tahoma", 16},     {81, "Tahoma", 16},
        {80, "Tahoma", 14},  {71, "Tahoma", 14},  {70, "Small Fonts", 14}, {1, "Small Fonts", 14},
    };
    for (const auto& c : cases) {
        const MessageTextFont font = MessageTextFontForWidth(c.maxWidth, "Tahoma");
        EXPECT_EQ(font.face, c.face) << c.maxWidth;
        EXPECT_EQ(font.halfPoints, c.halfPoints) << c.maxWidth;
    }
}

// ---- the boxes at work ----

void ReleaseLeftButton(QWidget& target)
{
    const QPointF inside(2, 2);
    // Only the release is sent, without a press before it. The last button argument is NoButton
    // because the left button is already up when the release arrives.
    QMouseEvent release(QEvent::MouseButtonRelease, inside, target.mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&target, &release);
}

// Runs `open` (which shows a modal box) and, once the box is up, `act` on it.
// A box still open after ten seconds is ended with -99, so a test never hangs.
int WithModalBox(const std::function<int()>& open, const std::function<void(CVexTcxMsgBox&)>& act)
{
    // Window-system events a closed box left (its deactivation) are taken first,
    // so that they do not reach the next box.
    QApplication::processEvents();
    // The timers are created before the box opens, since open() does not return until the box has
    // ended. Inside that time the box's own event loop makes them fire.
    QTimer poll;
    bool acted = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = dynamic_cast<CVexTcxMsgBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || acted)
            return;
        // Set before act() runs: if act() processes events, the poll can fire again within it and
        // must not act twice.
        acted = true;
        act(*box);
    });
    poll.start(5);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* box = dynamic_cast<QDialog*>(QApplication::activeModalWidget()))
            box->done(-99);
    });
    guard.start(10000);
    // act() need not close the box. Tests of the countdown and of deactivation leave that to the
    // box and look at the result.
    const int result = open();
    // Fails the test if no box ever showed up, in which case the checks inside act() would have
    // been skipped silently.
    EXPECT_TRUE(acted);
    return result;
}

std::vector<std::string> Captions(const CVexTcxMsgBox& box)
{
    std::vector<std::string> captions;
    // Takes the text the button faces show, which lacks the leading blank of the stored captions.
    for (const CVexButton* button : box.VexButtons())
        captions.push_back(button->GetWindowText());
    return captions;
}

class MessageBoxWindow : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without its resources.
    void SetUp() override { ASSERT_TRUE(m_resources.IsLoaded()) << m_resources.ErrorText(); }

    windowtest::LanguageResources m_resources;
};

TEST_F(MessageBoxWindow, YesNoEndsWithNoOnEscapeAndYesOnEnter)
{
    const int escaped = WithModalBox([] { return RtfMessageBox("Drop all lines?", "Lines", MB_YESNO); },
                                     [](CVexTcxMsgBox& box) {
                                         EXPECT_EQ(box.DefaultId(), IDNO);
                                         EXPECT_EQ(box.CancelId(), IDNO);
                                         // The key goes to the Yes button, yet Escape ends the box
                                         // with the cancel id, here No.
                                         PressKey(*box.ButtonWindow(IDYES), Qt::Key_Escape);
                                     });
    EXPECT_EQ(escaped, IDNO);

    const int entered = WithModalBox([] { return RtfMessageBox("Drop all lines?", "Lines", MB_YESNO); },
                                     [](CVexTcxMsgBox& box) {
                                         QAbstractButton* yes = box.ButtonWindow(IDYES);
                                         // The default is No, so Enter gives Yes only because the
                                         // focused button takes precedence over the default one.
                                         yes->setFocus();
                                         PressKey(*yes, Qt::Key_Return);
                                     });
    EXPECT_EQ(entered, IDYES);

    // A click on a button ends the box with its id.
    const int clicked = WithModalBox([] { return RtfMessageBox("Retry?", "Lines", MB_RETRYCANCEL); },
                                     [](CVexTcxMsgBox& box) { box.ButtonWindow(IDCANCEL)->click(); });
    EXPECT_EQ(clicked, IDCANCEL);
}

TEST_F(MessageBoxWindow, ButtonsCarryTheStandardCaptionsInTheButtonFace)
{
    const struct {
        unsigned type;
        std::vector<std::string> captions;
    } cases[] = {
        {MB_OK, {" OK "}},
        {MB_OKCANCEL, {" OK ", " Cancel "}},
        {MB_YESNO, {" Yes ", " No "}},
        {MB_YESNOCANCEL, {" Yes ", " No ", " Cancel "}},
    };
    for (const auto& c : cases) {
        WithModalBox([&] { return RtfMessageBox("Text", "Caption", c.type, nullptr, 0, 0xFFFFFF, "Tahoma"); },
                     [&](CVexTcxMsgBox& box) {
                         std::vector<std::string> stored;
                         std::vector<std::string> faces;
                         for (const auto& button : box.Buttons()) {
                             stored.push_back(button.caption);
                             // The button faces show them trimmed at the left.
                             faces.push_back(button.caption.substr(1));
                         }
                         EXPECT_EQ(stored, c.captions) << c.type;
                         EXPECT_EQ(Captions(box), faces) << c.type;
                         const CVexButton* first = box.VexButtons().front();
                         ASSERT_FALSE(first->CaptionRecords().empty());
                         EXPECT_EQ(first->CaptionRecords()[0].mainFace, "Tahoma");
                         EXPECT_EQ(first->CaptionRecords()[0].colour, kMessageButtonTextColour);
                         EXPECT_EQ(first->ImageCellSize(), QSize(108, 33));
                         // Ending through the default button works for every button set in the
                         // table.
                         box.ButtonWindow(box.DefaultId())->click();
                     });
    }
    EXPECT_EQ(StandardButtonCaption(IDOK), " OK ");
    EXPECT_EQ(StandardButtonCaption(IDCANCEL), " Cancel ");
    EXPECT_EQ(StandardButtonCaption(IDYES), " Yes ");
    EXPECT_EQ(StandardButtonCaption(IDNO), " No ");
}

TEST_F(MessageBoxWindow, BoxWithoutButtonsEndsOnAClickOrWhenAnotherWindowIsActivated)
{
    // A click inside ends it with the default id, which it does not have. The
    // pointer is over the box (centred on the screen) as the user clicks.
    QCursor::setPos(QApplication::primaryScreen()->availableGeometry().center());
    // The release goes to the viewport of the text control, the child that receives mouse events
    // over the text. The result -1 stands for the missing default id.
    const int clickedInside =
        WithModalBox([] { return RtfMessageBox("Busy", "", MB_NOBUTTONS_CLOSEONDEACTIVATE); },
                     [](CVexTcxMsgBox& box) { ReleaseLeftButton(*box.TextControl()->viewport()); });
    EXPECT_EQ(clickedInside, -1);

    // Declared outside the box's run, so the window is still there when the box reacts to losing
    // activation.
    QWidget other;
    other.setGeometry(0, 0, 50, 50);
    const int deactivated = WithModalBox([] { return RtfMessageBox("Busy", "", MB_NOBUTTONS_CLOSEONDEACTIVATE); },
                                         [&](CVexTcxMsgBox& box) {
                                             EXPECT_TRUE(box.Buttons().empty());
                                             EXPECT_TRUE(box.ClosesOnDeactivate());
                                             EXPECT_FALSE(box.windowFlags() & Qt::WindowCloseButtonHint);
                                             // Escape and the close button have no cancel id to end with.
                                             PressKey(box, Qt::Key_Escape);
                                             box.close();
                                             EXPECT_TRUE(box.isVisible());
                                             // The box has to be active first; without that,
                                             // activating the other window would not deactivate
                                             // it.
                                             QApplication::setActiveWindow(&box);
                                             ASSERT_TRUE(box.isActiveWindow());
                                             // The user clicks a window outside the box.
                                             QCursor::setPos(box.frameGeometry().bottomRight() + QPoint(40, 40));
                                             other.show();
                                             QApplication::setActiveWindow(&other);
                                         });
    EXPECT_EQ(deactivated, kClosedByDeactivation);
}

TEST_F(MessageBoxWindow, AutoCloseEndsWithTheFallbackCommand)
{
    ScopedAutoCloseSecond shortSeconds(5); // five "seconds" of 5 ms
    bool wasOpen = false;
    const int result = WithModalBox(
        [] { return RtfMessageBoxEx("Copied.", "Files", 5, MB_OK, nullptr, 0, 0xFFFFFF, 0x006400, "Tahoma"); },
        [&](CVexTcxMsgBox& box) {
            // Nothing in this step closes the box, so the IDOK checked below comes from the
            // countdown alone.
            wasOpen = box.isVisible();
            EXPECT_EQ(box.AutoCloseSeconds(), 5);
            EXPECT_EQ(box.FallbackCommand(), IDOK);
        });
    EXPECT_TRUE(wasOpen);
    EXPECT_EQ(result, IDOK);

    // Yes/No falls back to No.
    const int question =
        WithModalBox([] { return RtfMessageBoxEx("Go on?", "Files", 1, MB_YESNO, nullptr); }, [](CVexTcxMsgBox&) {});
    // The step is empty and no button is pressed; IDNO can only be the fallback.
    EXPECT_EQ(question, IDNO);
}

TEST_F(MessageBoxWindow, MaximumWidthChoosesTextFontAndLimit)
{
    // The last argument is the maximum width. 70 is the upper end of the narrowest step in
    // MessageTextFontForWidth, so the text gets Small Fonts with 14 half-points, 7 points.
    WithModalBox([] { return RtfMessageBoxEx("Tiny", "x", 0, MB_OK, nullptr, 0, 0, 0xFFFFFF, "Tahoma", 0, 0, 70); },
                 [](CVexTcxMsgBox& box) {
                     QTextCursor cursor(box.TextControl()->document());
                     cursor.setPosition(1);
                     EXPECT_EQ(cursor.charFormat().fontFamilies().toStringList().value(0), "Small Fonts");
                     EXPECT_EQ(cursor.charFormat().fontPointSize(), 7.0);
                     // The buttons follow the face chosen for the text, not the Tahoma passed in.
                     EXPECT_EQ(box.VexButtons().front()->CaptionRecords()[0].mainFace, "Small Fonts");
                     // Too narrow for an icon beside the text.
                     EXPECT_FALSE(box.HasIcon());
                     EXPECT_GT(box.MaxTextWidth(), 0);
                     // The text is laid out in the full width allowed, even though "Tiny" might
                     // fit in less.
                     EXPECT_EQ(box.TextSize().width(), box.MaxTextWidth());
                     box.ButtonWindow(IDOK)->click();
                 });
    WithModalBox([] { return RtfMessageBoxEx("Wide", "x", 0, MB_OK, nullptr, 0, 0, 0xFFFFFF, "Tahoma", 0, 0, 0); },
                 [](CVexTcxMsgBox& box) {
                     QTextCursor cursor(box.TextControl()->document());
                     cursor.setPosition(1);
                     // A width of 0 is no limit: 20 half-points make 10 points, and the box
                     // reports its maximum as -1.
                     EXPECT_EQ(cursor.charFormat().fontPointSize(), 10.0);
                     EXPECT_EQ(box.MaxTextWidth(), -1);
                     EXPECT_TRUE(box.HasIcon());
                     box.ButtonWindow(IDOK)->click();
                 });
}

TEST_F(MessageBoxWindow, LaysOutTextIconAndCentredButtonRow)
{
    std::string message;
    // About 1080 characters without a line feed, so the box itself has to wrap the text.
    for (int i = 0; i < 30; ++i)
        message += "a rather long sentence that goes on ";
    WithModalBox([&] { return RtfMessageBox(message, "Layout", MB_YESNOCANCEL | MB_ICONEXCLAMATION); },
                 [&](CVexTcxMsgBox& box) {
                     EXPECT_EQ(box.IconId(), IDI_EXCLAMATION);
                     const QRect text = box.TextControl()->geometry();
                     const QRect icon = box.IconControl()->geometry();
                     // The text needs no more lines than at half the screen width and is
                     // not wider than that.
                     EXPECT_LE(box.TextSize().width(),
                               1 + QApplication::primaryScreen()->availableGeometry().width() / 2);
                     EXPECT_GT(text.left(), icon.right());
                     EXPECT_EQ(text.top(), icon.top());
                     // Nothing of the text is cut off.
                     EXPECT_GE(text.height(), qCeil(box.TextControl()->document()->size().height()));
                     // One row of equal buttons, centred below the text.
                     int left = box.width();
                     // The loop widens this span button by button: left starts at the largest
                     // value and right at the smallest, so the first button replaces both.
                     int right = 0;
                     for (QAbstractButton* button :
                          {box.ButtonWindow(IDYES), box.ButtonWindow(IDNO), box.ButtonWindow(IDCANCEL)}) {
                         EXPECT_EQ(button->size(), box.RowSize());
                         EXPECT_GT(button->y(), text.bottom());
                         EXPECT_LE(button->geometry().bottom(), box.height());
                         left = std::min(left, button->x());
                         right = std::max(right, button->geometry().right());
                     }
                     // QRect::right() is the last column inside, so the space on the right is
                     // width - 1 - right. In a box 300 wide, a row from 50 to 249 leaves 50 on
                     // both sides. One pixel of difference is allowed for an odd remainder.
                     EXPECT_LE(std::abs(left - (box.width() - 1 - right)), 1);
                     box.ButtonWindow(IDNO)->click();
                 });

    // A short message gets a one-line text area just as wide as it needs.
    WithModalBox([] { return RtfMessageBox("OK?", "", MB_OK); },
                 [](CVexTcxMsgBox& box) {
                     // The same font as the default message text, 11 points and bold; less than
                     // two line heights means a single line.
                     const QFontMetrics metrics(QFont("Arial", 11, QFont::Bold));
                     EXPECT_LT(box.TextSize().height(), 2 * metrics.height());
                     EXPECT_LT(box.TextSize().width(), 100);
                     // No title bar without a caption.
                     EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
                     PressKey(box, Qt::Key_Return);
                 });
}

TEST_F(MessageBoxWindow, StatusBoxOpensModelessAndTakesNewText)
{
    // The test owns the box; RtfStatusBox only opens or updates it, so one object serves all the
    // calls below.
    CVexTcxMsgBox box(nullptr, 1);
    ASSERT_EQ(RtfStatusBox("\n\nConnecting 10.0.0.1   ...\n", std::nullopt, MB_ICONASTERISK, box, true, false, 0xFFFFFF,
                           0x006400, "Tahoma"),
              1);
    EXPECT_TRUE(box.isVisible());
    EXPECT_FALSE(box.isModal());
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(box.Buttons().empty());
    EXPECT_EQ(box.IconId(), IDI_ASTERISK);
    // A caption of std::nullopt gives the program's own title, unlike an empty caption, which
    // leaves the title bar out.
    EXPECT_EQ(box.windowTitle().toStdString(), "ROVAN QX4 Riredovo");
    // The message's last line feed leaves an empty last line.
    EXPECT_EQ(box.TextControl()->toPlainText(), "\n\nConnecting 10.0.0.1   ...\n");

    // The box is still open here, so this call only replaces the text. Braces and backslashes come
    // out as written, as in the modal boxes.
    EXPECT_EQ(RtfStatusBox("Converting {1}\\2", std::nullopt, MB_ICONASTERISK, box, false, false, 0xFFFFFF, 0x006400,
                           "Tahoma"),
              1);
    EXPECT_EQ(box.TextControl()->toPlainText(), "Converting {1}\\2");

    // Takes down the window and its handle but not the object, which is why the box can still be
    // queried afterwards.
    HideWindowAndDestroy(&box, true);
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(box.HasHandle());
    // Once taken down, the box can be opened again.
    EXPECT_EQ(RtfStatusBox("Again", "Status", 0, box, true, true), 1);
    // With true as the last argument the box has one button; with false, as above, it had none.
    EXPECT_EQ(box.Buttons().size(), 1u);
    HideWindowAndDestroy(&box, true);
}

TEST_F(MessageBoxWindow, SettingsErrorsShowInTheRedErrorBox)
{
    const SettingsErrorReporter report = GuiErrorReporter();
    WithModalBox(
        [&report] {
            // On the UI thread the report shows the box and comes back only once it is closed. It
            // returns nothing, so the 0 is there just for the int that WithModalBox expects.
            report("Error while loading Resources.so !");
            return 0;
        },
        [](CVexTcxMsgBox& box) {
            EXPECT_EQ(box.TextControl()->toPlainText(), "Error while loading Resources.so !");
            EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
            // Background and white text are checked separately, since the text colour travels in
            // the RTF and the background belongs to the dialog.
            EXPECT_EQ(box.DialogBackColour(), kErrorBackColour);
            QTextCursor cursor(box.TextControl()->document());
            cursor.setPosition(1);
            EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(Qt::white));
            ASSERT_EQ(box.Buttons().size(), 1u);
            EXPECT_EQ(box.VexButtons().front()->CaptionRecords()[0].mainFace, "Tahoma");
            PressKey(box, Qt::Key_Return);
        });

    // A report from a worker thread opens the box on the UI thread.
    WithModalBox(
        [&report] {
            // The UI thread waits in join() and handles no events, so report() must hand over the
            // message and return without waiting for the box. A report that waited would block
            // both threads for good. The box opens in processEvents(), whose nested loop then lets
            // the poll timer act.
            std::thread worker([&report] { report("Configuration file not written"); });
            worker.join();
            QApplication::processEvents();
            return 0;
        },
        [](CVexTcxMsgBox& box) {
            EXPECT_EQ(box.TextControl()->toPlainText(), "Configuration file not written");
            box.ButtonWindow(IDOK)->click();
        });
}

TEST_F(MessageBoxWindow, WithoutTheLanguageLibraryButtonsArePlainButStillWork)
{
    // Start-up reports a missing language library in this box.
    ScopedResourceLibrary nothing{platform::gui::ResourceLibrary()};
    const int result = WithModalBox(
        [] { return RtfMessageBox("Resources.so not found", "", MB_OK, nullptr, kErrorTextColour, kErrorBackColour); },
        [](CVexTcxMsgBox& box) {
            CVexButton* ok = box.VexButtons().front();
            EXPECT_FALSE(ok->ImagesEnabled());
            // The caption is still there without the library, trimmed at the left like the others.
            EXPECT_EQ(ok->GetWindowText(), "OK ");
            // The size cannot come from an image here, so a width above zero shows that the button
            // got one in another way.
            EXPECT_GT(ok->width(), 0);
            ok->click();
        });
    EXPECT_EQ(result, IDOK);
}

TEST_F(MessageBoxWindow, PlainBoxPadsItsPushButtons)
{
    // WithModalBox accepts only a CVexTcxMsgBox, so this test queues its own step, tied to the
    // box, before DoModal.
    CTcxMsgBox box(nullptr, 0);
    // SetMessage takes finished RTF, not plain text, hence the call to the builder.
    box.SetMessage(BuildMessageRtf("Save changes?", 0), "Settings", MB_YESNOCANCEL);
    QTimer::singleShot(0, &box, [&box] {
        const QSize row = box.RowSize();
        // The minimum is 40 units for the caption and 7 on either side, scaled: 54 pixels if
        // ScaleX leaves values as they are.
        EXPECT_GE(row.width(), box.ScaleX(40) + 2 * box.ScaleX(7));
        for (const auto& button : box.Buttons()) {
            ASSERT_NE(box.ButtonWindow(button.id), nullptr);
            // The push buttons show the stored caption whole, with its leading blank.
            EXPECT_EQ(box.ButtonWindow(button.id)->text().toStdString(), button.caption);
            EXPECT_EQ(box.ButtonWindow(button.id)->size(), row);
        }
        PressKey(box, Qt::Key_Escape);
    });
    EXPECT_EQ(box.DoModal(), IDCANCEL);
}

TEST_F(MessageBoxWindow, ScreenshotsOfErrorAndQuestionBoxes)
{
    WithModalBox(
        [] {
            return RtfMessageBox("Access to configuration file \"/var/lib/OBN/ROVAN QX4/settings.ini\" denied!\n\n"
                                 "13: Permission denied",
                                 "", MB_OK, nullptr, kErrorTextColour, kErrorBackColour, "Tahoma");
        },
        [](CVexTcxMsgBox& box) {
            // Only the saving is checked, not the picture; the file is there to be looked at. The
            // grab has to come before the click that ends the box.
            EXPECT_TRUE(box.grab().save(QString::fromStdString(windowtest::ScreenshotPath("message_box_error.png"))));
            box.ButtonWindow(IDOK)->click();
        });
    WithModalBox(
        [] {
            return RtfMessageBox("Do you really want to select the preset |b Night Shift|b0  ?", "Presets",
                                 MB_YESNO | MB_ICONQUESTION);
        },
        [](CVexTcxMsgBox& box) {
            // Yes gets the focus before the grab, so the picture shows the box in that state,
            // although No ends it.
            box.ButtonWindow(IDYES)->setFocus();
            EXPECT_TRUE(
                box.grab().save(QString::fromStdString(windowtest::ScreenshotPath("message_box_question.png"))));
            box.ButtonWindow(IDNO)->click();
        });
}

} // namespace
