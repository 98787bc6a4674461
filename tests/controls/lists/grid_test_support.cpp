/*
 * Gives the grid tests their fonts, test images and ways to check a result. The fonts are
 * registered once, before the first test runs. ColourList wraps a ColourStrip, whose images take
 * their fill from Colour, so a test can ask CountPixels for the same Colour(i) to see whether
 * image i was drawn.
 */
#include "grid_test_support.h"

#include "platform/gui/font_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

namespace gridtest {

namespace {

class ProgramFonts : public ::testing::Environment {
public:
    void SetUp() override { platform::gui::RegisterFontFolder(platform::gui::ProgramFontFolder()); }
};

// Runs during static initialisation, ahead of RUN_ALL_TESTS; googletest takes ownership of the
// environment and deletes it.
const auto* const kFonts = ::testing::AddGlobalTestEnvironment(new ProgramFonts);

} // namespace

std::vector<std::uint32_t> CommandParent::Commands()
{
    // Posted commands reach OnCommand only when the queue is delivered. The list is not cleared,
    // so a later call returns the earlier commands too.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return m_commands;
}

void CommandParent::OnCommand(std::uint32_t id, std::intptr_t) { m_commands.push_back(id); }

QColor Colour(int index)
{
    static const QColor colours[] = {QColor(0xD0, 0x20, 0x20), QColor(0x20, 0xC0, 0x20), QColor(0x20, 0x40, 0xE0),
                                     QColor(0xE0, 0xC0, 0x20), QColor(0xA0, 0x20, 0xC0), QColor(0x20, 0xC0, 0xC0)};
    // Wraps after six colours: index 6 is the red of index 0 again.
    return colours[static_cast<std::size_t>(index) % std::size(colours)];
}

QImage ColourStrip(int count, int cellWidth, int cellHeight)
{
    QImage strip(count * cellWidth, cellHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&strip);
    for (int i = 0; i < count; ++i)
        painter.fillRect(QRect(i * cellWidth, 0, cellWidth, cellHeight), Colour(i));
    return strip;
}

controls::ImageList ColourList(int count, int cellWidth, int cellHeight)
{
    controls::ImageList list(QSize(cellWidth, cellHeight));
    list.Add(ColourStrip(count, cellWidth, cellHeight));
    return list;
}

int CountPixels(const QImage& image, const QRect& rect, QColor colour)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb wanted = colour.rgb();
    int count = 0;
    // Clipping keeps pixel() inside the image; if nothing overlaps, the loops do not run and the
    // count is 0.
    const QRect area = rect.intersected(rgb.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((rgb.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF))
                ++count;
        }
    }
    return count;
}

std::string SaveScreenshot(const QImage& image, const std::string& name)
{
    const QDir folder(QCoreApplication::applicationDirPath() + "/screenshots");
    folder.mkpath(".");
    const QString path = folder.filePath(QString::fromStdString(name) + ".png");
    image.save(path);
    return path.toStdString();
}

} // namespace gridtest
