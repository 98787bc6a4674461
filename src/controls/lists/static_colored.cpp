/*
 * Each setter stores its value and rebuilds the palette and fill flag through ApplyColours.
 */
#include "controls/lists/static_colored.h"

CStaticColored::CStaticColored(QWidget* parent) : QLabel(parent)
{
    // Text that looks like markup is shown literally.
    setTextFormat(Qt::PlainText);
    ApplyColours();
}

void CStaticColored::SetBkColor(platform::gui::COLORREF colour)
{
    m_bkColour = colour;
    m_transparent = false;
    ApplyColours();
}

void CStaticColored::SetTextColor(platform::gui::COLORREF colour)
{
    m_textColour = colour;
    ApplyColours();
}

void CStaticColored::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    ApplyColours();
}

void CStaticColored::ApplyColours()
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, platform::gui::ColorFromColorRef(m_textColour));
    colours.setColor(QPalette::Window, platform::gui::ColorFromColorRef(m_bkColour));
    setPalette(colours);
    // While transparent the background colour stays stored, so SetTransparent(false) brings back
    // the last one set.
    setAutoFillBackground(!m_transparent);
    update();
}
