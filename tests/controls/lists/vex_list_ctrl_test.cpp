// The owner-drawn lists: their background (solid, transparent, framed by a
// bitmap) and which rows are greyed.
#include "controls/lists/vex_list_ctrl.h"
#include "platform/gui/colour.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::gui::RGB;

// Format_RGB32 keeps every pixel opaque, so pixel() can be compared directly with qRgb(), whose
// alpha is 0xFF too.
QImage Grab(QWidget& viewport)
{
    return viewport.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// One colour is set twice, so only the second argument of SetBkColor differs between the two
// halves.
TEST(VexList, SolidAndTransparentBackgrounds)
{
    CVexListCtrl list;
    list.resize(200, 120);
    list.SetColumns({{"Name", LVCFMT_LEFT, 100}});
    list.show();
    QCoreApplication::processEvents();
    list.SetBkColor(RGB(0x2D, 0x2D, 0x2D));
    QImage image = Grab(*list.viewport());
    // Three pixels in from the bottom right corner lies beyond the 100-pixel column and, as the
    // list has no rows, shows nothing but background.
    EXPECT_EQ(image.pixel(image.width() - 3, image.height() - 3), qRgb(0x2D, 0x2D, 0x2D));
    EXPECT_TRUE(list.HasSolidBackground());

    list.SetBkColor(RGB(0x2D, 0x2D, 0x2D), true);
    EXPECT_FALSE(list.HasSolidBackground());
    image = Grab(*list.viewport());
    // A transparent list lets its viewport's own palette colour through, so the expected value is
    // read from the palette instead of being fixed here.
    const QColor base = list.viewport()->palette().color(list.viewport()->backgroundRole());
    EXPECT_EQ(image.pixel(image.width() - 3, image.height() - 3), base.rgb());
}

TEST(VexList, FrameBitmapCornersAndStretchedEdges)
{
    // 2 x 2 + 1 pixels square: red corners, green middle column, blue middle row.
    QImage frame(5, 5, QImage::Format_RGB32);
    // The loop below matches no branch at (2, 2), so the centre pixel stays black.
    frame.fill(Qt::black);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            if (x != 2 && y != 2)
                frame.setPixel(x, y, qRgb(255, 0, 0));
            else if (x == 2 && y != 2)
                frame.setPixel(x, y, qRgb(0, 255, 0));
            else if (y == 2 && x != 2)
                frame.setPixel(x, y, qRgb(0, 0, 255));
        }
    }
    CVexListCtrl list;
    list.resize(200, 120);
    list.SetBkColor(RGB(10, 20, 30));
    // The 2 is the corner size: 2 + 1 + 2 makes the 5 pixels of the frame, leaving one middle row
    // and column to stretch.
    EXPECT_TRUE(list.SetBkBitmapImage(frame, 2));
    EXPECT_FALSE(list.SetBkBitmap(77, 2)); // no bitmap source: none
    list.SetBkBitmapImage(frame, 2);
    list.show();
    QCoreApplication::processEvents();
    const QImage image = Grab(*list.viewport());
    const int w = image.width();
    const int h = image.height();
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(w - 1, h - 1), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(w / 2, 1), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(w / 2, h - 1), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(0, h / 2), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(w - 2, h / 2), qRgb(0, 0, 255));
    // Inside the frame the list's own colour must show, not the black centre pixel of the bitmap.
    EXPECT_EQ(image.pixel(w / 2, h - 10), qRgb(10, 20, 30));
}

struct GreyCase {
    const char* name;
    int image;
    int greyedImage;
    bool enabled;
    bool greyed;
};

// A row is greyed when its image equals the greyed image or when the whole list is disabled. An
// index of -1 greys no image, while 0 is an ordinary index that can match.
TEST(VexList, GreyedRows)
{
    const std::vector<GreyCase> cases = {
        {"no greyed image", 2, -1, true, false}, {"the greyed image", 2, 2, true, true},
        {"another image", 1, 2, true, false},    {"greyed image 0", 0, 0, true, true},
        {"disabled list", 1, -1, false, true},
    };
    for (const GreyCase& c : cases) {
        SCOPED_TRACE(c.name);
        CVexListCtrlWithIcon list;
        list.SetColumns({{"Unit", LVCFMT_LEFT, 80}, {"State", LVCFMT_RIGHT, 80}});
        list.AddRowWithImage("QX4 1", c.image, 1, {"online"});
        list.SetGreyedImage(c.greyedImage);
        list.setEnabled(c.enabled);
        EXPECT_EQ(list.IsRowGreyed(0), c.greyed);
        list.resize(200, 80);
        EXPECT_FALSE(list.grab().isNull()); // draws either way
    }
}

} // namespace
