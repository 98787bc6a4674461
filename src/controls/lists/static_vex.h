#pragma once
// CStaticVex: coloured text on the parent's background (notes and labels of the
// settings pages). A shorter new text leaves nothing of the old one behind.
#include "platform/gui/colour.h"

#include <QLabel>

#include <string_view>

class CStaticVex : public QLabel {
public:
    explicit CStaticVex(QWidget* parent = nullptr);

    void SetTextColor(platform::gui::COLORREF colour);
    platform::gui::COLORREF GetTextColor() const { return m_textColour; }
    // Sets the text and repaints the parent under the label.
    void SetWindowText(std::string_view text);

private:
    platform::gui::COLORREF m_textColour = 0;
};
