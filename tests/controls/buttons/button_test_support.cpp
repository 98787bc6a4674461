/*
 * Paints the image strips the button tests load, records what a caption draws and saves widget
 * pictures. ColourStrip and BorderMask inset their cells by the same pixel, so the mask covers
 * just the magenta edge of each cell. RecordingCanvas turns each drawing call into one entry of
 * items, which Sequence joins into a single string to compare. Fonts are registered by a test
 * environment before the first test runs.
 */
#include "button_test_support.h"

#include "platform/gui/font_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {
namespace {

class ProgramFonts : public ::testing::Environment {
public:
    void SetUp() override { platform::gui::RegisterFontFolder(platform::gui::ProgramFontFolder()); }
};

// Initialising this constant adds the environment before main; SetUp runs later, inside
// RUN_ALL_TESTS. GoogleTest owns and deletes the object.
const auto* const kFonts = ::testing::AddGlobalTestEnvironment(new ProgramFonts);

} // namespace

QColor StripColour(int index)
{
    static const QColor colours[] = {QColor(200, 40, 40),  QColor(40, 160, 60),  QColor(40, 80, 210),
                                     QColor(230, 200, 40), QColor(150, 60, 190), QColor(40, 190, 190),
                                     QColor(240, 130, 30), QColor(120, 120, 120)};
    // Repeats after eight, so image 8 looks like image 0; index must not be negative.
    return colours[index % 8];
}

std::vector<QColor> StripColours(int count)
{
    std::vector<QColor> colours;
    for (int i = 0; i < count; ++i)
        colours.push_back(StripColour(i));
    return colours;
}

QImage ColourStrip(const std::vector<QColor>& colours, int cellWidth, int cellHeight)
{
    QImage strip(cellWidth * static_cast<int>(colours.size()), cellHeight, QImage::Format_RGB32);
    strip.fill(Qt::magenta);
    QPainter painter(&strip);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const QRect cell(static_cast<int>(i) * cellWidth, 0, cellWidth, cellHeight);
        // A darker ring two pixels wide, then the plain colour from pixel 3 on: a 20 by 20 cell
        // keeps a plain middle of 14 by 14.
        painter.fillRect(cell.adjusted(1, 1, -1, -1), colours[i].darker(140));
        painter.fillRect(cell.adjusted(3, 3, -3, -3), colours[i]);
    }
    return strip;
}

QImage BorderMask(int cells, int cellWidth, int cellHeight)
{
    QImage mask(cellWidth * cells, cellHeight, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter painter(&mask);
    for (int i = 0; i < cells; ++i)
        painter.fillRect(QRect(i * cellWidth, 0, cellWidth, cellHeight).adjusted(1, 1, -1, -1), Qt::black);
    return mask;
}

std::string SaveScreenshot(QWidget& widget, const std::string& name)
{
    const QDir folder(QCoreApplication::applicationDirPath() + "/screenshots");
    // QPixmap::save does not create directories, so the folder is made first.
    folder.mkpath(".");
    const QString path = folder.filePath(QString::fromStdString(name) + ".png");
    widget.grab().save(path);
    return path.toStdString();
}

void RecordingCanvas::Text(const QFont& font, std::string_view text, const QRect& rect, unsigned format, bool embossed)
{
    // The values follow DrawnItem's field order; the -1 at the end marks an entry without an
    // image.
    items.push_back({DrawnItem::Text, std::string(text), rect, format, embossed, font.pixelSize(), font.weight(),
                     font.family().toStdString(), -1});
}

void RecordingCanvas::DisabledText(const QFont& font, std::string_view text, QPoint topLeft)
{
    items.push_back({DrawnItem::DisabledText, std::string(text), QRect(topLeft, QSize(0, 0)), 0, false,
                     font.pixelSize(), font.weight(), font.family().toStdString(), -1});
}

void RecordingCanvas::Image(const controls::ImageList&, int index, QPoint topLeft)
{
    items.push_back({DrawnItem::Image, {}, QRect(topLeft, QSize(0, 0)), 0, false, 0, 0, {}, index});
}

std::string RecordingCanvas::Sequence() const
{
    // Image 0 followed by the text Call gives [0]|Call.
    std::string sequence;
    for (const DrawnItem& item : items) {
        if (!sequence.empty())
            sequence += '|';
        sequence += item.kind == DrawnItem::Image ? "[" + std::to_string(item.image) + "]" : item.text;
    }
    return sequence;
}

} // namespace testsupport
