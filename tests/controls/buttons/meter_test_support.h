#pragma once
// Shared pieces of the meter and bar tests: a small resource library of plain
// pictures whose every pixel tells which picture it came from, the program's
// language library, and reading a row of a screenshot.
#include "platform/gui/resource_library.h"

#include <QColor>
#include <QImage>

#include <functional>
#include <string>

namespace testsupport {

// Ids of the plain pictures.
enum MeterPicture : int {
    kUnlit = 1,    // 100 x 10, grey
    kLit = 2,      // 100 x 10, green on the left half, red on the right
    kAltUnlit = 3, // 100 x 10, blue
    kAltLit = 4,   // 100 x 10, yellow
    kSymbols = 5,  // two 8 x 6 symbols, white and cyan squares on black (transparent)
    kThumb = 6,    // two 10 x 14 thumbs on magenta: dark grey, light grey
    kLedOff = 7,   // 18 x 226, dark grey
    kLedOn = 8,    // 18 x 226, green
    kKnob = 9,     // four 30 x 12 knobs on white: navy, orange, brown, purple
    kMissing = 99,
};

QColor PictureColour(MeterPicture picture, int x = 0);
inline const QColor kUnlitColour(90, 90, 90);
inline const QColor kLitLeft(0, 200, 0);
inline const QColor kLitRight(220, 0, 0);

platform::gui::ResourceLibrary PlainPictures();
// The program's language library, loaded once.
platform::gui::ResourceLibrary LanguageLibrary();

// One character per pixel of the row (or column), as the classifier says.
std::string Row(const QImage& image, int y, const std::function<char(QColor)>& classify);
std::string Column(const QImage& image, int x, const std::function<char(QColor)>& classify);
// 'L' lit (either lit colour), 'U' unlit, '?' anything else.
char LitOrUnlit(QColor colour);

} // namespace testsupport
