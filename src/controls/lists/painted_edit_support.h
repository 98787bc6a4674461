#pragma once
// What the two painted edits (CEditEx, CVexEdit) do alike: fonts given by
// height at 96 dpi, the cue text, the click notification and pasting text.
#include "platform/gui/colour.h"
#include "platform/gui/gdi_font.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

class CDpiScaler;
class QKeyEvent;
class QLineEdit;
class QPainter;
class QRect;
class QWidget;

namespace controls {

// The record of a font of that height at 96 dpi, scaled by the vertical DPI of
// the scaler (the screen, or 96 without one), DEFAULT_CHARSET.
platform::gui::LogFont EditFontRecord(int height, int weight, std::uint8_t pitchAndFamily, std::string_view faceName,
                                      std::uint8_t quality, CDpiScaler* dpi);

// The cue as stored: the hint after two blanks.
QString CueTextOf(std::string_view hint);

// Draws the cue single-line from the rectangle's top left.
void DrawCue(QPainter& painter, const QFont& font, const QString& cue, platform::gui::COLORREF colour,
             const QRect& rect);

// Posts a command with the control's id to its parent window; nothing for a
// control without id or a parent that takes no commands.
void PostClickCommand(QWidget& control);

// Ctrl+V, Shift+Insert and the platform's paste keys.
bool IsPasteKey(const QKeyEvent& event);

// The clipboard's text up to its first NUL; empty without a clipboard.
QString ClipboardTextToNul();

// Puts text in place of the edit's selection as an undo step of its own: an
// undo takes back exactly this insertion, not the typing before or after it.
void InsertAsOneUndoStep(QLineEdit& edit, const QString& text);

// Tracks a click: pressed while the left button went down in the control and
// did not leave it.
struct ClickTracker {
    bool notify = false;
    bool pressed = false;
    void Press() { pressed = true; }
    void Move(bool leftButtonDown)
    {
        if (!leftButtonDown)
            pressed = false;
    }
    // Posts the click when it counts, then forgets the press.
    void Release(QWidget& control);
};

} // namespace controls
