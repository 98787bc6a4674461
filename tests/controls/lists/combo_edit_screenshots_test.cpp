// Pictures of the combo boxes, owner-drawn list boxes and painted edits on a
// console panel, saved to <test binary folder>/screenshots/ for a look by eye.
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/edit_ex.h"
#include "controls/lists/history_combo.h"
#include "controls/lists/list_box_xp.h"
#include "controls/lists/vex_edit.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/gui/font_folder.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::gui::COLORREF;

// A COLORREF holds red in the lowest byte and blue in the highest, the reverse of the usual
// RRGGBB. The greys here read the same both ways, but coloured values do not.
constexpr COLORREF kPanel = 0x2D2D2D; // tile background
constexpr COLORREF kField = 0x1E1E1E; // inset fields
constexpr COLORREF kText = 0xFFFFFF;
constexpr COLORREF kCueGrey = 0x909090;
constexpr COLORREF kSeparator = 0x4A4A4A;

QColor Colour(COLORREF colour)
{
    return platform::gui::ColorFromColorRef(colour);
}

// The picture goes into a folder made on demand, with its format taken from the .png ending. Only
// a failed save is reported here; how a picture looks is left to the viewer.
void SavePicture(const QImage& picture, const char* name)
{
    const QDir folder(QCoreApplication::applicationDirPath() + "/screenshots");
    folder.mkpath(".");
    EXPECT_TRUE(picture.save(folder.filePath(QString::fromLatin1(name) + ".png"))) << name;
}

// A dark console panel with light text that the standard parts of the
// controls (combo fields, drop-down lists, scroll bars) take their colours from.
class Panel : public QWidget {
public:
    explicit Panel(QSize size)
    {
        // Comes before the face is named below, so that a font from the program's own folder can
        // be found by that name.
        platform::gui::RegisterFontFolder(platform::gui::ProgramFontFolder());
        resize(size);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Colour(kPanel));
        colours.setColor(QPalette::Base, Colour(kField));
        colours.setColor(QPalette::AlternateBase, Colour(0x3A3A3A));
        colours.setColor(QPalette::Button, Colour(0x424242));
        colours.setColor(QPalette::Text, Colour(kText));
        colours.setColor(QPalette::WindowText, Colour(0xC8C8C8));
        colours.setColor(QPalette::ButtonText, Colour(kText));
        // In COLORREF order this is red 0x1E, green 0x5A and blue 0x8C, a blue highlight.
        colours.setColor(QPalette::Highlight, Colour(0x8C5A1E));
        colours.setColor(QPalette::HighlightedText, Colour(kText));
        setPalette(colours);
        setAutoFillBackground(true);
        QFont face(QStringLiteral("Tahoma"));
        // A size in pixels, not points, keeps the text the same on screens of different
        // resolution.
        face.setPixelSize(13);
        // Child widgets take over the font and the palette from the panel, unless they are given
        // their own.
        setFont(face);
    }

    // The label belongs to the panel. Captions have to be made before the panel is shown, since Qt
    // does not show children added to a visible parent by itself.
    QLabel* Caption(const QString& text, QPoint at)
    {
        auto* label = new QLabel(text, this);
        QFont face = font();
        face.setPixelSize(11);
        face.setBold(true);
        label->setFont(face);
        label->move(at);
        // Comes after setFont, because the size is worked out from the text in the current font.
        label->adjustSize();
        return label;
    }
};

TEST(ComboEditScreenshots, HistoryComboWithItsListOpen)
{
    Panel panel(QSize(340, 300));
    panel.Caption(QStringLiteral("COMMAND LINE"), QPoint(12, 10));
    auto* history = new CHistoryCombo(&panel);
    history->setGeometry(12, 28, 316, 26);
    // The last command ends up on top of the open list, as each one is added in front.
    for (const char* command :
         {"status", "lines", "reset line 3", "level in 2 -6", "ring 1", "info", "ping 192.168.1.20"})
        history->AddToHistory(command);
    panel.Caption(QStringLiteral("MODE"), QPoint(12, 232));
    auto* modes = new CEasyComboBox(&panel);
    modes->setGeometry(12, 250, 200, 26);
    modes->AddItems({{"Talk", 1}, {"Hold", 2}, {"Conference", 3}});
    modes->SelectByData(2);
    modes->FitDroppedWidth();
    panel.show();
    // Two typed letters complete to the full command, so the picture also shows the selected rest
    // of the text.
    QTest::keyClicks(history->lineEdit(), "re");
    EXPECT_EQ(history->lineEdit()->text(), "reset line 3");
    history->showPopup();
    // The view sits inside the popup, and window() gives that top-level widget, frame included.
    QWidget* list = history->view()->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000));

    // The open list is a window of its own: it is drawn into the panel's
    // picture where it shows on screen.
    QImage picture = panel.grab().toImage();
    QPainter painter(&picture);
    // Takes the popup's corner to screen coordinates and from there to the panel's, so the list
    // lands in the picture where it opened.
    painter.drawImage(panel.mapFromGlobal(list->mapToGlobal(QPoint(0, 0))), list->grab().toImage());
    // The painter must let go of the picture before it is saved.
    painter.end();
    history->hidePopup();
    SavePicture(picture, "combo_history");
}

// A tab separates the columns of a line and a newline starts another line. The rows have one to
// three lines, and the last is too wide for the box, so differing heights and cut-off text both
// appear.
void FillStations(CListBoxXP& list)
{
    list.AddItem("Studio A\tON AIR\nLine 1  0301234567", 1);
    list.AddItem("Studio B\tready", 2);
    list.AddItem("Newsroom\tHOLD\nLine 4  +49 30 555 0199\nwaiting 01:12", 3);
    list.AddItem("Traffic desk\tidle", 4);
    list.AddItem("A caller with a name far too long to fit in the list box", 5);
}

TEST(ComboEditScreenshots, OwnerDrawnListBoxes)
{
    Panel panel(QSize(560, 300));
    // Fixed at 96 dpi, where sizes are not scaled, so the pictures do not depend on the screen.
    CDpiScaler dpi(true, 96, 96);
    panel.Caption(QStringLiteral("STATIONS"), QPoint(12, 10));
    auto* stations = new CListBoxXP(&panel, &dpi);
    stations->setGeometry(12, 28, 290, 260);
    stations->SetBkColor(kField);
    stations->SetSeparatorColor(kSeparator);
    stations->ItemFont().SetFontColor(kText);
    stations->SetTabWidth(12);
    stations->SetMinItemHeight(30);
    // The font is changed through the object that ItemFont() returns, so the list is told
    // separately, after the settings and before the rows are added.
    stations->ApplyItemFont();
    FillStations(*stations);
    // Selects the three-line row, which shows the highlight at its tallest.
    stations->setCurrentRow(2);

    panel.Caption(QStringLiteral("NUMBER BAR"), QPoint(318, 10));
    auto* numbers = new CListBoxXP2F(&panel, &dpi);
    numbers->setGeometry(318, 28, 230, 260);
    // A light background, unlike the other list, so both kinds of contrast are in one picture.
    numbers->SetBkColor(0xC8C8C8);
    numbers->SecondFont().SetBold(false);
    // The negative value is a character height, as in a Windows LOGFONT.
    numbers->SecondFont().SetHeight(-13);
    numbers->SetMinItemHeight(40);
    numbers->ApplyItemFont();
    numbers->AddItem("Vienna office\tVIE\n+43 1 234 5678", 1);
    numbers->AddItem("Hotline\n0800 123 123", 2);
    numbers->AddItem("Reporter Lena\tmobile\n+49 170 5550123", 3);
    numbers->AddItem("Studio B", 4);
    // This row has two lines and no tab, so the highlight is seen on an item without a right-hand
    // column.
    numbers->setCurrentRow(1);
    panel.show();
    stations->setFocus();
    SavePicture(panel.grab().toImage(), "listbox_xp");
}

TEST(ComboEditScreenshots, PaintedEdits)
{
    Panel panel(QSize(340, 200));
    CDpiScaler dpi(true, 96, 96);

    panel.Caption(QStringLiteral("DIAL"), QPoint(12, 10));
    auto* number = new CVexEdit(&panel);
    number->setGeometry(12, 28, 316, 34);
    number->SetBkColor(0x3A3A3A);
    number->SetTextColor(kText);
    number->SetTextFont(-20, 700, 0, "Tahoma", 0, &dpi);
    // The last colour is the panel's own background.
    number->SetRoundedFrame(true, 14, 14, kPanel);
    number->setText("+49 30 555 0199");

    auto* cue = new CVexEdit(&panel);
    cue->setGeometry(12, 72, 316, 34);
    cue->SetBkColor(0x3A3A3A);
    cue->SetTextColor(kText);
    cue->SetTextFont(-20, 700, 0, "Tahoma", 0, &dpi);
    cue->SetCueFont(-16, 400, 0, "Tahoma", 0, &dpi);
    // This edit gets no text, so its cue is what shows. The cue font is smaller and lighter than
    // the text font: 16 at weight 400 against 20 at weight 700.
    cue->SetCueText("Enter a number", kCueGrey);
    cue->SetRoundedFrame(true, 14, 14, kPanel);

    panel.Caption(QStringLiteral("LABEL"), QPoint(12, 118));
    // A bevelled frame: light top-left, dark bottom-right, around a dark field.
    QImage frame(9, 9, QImage::Format_RGB32);
    frame.fill(Colour(kField));
    // Rows and columns 0 and 1 become 0x101010, and 7 and 8 become 0x6A6A6A. Where the two meet,
    // the later write wins: the top right corner is last written as part of the top edge at k = 7
    // and 8, and the bottom left as part of the left edge, so both end up 0x101010.
    for (int k = 0; k < 9; ++k) {
        for (int d = 0; d < 2; ++d) {
            frame.setPixelColor(k, d, Colour(0x101010));
            frame.setPixelColor(d, k, Colour(0x101010));
            frame.setPixelColor(k, 8 - d, Colour(0x6A6A6A));
            frame.setPixelColor(8 - d, k, Colour(0x6A6A6A));
        }
    }
    // Adds a black line just inside the border along the top and left, from 2 to 6, so it stays
    // clear of the two outer pixels on each side.
    for (int k = 2; k < 7; ++k) {
        frame.setPixelColor(k, 2, Colour(0x000000));
        frame.setPixelColor(2, k, Colour(0x000000));
    }
    auto* label = new CEditEx(&panel);
    label->setGeometry(12, 136, 316, 32);
    label->SetBkColor(kField);
    label->SetTextColor(0x00D2FF); // amber
    label->SetTextFont(-16, 700, 0, "Tahoma", 0, &dpi);
    label->SetBkBitmap(frame, 4);
    label->setText("LINE 3  ON AIR");
    panel.show();
    SavePicture(panel.grab().toImage(), "painted_edit");
}

} // namespace
