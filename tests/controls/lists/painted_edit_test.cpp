// The painted edits: fonts by height at 96 dpi, cue text, text area, rounded
// frame, frame bitmap, click notification, validator and pasting.
#include "controls/lists/edit_ex.h"
#include "controls/lists/vex_edit.h"
#include "platform/gui/dialog_controls.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/window.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using platform::gui::ColorFromColorRef;

constexpr platform::gui::COLORREF kCue = 0x0000C0; // red in COLORREF order
constexpr platform::gui::COLORREF kBackground = 0x3A3A3A;
constexpr platform::gui::COLORREF kCorner = 0x2D2D2D;

// Renders the widget and looks for one pixel of exactly this colour. Blended glyph edges do not
// match, so a text colour is found where a stroke covers a whole pixel.
bool ShowsColour(QWidget& widget, const QColor& colour)
{
    const QImage picture = widget.grab().toImage();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

TEST(PaintedEdit, FontsAreGivenAt96Dpi)
{
    CDpiScaler dpi144(true, 144, 144);
    CEditEx edit;
    // The height is meant for 96 dpi and scaled when the font is set: -12 * 144 / 96 = -18.
    edit.SetTextFont(-12, 700, 0, "Tahoma", 0, &dpi144);
    ASSERT_TRUE(edit.GetTextFont());
    EXPECT_EQ(edit.GetTextFont()->lfHeight, -18);
    EXPECT_EQ(edit.GetTextFont()->lfWeight, 700);
    EXPECT_EQ(edit.GetTextFont()->lfCharSet, platform::gui::DEFAULT_CHARSET);

    CVexEdit vex;
    CDpiScaler dpi96(true, 96, 96);
    vex.SetTextFont(-20, 400, 0, "Tahoma", 0, &dpi96);
    ASSERT_TRUE(vex.GetTextFont());
    EXPECT_EQ(vex.GetTextFont()->lfHeight, -20);
    vex.SetTextFontIndirect(nullptr); // nothing happens
    EXPECT_EQ(vex.GetTextFont()->lfHeight, -20);
}

TEST(PaintedEdit, CueShowsOnlyWhileEmptyAndOnceItsFontIsSet)
{
    CDpiScaler dpi(true, 96, 96);
    CEditEx edit;
    edit.resize(200, 30);
    edit.SetBkColor(kBackground);
    // The cue is set before its font here, and the other way round for the CVexEdit below, so both
    // orders of calls are covered.
    edit.SetCueText("Number", kCue);
    EXPECT_FALSE(edit.IsCueVisible()) << "no cue font yet";
    EXPECT_FALSE(ShowsColour(edit, ColorFromColorRef(kCue)));
    edit.SetCueFont(-14, 400, 0, "Tahoma", 0, &dpi);
    // The stored cue begins with two spaces that the caller did not pass.
    EXPECT_EQ(edit.GetCueText(), "  Number");
    EXPECT_TRUE(edit.IsCueVisible());
    EXPECT_TRUE(ShowsColour(edit, ColorFromColorRef(kCue)));

    // A typed character is enough to hide the cue, and no pixel of its colour may be left behind.
    QTest::keyClick(&edit, Qt::Key_5, Qt::NoModifier);
    EXPECT_EQ(edit.text(), "5");
    EXPECT_FALSE(edit.IsCueVisible());
    EXPECT_FALSE(ShowsColour(edit, ColorFromColorRef(kCue)));

    CVexEdit vex;
    vex.resize(200, 30);
    vex.SetCueFont(-14, 400, 0, "Tahoma", 0, &dpi);
    vex.SetCueText("Name", kCue);
    EXPECT_TRUE(ShowsColour(vex, ColorFromColorRef(kCue)));
    vex.SetCueText("", kCue); // an empty hint shows nothing
    EXPECT_FALSE(vex.IsCueVisible());
}

TEST(PaintedEdit, TextAreaIsCentredOnlyWhenItFits)
{
    CEditEx edit;
    edit.resize(120, 40);
    const QFontMetrics metrics(edit.font());
    struct Case {
        int characters;
        bool centred;
    };
    // Twenty letters M are expected to be wider than the 120 pixel control, so the area falls back
    // to the whole control. Three fit and give a centred box.
    for (const Case& c : {Case{20, false}, Case{3, true}}) {
        edit.UpdateFormatRect(c.characters);
        // The box is measured in widths of the letter M, whatever text the edit holds.
        const int boxWidth = metrics.horizontalAdvance(QString(c.characters, QLatin1Char('M')));
        if (c.centred) {
            EXPECT_EQ(edit.GetFormatRect().width(), boxWidth);
            EXPECT_EQ(edit.GetFormatRect().center().x(), edit.rect().center().x()) << c.characters;
        } else {
            EXPECT_EQ(edit.GetFormatRect(), edit.rect()) << c.characters;
        }
    }
    edit.UpdateFormatRect(-1); // one line, vertically centred
    const int line = metrics.boundingRect("M").height();
    EXPECT_EQ(edit.GetFormatRect().height(), line);
    EXPECT_LE(std::abs(edit.GetFormatRect().top() - (40 - edit.GetFormatRect().bottom() - 1)), 1);
}

// The colours at the four corner pixels and in the middle of the control.
struct RoundLook {
    std::vector<QColor> corners;
    QColor middle;
};

// Takes the picture once and reads five pixels from it. The middle sample lies halfway across but
// on the third row from the top, not at half the height.
RoundLook LookOf(QWidget& widget)
{
    const QImage picture = widget.grab().toImage();
    const int r = picture.width() - 1;
    const int b = picture.height() - 1;
    return {{picture.pixelColor(0, 0), picture.pixelColor(r, 0), picture.pixelColor(0, b), picture.pixelColor(r, b)},
            picture.pixelColor(picture.width() / 2, 2)};
}

TEST(PaintedEdit, RoundedFrameSurvivesResizing)
{
    CVexEdit edit;
    edit.SetBkColor(kBackground);
    edit.resize(160, 28);
    edit.SetRoundedFrame(true, 10, 10, kCorner);
    // The first size equals the one set before the frame was switched on. The other two grow and
    // then shrink the control, so a frame shape kept from an earlier size would show up at the
    // corners.
    for (const QSize size : {QSize(160, 28), QSize(240, 40), QSize(90, 24)}) {
        edit.resize(size);
        const RoundLook look = LookOf(edit);
        for (const QColor& corner : look.corners)
            EXPECT_EQ(corner, ColorFromColorRef(kCorner)) << size.width();
        EXPECT_EQ(look.middle, ColorFromColorRef(kBackground)) << size.width();
        EXPECT_EQ(edit.GetFormatRect().left(), 10);
        // QRect::right() is the last column inside. At width 160 the area runs from column 10 to
        // 149, which leaves 10 columns free on both sides.
        EXPECT_EQ(edit.GetFormatRect().right(), size.width() - 11);
        EXPECT_EQ(edit.GetTextTop(), (size.height() - edit.GetFormatRect().height()) / 2);
    }
    // With the frame off the corner radii no longer matter: the corners take the background colour
    // and the text area is the whole control again.
    edit.SetRoundedFrame(false, 10, 10, kCorner);
    EXPECT_EQ(LookOf(edit).corners.front(), ColorFromColorRef(kBackground));
    EXPECT_EQ(edit.GetFormatRect(), edit.rect());
}

TEST(PaintedEdit, FrameBitmapCornersAndEdges)
{
    // A 7 x 7 frame (border 3): red corners, green edges, a blue middle pixel.
    QImage frame(7, 7, QImage::Format_RGB32);
    frame.fill(Qt::green);
    // Corner blocks of 3 pixels start at 0 and 4, which leaves row 3 and column 3, one pixel
    // thick, as the edges.
    for (const QPoint corner : {QPoint(0, 0), QPoint(4, 0), QPoint(0, 4), QPoint(4, 4)}) {
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x)
                frame.setPixelColor(corner + QPoint(x, y), Qt::red);
        }
    }
    // The middle pixel has a colour of its own so that drawing it into the control could be told
    // from the background colour.
    frame.setPixelColor(3, 3, Qt::blue);
    CEditEx edit;
    edit.SetBkColor(kBackground);
    edit.resize(100, 30);
    edit.SetBkBitmap(frame, 3);
    // A border of 3 is taken off each side: 100 - 6 = 94 and 30 - 6 = 24.
    EXPECT_EQ(edit.GetFormatRect(), QRect(3, 3, 94, 24));
    const QImage picture = edit.grab().toImage();
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(99, 29), QColor(Qt::red));
    // This point is far from the corners but within the top 3 rows, so it shows that the one-pixel
    // edge is extended along the whole side. The next check does the same for the left side.
    EXPECT_EQ(picture.pixelColor(50, 1), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(1, 15), QColor(Qt::green));
    // The inside is filled with the background colour and not with the blue middle of the bitmap.
    EXPECT_EQ(picture.pixelColor(50, 15), ColorFromColorRef(kBackground));
}

// A parent window that records the commands posted to it.
class CommandSink : public QWidget, public platform::Window {
public:
    std::vector<std::uint32_t> commands;

protected:
    void OnCommand(std::uint32_t id, std::intptr_t) override { commands.push_back(id); }
};

TEST(PaintedEdit, ClickNotificationPostsTheId)
{
    CommandSink parent;
    // The parent owns the three edits and deletes them, so they are created with plain new.
    auto* edit = new CEditEx(&parent);
    auto* vex = new CVexEdit(&parent);
    auto* anonymous = new CVexEdit(&parent);
    platform::gui::SetControlId(*edit, 1201);
    platform::gui::SetControlId(*vex, 1202);
    for (QLineEdit* e : std::vector<QLineEdit*>{edit, vex, anonymous})
        e->resize(100, 24);
    // If this click posted anything, a second 1201 would turn up in the final comparison.
    QTest::mouseClick(edit, Qt::LeftButton); // notification off
    EXPECT_TRUE(edit->SetClickNotify(true));
    vex->SetClickNotify(true);
    anonymous->SetClickNotify(true);
    QTest::mouseClick(edit, Qt::LeftButton);
    // Clicked between the two edits with ids, so a command posted by mistake would land ahead of
    // 1202 and break the comparison.
    QTest::mouseClick(anonymous, Qt::LeftButton); // no id: nothing to post
    QTest::mouseClick(vex, Qt::LeftButton);
    // The commands are posted, not sent, so they arrive once events are pumped. The wait is for
    // two commands, with a limit of five seconds.
    platform::PumpFor(std::chrono::seconds(5), [&] { return parent.commands.size() >= 2; });
    EXPECT_EQ(parent.commands, (std::vector<std::uint32_t>{1201, 1202}));
}

// Accepts the ASCII digits and refuses all other characters, including digits of other scripts.
class DigitsOnly : public CCharValidator {
public:
    bool IsValidChar(char32_t c) const override { return c >= U'0' && c <= U'9'; }
};

TEST(PaintedEdit, ValidatorFiltersTypingAndPasting)
{
    CEditEx edit;
    // The edit takes over ownership of the validator.
    edit.SetValidator(std::make_unique<DigitsOnly>());
    QTest::keyClicks(&edit, "1a2");
    EXPECT_EQ(edit.text(), "12");
    QGuiApplication::clipboard()->setText("3-4x5");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // Pasting filters character by character instead of refusing the whole text: "3-4x5" becomes
    // "345" and is added after "12". The clipboard itself must keep the unfiltered text.
    EXPECT_EQ(edit.text(), "12345");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "3-4x5");
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "12") << "the paste was one undoable step";
}

TEST(PaintedEdit, SelectionIsRememberedWhenTheFocusGoes)
{
    QWidget window;
    auto* edit = new CEditEx(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    // Qt moves the keyboard focus within the active window, so the window has to be shown and
    // active before setFocus can cause the focus change under test.
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QTest::keyClicks(edit, "0301234");
    edit->setSelection(2, 3);
    other->setFocus();
    // setSelection takes a start and a length, while the saved pair is a start and an end: 2 and 2
    // + 3 = 5. In "0301234" this covers "012".
    EXPECT_EQ(edit->GetSavedSelection(), std::make_pair(2, 5));
    edit->deselect();
    edit->RestoreSelection();
    EXPECT_EQ(edit->selectedText(), "012");
}

TEST(PaintedEdit, SettingTextLeavesTheClipboardAlone)
{
    QGuiApplication::clipboard()->setText("operator's clipboard");
    CVexEdit edit;
    QTest::keyClicks(&edit, "old");
    // The new text replaces the old one as a whole, leaves nothing selected and must not disturb
    // the clipboard, despite the method's name.
    edit.SetTextViaClipboard("new number");
    EXPECT_EQ(edit.text(), "new number");
    EXPECT_FALSE(edit.hasSelectedText());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "operator's clipboard");
    edit.undo();
    EXPECT_EQ(edit.text(), "old") << "one undoable step";
    // An empty string is a valid new text and clears the edit.
    edit.SetTextViaClipboard("");
    EXPECT_EQ(edit.text(), "");

    edit.setText("0123456789");
    edit.setSelection(1, 2);
    // The size counts a terminating character, so 5 leaves room for four: "0123". With 64 the
    // whole text fits.
    EXPECT_EQ(edit.CopyAllViaClipboard(5), "0123");
    EXPECT_EQ(edit.CopyAllViaClipboard(64), "0123456789");
    EXPECT_EQ(CVexEdit().CopyAllViaClipboard(64), "");
    // Copying everything must not disturb the user's own selection, which was one character in and
    // two long.
    EXPECT_EQ(edit.selectedText(), "12");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "operator's clipboard");
}

TEST(PaintedEdit, SpecialPasteMovesCharactersIntoTheSymbolRange)
{
    // With symbols on, character codes from 32 to 255 are raised by 0xF000, so 'A' (0x41) becomes
    // 0xF041. 0x263A lies outside that range and stays as it is. The last case ends the paste at
    // the first null character.
    struct Case {
        QString clipboard;
        bool symbols;
        QString inserted;
    };
    const QString nul(QChar(0));
    const std::vector<Case> cases = {
        {"Ab", false, "Ab"},
        {"Ab", true, QString(QChar(0xF041)) + QChar(0xF062)},
        {QString(QChar(32)) + QChar(255) + QChar(0x263A), true, QString(QChar(0xF020)) + QChar(0xF0FF) + QChar(0x263A)},
        {"cut" + nul + "off", false, "cut"},
    };
    for (const Case& c : cases) {
        CVexEditWithSpecialPaste edit;
        edit.SetSymbolPaste(c.symbols);
        edit.setText("[");
        // setText starts a fresh undo history and the typed bracket is a step of its own. The undo
        // after the paste must therefore stop at "[]" and not take the bracket away too.
        QTest::keyClicks(&edit, "]");
        // Puts the cursor between the brackets, so the result shows that the paste goes in at the
        // cursor and leaves the text on both sides alone.
        edit.setCursorPosition(1);
        QGuiApplication::clipboard()->setText(c.clipboard);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit.text(), "[" + c.inserted + "]") << c.clipboard.toStdString();
        edit.undo();
        EXPECT_EQ(edit.text(), "[]");
    }
    CVexEditWithUnicodeWa plain;
    QGuiApplication::clipboard()->setText("plain");
    // Shift+Insert is the second usual paste shortcut and has to work like Ctrl+V.
    QTest::keyClick(&plain, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(plain.text(), "plain");
}

} // namespace
