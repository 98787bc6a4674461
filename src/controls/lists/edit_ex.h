#pragma once
// CEditEx: a single-line edit with its own background and text colour and a
// font given as a font record. The filtering edit builds on it. The painted
// extras of the full control (frame bitmap, cue text, validator hook, context
// menu resource, remembered selection) come with the windows that use them.
#include "platform/gui/colour.h"
#include "platform/gui/gdi_font.h"

#include <QLineEdit>

class CEditEx : public QLineEdit {
public:
    // Background COLOR_WINDOW, text COLOR_WINDOWTEXT, the parent's font.
    explicit CEditEx(QWidget* parent = nullptr);

    // Both return the previous colour and repaint.
    platform::gui::COLORREF SetBkColor(platform::gui::COLORREF colour);
    platform::gui::COLORREF SetTextColor(platform::gui::COLORREF colour);
    platform::gui::COLORREF GetBkColor() const { return m_bkColour; }
    platform::gui::COLORREF GetTextColor() const { return m_textColour; }

    // Replaces the control's font by one made from the record and repaints.
    void SetFontFromLogFont(const platform::gui::LogFont& record);

private:
    void ApplyColours();

    platform::gui::COLORREF m_bkColour;
    platform::gui::COLORREF m_textColour;
};
