#pragma once
// CStaticColored: coloured text on a solid background colour of its own, or,
// while transparent, on the parent's background.
#include "platform/gui/colour.h"

#include <QLabel>

class CStaticColored : public QLabel {
public:
    explicit CStaticColored(QWidget* parent = nullptr);

    // A solid background of the colour (transparent is cleared).
    void SetBkColor(platform::gui::COLORREF colour);
    void SetTextColor(platform::gui::COLORREF colour);
    void SetTransparent(bool transparent);
    bool IsTransparent() const { return m_transparent; }

private:
    void ApplyColours();

    platform::gui::COLORREF m_bkColour = 0;
    platform::gui::COLORREF m_textColour = 0;
    bool m_transparent = true;
};
