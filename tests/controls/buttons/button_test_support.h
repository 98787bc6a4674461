#pragma once
// Shared pieces of the button tests: state-image strips of plain colours, a
// canvas that records what a caption draws, and screenshots into the build folder.
// The program's font folder is registered once for the whole executable.
#include "controls/buttons/caption_layout.h"
#include "controls/buttons/image_list.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>

#include <string>
#include <vector>

class QWidget;

namespace testsupport {

// A strip of cells of the colours, and its mask (white = transparent) that
// leaves a one-pixel transparent border around every cell.
QImage ColourStrip(const std::vector<QColor>& colours, int cellWidth, int cellHeight);
QImage BorderMask(int cells, int cellWidth, int cellHeight);

// The cell colours the button tests use: image i has colour StripColour(i).
QColor StripColour(int index);
std::vector<QColor> StripColours(int count);

// Saves the widget's picture as <test binary folder>/screenshots/<name>.png and
// returns the path.
std::string SaveScreenshot(QWidget& widget, const std::string& name);

struct DrawnItem {
    enum Kind { Text, DisabledText, Image } kind = Text;
    std::string text;
    QRect rect; // Text: the rectangle; DisabledText, Image: the top left in rect's corner
    unsigned format = 0;
    bool embossed = false;
    int pixelSize = 0; // of the font
    int weight = 0;
    std::string family;
    int image = -1;
};

class RecordingCanvas : public CaptionCanvas {
public:
    void Text(const QFont& font, std::string_view text, const QRect& rect, unsigned format, bool embossed) override;
    void DisabledText(const QFont& font, std::string_view text, QPoint topLeft) override;
    void Image(const controls::ImageList& images, int index, QPoint topLeft) override;

    std::vector<DrawnItem> items;
    // The texts and images in drawing order, images written as "[n]".
    std::string Sequence() const;
};

} // namespace testsupport
