/*
 * Draws small plain pictures in memory, keeps them as PNG bytes and serves them by id through a
 * ResourceLibrary, so that a test can tell from a pixel which picture was drawn. FindPlain is the
 * lookup behind PlainPictures, and PictureColour gives the colour to expect. Row, Column and
 * LitOrUnlit turn a screenshot into a string that can be compared as a whole.
 */
#include "meter_test_support.h"

#include "platform/module.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>

namespace testsupport {
namespace {

QImage Solid(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Places one cell per colour side by side, leaving a border of inset pixels in the ground colour
// around each. With cells of 8 x 6 and an inset of 1 the squares are 6 x 4 and start at x = 1 and
// x = 9.
QImage Strip(int cellWidth, int height, QColor ground, const std::vector<QColor>& colours, int inset)
{
    QImage image(cellWidth * static_cast<int>(colours.size()), height, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    for (std::size_t i = 0; i < colours.size(); ++i)
        painter.fillRect(QRect(static_cast<int>(i) * cellWidth + inset, inset, cellWidth - 2 * inset,
                               height - 2 * inset),
                         colours[i]);
    return image;
}

std::string Png(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data.toStdString();
}

const std::map<int, std::string>& Pictures()
{
    // Built on the first call and never changed afterwards, so the byte pointers that FindPlain
    // hands out stay valid.
    static const std::map<int, std::string> pictures = [] {
        std::map<int, std::string> made;
        made[kUnlit] = Png(Solid(100, 10, kUnlitColour));
        QImage lit = Solid(100, 10, kLitLeft);
        // The temporary painter ends with this statement, before Png reads the image. Columns 0 to
        // 49 keep the left colour, matching the x < 50 in PictureColour.
        QPainter(&lit).fillRect(50, 0, 50, 10, kLitRight);
        made[kLit] = Png(lit);
        made[kAltUnlit] = Png(Solid(100, 10, PictureColour(kAltUnlit)));
        made[kAltLit] = Png(Solid(100, 10, PictureColour(kAltLit)));
        made[kSymbols] = Png(Strip(8, 6, Qt::black, {Qt::white, Qt::cyan}, 1));
        made[kThumb] = Png(Strip(10, 14, QColor(255, 0, 255), {QColor(60, 60, 60), QColor(200, 200, 200)}, 0));
        made[kLedOff] = Png(Solid(18, 226, PictureColour(kLedOff)));
        made[kLedOn] = Png(Solid(18, 226, PictureColour(kLedOn)));
        made[kKnob] = Png(Strip(30, 12, Qt::white,
                                {QColor(0, 0, 128), QColor(255, 140, 0), QColor(120, 60, 0), QColor(128, 0, 128)}, 0));
        return made;
    }();
    return pictures;
}

const void* FindPlain(int type, int id, std::size_t* length)
{
    if (type != static_cast<int>(platform::gui::ResourceType::Bitmap))
        return nullptr;
    // An unknown id such as kMissing gives null and leaves *length untouched.
    const auto found = Pictures().find(id);
    if (found == Pictures().end())
        return nullptr;
    *length = found->second.size();
    return found->second.data();
}

} // namespace

QColor PictureColour(MeterPicture picture, int x)
{
    switch (picture) {
    case kUnlit:
        return kUnlitColour;
    case kLit:
        return x < 50 ? kLitLeft : kLitRight;
    case kAltUnlit:
        return QColor(0, 0, 160);
    case kAltLit:
        return QColor(230, 230, 0);
    case kLedOff:
        return QColor(40, 40, 40);
    case kLedOn:
        return QColor(0, 230, 0);
    // The strips hold several colours, so they have no single answer and get an invalid colour.
    default:
        return QColor();
    }
}

platform::gui::ResourceLibrary PlainPictures()
{
    return platform::gui::ResourceLibrary(&FindPlain);
}

platform::gui::ResourceLibrary LanguageLibrary()
{
    static platform::Module module;
    // The static module stays loaded between calls. After a failed load the next call tries again
    // and reports the failure in its own test.
    if (!module.IsLoaded()) {
        EXPECT_TRUE(module.Load(QX4_RESOURCES_LIBRARY)) << module.ErrorText();
    }
    return platform::gui::ResourceLibrary::FromModule(module);
}

std::string Row(const QImage& image, int y, const std::function<char(QColor)>& classify)
{
    std::string row;
    for (int x = 0; x < image.width(); ++x)
        row += classify(image.pixelColor(x, y));
    return row;
}

std::string Column(const QImage& image, int x, const std::function<char(QColor)>& classify)
{
    std::string column;
    for (int y = 0; y < image.height(); ++y)
        column += classify(image.pixelColor(x, y));
    return column;
}

char LitOrUnlit(QColor colour)
{
    // The colours must match exactly, so a blended or smoothed pixel shows up as '?'.
    if (colour == kLitLeft || colour == kLitRight)
        return 'L';
    if (colour == kUnlitColour)
        return 'U';
    return '?';
}

} // namespace testsupport
