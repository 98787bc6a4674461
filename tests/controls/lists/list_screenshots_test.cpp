// Pictures of the lists as a console dialog shows them (screenshots/list_*.png
// beside the test executable): an open in-place edit and combo, the icon list
// and the channel strips. The checks make sure the picture shows what it should.
#include "controls/lists/channels_list_ctrl.h"
#include "controls/lists/easy_list_ctrl.h"
#include "controls/lists/vex_list_ctrl.h"
#include "list_test_support.h"
#include "platform/gui/colour.h"
#include "platform/gui/font_folder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::gui::RGB;
using testsupport::ListParent;
using testsupport::SaveListScreenshot;

// Used for the palette and also as the exact colour expected at a corner pixel of the picture.
const QColor kPanel(0x2D, 0x2D, 0x2D);
const QColor kListBase(0x1E, 0x1E, 0x1E);
const QColor kListText(0xE6, 0xE6, 0xE6);
// Has to stay equal to the #e89a10 written in the editors' style sheets, since the pixel check
// searches for this value.
const QColor kAmber(0xE8, 0x9A, 0x10);

// A pixel size keeps the text the same height whatever the screen's DPI, so it continues to fit
// the fixed row heights.
QFont ConsoleFont(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Registers the program's fonts before a list is created or painted, then fills the panel with its
// own colour so the area around the list is known to the pixel checks.
void PreparePanel(ListParent& panel, QSize size)
{
    platform::gui::RegisterFontFolder(platform::gui::ProgramFontFolder());
    panel.resize(size);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, kPanel);
    panel.setPalette(palette);
    panel.setAutoFillBackground(true);
}

// The palette colours the cells, while the header gets a style sheet of its own for the gradient
// and borders that a palette cannot describe.
void ApplyConsoleLook(QTreeView& list)
{
    QPalette palette = list.palette();
    palette.setColor(QPalette::Base, kListBase);
    palette.setColor(QPalette::AlternateBase, QColor(0x27, 0x27, 0x27));
    palette.setColor(QPalette::Text, kListText);
    palette.setColor(QPalette::Window, kPanel);
    palette.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
    palette.setColor(QPalette::ButtonText, QColor(0xF0, 0xF0, 0xF0));
    palette.setColor(QPalette::Highlight, QColor(0x8A, 0x5A, 0x10));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    list.setPalette(palette);
    list.setFont(ConsoleFont(12));
    list.setFrameShape(QFrame::Box);
    list.setStyleSheet(QStringLiteral("QTreeView { border: 1px solid #0c0c0c; }"));
    list.header()->setStyleSheet(QStringLiteral(
        "QHeaderView { background: #2c2c2c; } QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, "
        "y2:1, stop:0 #5a5a5a,"
        " stop:0.45 #404040, stop:1 #2c2c2c); color: #f2f2f2; border: none; border-top: 1px solid #7a7a7a;"
        " border-right: 1px solid #141414; border-bottom: 1px solid #141414; padding: 3px 6px;"
        " font-family: Tahoma; font-size: 11px; font-weight: bold; }"));
}

// A round LED of the colour (lit) or a dark one (off) in a cell of the size.
QImage Led(int size, QColor colour, bool lit)
{
    // The alpha channel matters later: StripOnWhite tells the background (alpha 0), the smoothed
    // edge and the body apart by it.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rim(1, 1, size - 2, size - 2);
    painter.setPen(QPen(QColor(0x0A, 0x0A, 0x0A), 1));
    painter.setBrush(QColor(0x55, 0x55, 0x55));
    painter.drawEllipse(rim);
    // The glow's centre sits up and to the left of the middle, as if lit from there: at size 16
    // the rim's centre is (8, 8) and the glow starts at (6, 6) with a radius of 8.
    QRadialGradient glow(rim.center() - QPointF(size / 8.0, size / 8.0), size / 2.0);
    // darker(400) divides the brightness by four, so an unlit LED keeps its hue: (48, 208, 48)
    // becomes about (12, 52, 12).
    const QColor body = lit ? colour : colour.darker(400);
    glow.setColorAt(0, lit ? body.lighter(170) : body.lighter(130));
    glow.setColorAt(0.6, body);
    glow.setColorAt(1, body.darker(lit ? 160 : 120));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    // Two pixels inside the rim, which leaves a ring of the grey disc visible around the glow.
    painter.drawEllipse(rim.adjusted(2, 2, -2, -2));
    if (lit) {
        painter.setBrush(QColor(255, 255, 255, 150));
        painter.drawEllipse(QRectF(size * 0.3, size * 0.22, size * 0.22, size * 0.16));
    }
    return image;
}

// Images side by side on white (the transparent colour of a state strip).
QImage StripOnWhite(const std::vector<QImage>& images, int size)
{
    QImage strip(size * static_cast<int>(images.size()), size, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    for (std::size_t i = 0; i < images.size(); ++i) {
        QImage flat(size, size, QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter cell(&flat);
        cell.drawImage(0, 0, images[i]);
        // The cell's painter is closed before setPixel changes the same image and before the
        // result is drawn into the strip.
        cell.end();
        // Keep white for the transparent corners only: soften the edge into the list's base.
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // A half-transparent edge pixel blended with white would leave a pale ring that
                // the transparent colour does not remove. It gets its own colour instead, opaque
                // and slightly darker; pixels with alpha 0 stay pure white.
                if (qAlpha(images[i].pixel(x, y)) > 0 && qAlpha(images[i].pixel(x, y)) < 255)
                    flat.setPixel(x, y, QColor(images[i].pixel(x, y)).darker(110).rgb());
            }
        }
        painter.drawImage(static_cast<int>(i) * size, 0, flat);
    }
    return strip;
}

// The channel images: 0 the empty socket a label stands on, 1 off, 2 green, 3 red.
QImage ChannelStrip()
{
    QImage socket(19, 19, QImage::Format_ARGB32);
    socket.fill(Qt::transparent);
    {
        // The block closes the painter before the socket is copied into the image list below.
        QPainter painter(&socket);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
        painter.setBrush(QColor(0x34, 0x34, 0x34));
        // The half-pixel offset centres the one-pixel pen on whole pixels, so the outline runs
        // from pixel 0 to pixel 18 and stays inside the image.
        painter.drawRoundedRect(QRectF(0.5, 0.5, 18, 18), 3, 3);
    }
    // The order is a contract with ChannelState, whose results 1 to 3 are indexes into this strip.
    return StripOnWhite({socket, Led(19, QColor(0x30, 0xD0, 0x30), false), Led(19, QColor(0x30, 0xE0, 0x40), true),
                         Led(19, QColor(0xF0, 0x30, 0x20), true)},
                        19);
}

// One pixel is enough, with red, green and blue each within the tolerance: amber's red of 232 at
// tolerance 12 accepts 220 to 244. The bounds are inclusive because QRect's bottom() and right()
// are the last row and column inside it.
bool HasColourNear(const QImage& image, const QRect& area, QColor wanted, int tolerance)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - wanted.red()) <= tolerance && std::abs(c.green() - wanted.green()) <= tolerance &&
                std::abs(c.blue() - wanted.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

// The name serves as both the screenshot's name and the failure trace; combo picks which of the
// two editors is opened.
struct EditorShot {
    const char* name;
    bool combo;
};

TEST(ListScreenshots, OpenInPlaceEditors)
{
    for (const EditorShot& shot : {EditorShot{"list_edit_editor", false}, EditorShot{"list_combo_editor", true}}) {
        SCOPED_TRACE(shot.name);
        ListParent panel;
        PreparePanel(panel, {460, 230});
        // The panel is the Qt parent and deletes the list, so each pass starts with a new pair.
        auto* list = new CEasyListCtrl(&panel);
        list->setGeometry(10, 10, 440, 210);
        ApplyConsoleLook(*list);
        list->setAlternatingRowColors(true);
        list->SetColumns({{"Line", LVCFMT_LEFT, 70},
                          {"Number", LVCFMT_LEFT, 150},
                          {"Mode", LVCFMT_LEFT, 110},
                          {"Gain", LVCFMT_RIGHT, -2}});
        list->SetRowHeight(24);
        const std::vector<std::vector<std::string>> rows = {{"Line 1", "+49 89 1234567", "Auto answer", "0 dB"},
                                                            {"Line 2", "+49 30 7654321", "Screening", "-3 dB"},
                                                            {"Line 3", "0800 123 45 67", "Off air", "0 dB"},
                                                            {"Line 4", "+43 1 555 0101", "Auto answer", "+2 dB"},
                                                            {"Line 5", "112", "Manual", "0 dB"},
                                                            {"Line 6", "+41 44 987 65 43", "Screening", "-6 dB"}};
        // The first text fills column 0 and the other three columns 1 to 3; the row's index
        // becomes its data.
        for (std::size_t i = 0; i < rows.size(); ++i)
            list->AddRow(rows[i][0], static_cast<std::intptr_t>(i), {rows[i][1], rows[i][2], rows[i][3]});
        list->SelectOnly(1);
        // Both editors exist in each pass, but only the one chosen by the shot is placed over a
        // cell and shown.
        list->CreateComboEditor(1300, false, nullptr);
        list->CreateEditEditor(1301, false, nullptr, 0x54810080, true);
        QWidget* editor = nullptr;
        if (shot.combo) {
            QComboBox* combo = list->ComboEditor();
            combo->addItems({"Auto answer", "Screening", "Manual", "Off air"});
            // "Screening" is the text already in row 1, column 2, so the open combo agrees with
            // the cell it covers.
            combo->setCurrentIndex(1);
            combo->setFont(ConsoleFont(12));
            combo->setStyleSheet(QStringLiteral(
                "QComboBox { background: #3c3c3c; color: #ffffff; border: 2px solid #e89a10; padding: 0 6px; }"
                " QComboBox QAbstractItemView { background: #2a2a2a; color: #f0f0f0;"
                " selection-background-color: #e89a10; }"));
            editor = list->ShowComboEditor(1, 2, list->GetCellRect(1, 2).height());
        } else {
            QLineEdit* edit = list->EditEditor();
            // Repeats the number in row 1, column 1, the cell this edit is opened on.
            edit->setText(QStringLiteral("+49 30 7654321"));
            edit->setFont(ConsoleFont(12, true));
            edit->setStyleSheet(QStringLiteral("QLineEdit { background: #f4f4f4; color: #101010;"
                                               " border: 2px solid #e89a10; padding: 0 3px;"
                                               " selection-background-color: #e89a10; }"));
            edit->selectAll();
            editor = list->ShowEditEditor(1, 1, 0, nullptr, 0);
        }
        // A null editor ends the whole test here, before it is dereferenced below.
        ASSERT_NE(editor, nullptr);
        editor->show();
        panel.show();
        // Lets the pending show, layout and paint events run, so the geometry read below is the
        // final one.
        QCoreApplication::processEvents();
        const std::string path = SaveListScreenshot(panel, shot.name);
        EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
        const QImage picture = panel.grab().toImage();
        // The editor's geometry is relative to the list's viewport, while the picture starts at
        // the panel's corner, so the rectangle is shifted by the viewport's position in the panel.
        const QRect editorArea = editor->geometry().translated(list->viewport()->mapTo(&panel, QPoint(0, 0)));
        EXPECT_TRUE(HasColourNear(picture, editorArea, kAmber, 12)); // the editor's frame over the cell
        // The list starts at (10, 10), so this pixel belongs to the bare panel.
        EXPECT_EQ(picture.pixelColor(3, 3), kPanel);
    }
}

TEST(ListScreenshots, IconListWithAGreyedRow)
{
    ListParent panel;
    PreparePanel(panel, {420, 190});
    auto* list = new CVexListCtrlWithIcon(&panel);
    list->setGeometry(10, 10, 400, 170);
    ApplyConsoleLook(*list);
    // The same values as kListBase and kListText, given to the list's own colour setters; change
    // them together.
    list->SetBkColor(RGB(0x1E, 0x1E, 0x1E));
    list->SetTextColor(RGB(0xE6, 0xE6, 0xE6));
    list->SetColumns({{"Unit", LVCFMT_LEFT, 150}, {"Address", LVCFMT_LEFT, 120}, {"State", LVCFMT_RIGHT, -2}});
    list->SetRowHeight(24);
    // The position here is the image number the rows use: 0 green, 1 amber, 2 red and 3 the unlit
    // grey one.
    std::vector<QImage> leds = {Led(16, QColor(0x30, 0xE0, 0x40), true), Led(16, QColor(0xF0, 0xA0, 0x10), true),
                                Led(16, QColor(0xF0, 0x30, 0x20), true), Led(16, QColor(0x80, 0x80, 0x80), false)};
    // White is named as the transparent colour because StripOnWhite puts it behind the LEDs; the
    // cell size must match the 16 pixels they were drawn at.
    list->SetImageList(ListImageList::FromStrip(StripOnWhite(leds, 16), {16, 16}, RGB(255, 255, 255)),
                       CVexListCtrlWithIcon::LVSIL_SMALL);
    // This 3 is an image number, whereas the 3 given to IsRowGreyed below is a row. They meet in
    // "Spare unit", the fourth row, which carries image 3.
    list->SetGreyedImage(3);
    list->AddRowWithImage("Studio A hybrid", 0, 1, {"192.168.10.21", "Online"});
    list->AddRowWithImage("Studio B hybrid", 1, 2, {"192.168.10.22", "Syncing"});
    list->AddRowWithImage("Newsroom", 2, 3, {"192.168.10.30", "Alarm"});
    list->AddRowWithImage("Spare unit", 3, 4, {"192.168.10.99", "Not used"});
    list->AddRowWithImage("Outside broadcast", 0, 5, {"10.0.4.2", "Online"});
    panel.show();
    QCoreApplication::processEvents();
    SaveListScreenshot(panel, "list_vex_with_icon");
    const QImage picture = panel.grab().toImage();
    // Row 0 uses image 0, the lit green LED. Its cell is moved from viewport to panel coordinates
    // to match the picture.
    const QRect firstIcon = list->GetCellRect(0, 0).translated(list->viewport()->mapTo(&panel, QPoint(0, 0)));
    EXPECT_TRUE(HasColourNear(picture, firstIcon, QColor(0x30, 0xE0, 0x40), 30)); // a lit green LED
    EXPECT_TRUE(list->IsRowGreyed(3));
}

// Channels count from 0 in the code and from 1 on the label, so channel 0 reads "1".
std::string ChannelName(int, std::intptr_t, int channel, void*, int)
{
    return std::to_string(channel + 1);
}

// Returns an index into ChannelStrip, worked out from the row and channel alone; the row's data is
// ignored.
int ChannelState(int row, std::intptr_t, int channel, void*, int)
{
    // A plausible pattern: one input in alarm, some active.
    if (row == 3 && channel == 6)
        return 3;
    // The alarm has to be decided before this: row 3, channel 6 gives 9 + 6 = 15, a multiple of 5,
    // and would come out green. In row 1 the rule lights channels 2 and 7.
    if ((row * 3 + channel) % 5 == 0)
        return 2;
    return 1;
}

TEST(ListScreenshots, ChannelStrips)
{
    ListParent panel;
    PreparePanel(panel, {520, 210});
    auto* list = new CChannelsListCtrl(&panel);
    list->setGeometry(10, 10, 500, 190);
    ApplyConsoleLook(*list);
    list->SetColumns({{"Function", LVCFMT_LEFT, 130}, {"Channels", LVCFMT_LEFT, -2}});
    list->SetRowHeight(26);
    // The rectangle is one cell of the strip and has to match the 19 pixels ChannelStrip draws
    // each image at.
    list->LoadStateImageStrip(ChannelStrip(), QRect(0, 0, 19, 19));
    list->SetChannelLayout(1, 8, 4);
    list->SetListFont("Tahoma", -10, 0);
    // Both callbacks are in place before the panel is shown, so the first painting already has
    // labels and states to ask for.
    list->channelLabel = ChannelName;
    list->channelImage = ChannelState;
    // The unnamed first row carries -1; from row 1 on, data and row index agree.
    list->AddRow("", -1, {});
    list->AddRow("On air", 1, {});
    list->AddRow("Line busy", 2, {});
    list->AddRow("Alarm", 3, {});
    list->AddRow("Fader start", 4, {});
    list->AddRow("Hold", 5, {});
    panel.show();
    QCoreApplication::processEvents();
    list->clearFocus(); // the dialog's focus is elsewhere (the list's focus frame is not the picture's subject)
    // Runs what the focus change has queued before the picture is taken.
    QCoreApplication::processEvents();
    SaveListScreenshot(panel, "list_channels");
    const QImage picture = panel.grab().toImage();
    const QPoint offset = list->viewport()->mapTo(&panel, QPoint(0, 0));
    // Row 3, channel 6 is the one place where ChannelState reports an alarm, so moving the alarm
    // there means changing the indexes here too.
    const QRect alarm = list->ChannelRect(6, list->GetCellRect(3, 1)).translated(offset);
    EXPECT_TRUE(HasColourNear(picture, alarm, QColor(0xF0, 0x30, 0x20), 40)); // the red channel

    // Groups of no channels draw as groups of one.
    list->SetChannelLayout(1, 8, 0);
    SaveListScreenshot(panel, "list_channels_one_per_group");
    // The earlier picture still holds the groups of four, so a new one is needed; the offset stays
    // valid because the viewport has not moved.
    const QImage single = panel.grab().toImage();
    // Channel 7 is the last of the eight, counted from 0.
    const QRect eighth = list->ChannelRect(7, list->GetCellRect(1, 1)).translated(offset);
    EXPECT_TRUE(HasColourNear(single, eighth, QColor(0x30, 0xD0, 0x30).darker(400), 40));
}

} // namespace
