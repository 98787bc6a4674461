#pragma once
// Shared pieces of the grid tests: a parent window that records the commands
// the grid posts, image strips of plain colours, pixel counting and screenshots.
#include "controls/buttons/image_list.h"
#include "platform/window.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace gridtest {

// A window that takes the grid's posted commands.
class CommandParent : public QWidget, public platform::Window {
public:
    CommandParent() { resize(400, 200); }
    // The commands that have arrived, after delivering what is queued.
    std::vector<std::uint32_t> Commands();

protected:
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    std::vector<std::uint32_t> m_commands;
};

// Image i of the strip is filled with Colour(i).
QColor Colour(int index);
QImage ColourStrip(int count, int cellWidth, int cellHeight);
// An image list of count plain images.
controls::ImageList ColourList(int count, int cellWidth, int cellHeight);

// Pixels of exactly the colour in the rectangle of the image.
int CountPixels(const QImage& image, const QRect& rect, QColor colour);

// Saves the image as <test binary folder>/screenshots/<name>.png; the path.
std::string SaveScreenshot(const QImage& image, const std::string& name);

} // namespace gridtest
