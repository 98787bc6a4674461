#pragma once
// Fonts and text measuring for the dialogs: the message-box font, installed-font
// look-ups with small process-wide caches, the font list of a combo box, a font
// height fitted to a pixel height, and text extents.
//
// The caches (UI thread only) hold at most 26 entries: one that holds more than
// 25 is emptied before the next entry goes in. The face cache keeps successful
// look-ups only; the symbol-font cache keeps both answers.
#include "platform/gui/gdi_font.h"

#include <QSize>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QFont;
class QPainter;
class QWidget;

// The system's message-box font with a positive height, and its point size at the
// screen's vertical DPI.
void GetMessageFont(platform::gui::LogFont& font, int& pointSize);
// Face, positive height and point size of that font; true when it has a face.
bool GetMessageFontInfo(std::string& face, int& height, int& pointSize);

// The record of an installed face (matched without regard to case), from the cache
// or by asking the font list; false when no such face is installed.
bool FindFontCached(platform::gui::LogFont& font, std::string_view face, QWidget* window = nullptr);
// Whether a symbol font of that face is installed.
bool IsSymbolFontInstalled(std::string_view face, QWidget* window = nullptr);
// Fills the combo box with the installed faces in the font list's order, leaving
// out a name equal (ignoring case) to the one just before it. Returns the count.
int FillFontComboBox(QComboBox& comboBox, QWidget* window = nullptr);

// The largest character height (positive, pixels) at which "XyX" in the face is
// not taller than targetHeight; 1 when even that is taller or the target is below 1.
int FitFontHeight(std::string_view face, int targetHeight, QWidget* window = nullptr);

// Width and height of the text drawn with the font (one line per line break, no
// '&' prefixes).
QSize TextExtentWithFont(const QFont& font, std::string_view text, QWidget* window = nullptr);
// The same with the painter's current font.
QSize TextExtent(QPainter& painter, std::string_view text);

// The installed font families as the look-ups see them. Tests replace the list
// to count and steer look-ups; an empty function restores the system's list.
struct InstalledFontFamily {
    std::string face;
    bool symbol = false; // has the symbol character set
};
using FontFamilySource = std::function<std::vector<InstalledFontFamily>()>;
void SetFontFamilySource(FontFamilySource source);
// Empties both caches.
void ClearFontCaches();
