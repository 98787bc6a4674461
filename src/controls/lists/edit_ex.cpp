#include "controls/lists/edit_ex.h"

#include <QPalette>

CEditEx::CEditEx(QWidget* parent)
    : QLineEdit(parent),
      m_bkColour(platform::gui::GetSysColor(platform::gui::COLOR_WINDOW)),
      m_textColour(platform::gui::GetSysColor(platform::gui::COLOR_WINDOWTEXT))
{
}

platform::gui::COLORREF CEditEx::SetBkColor(platform::gui::COLORREF colour)
{
    const platform::gui::COLORREF previous = m_bkColour;
    m_bkColour = colour;
    ApplyColours();
    return previous;
}

platform::gui::COLORREF CEditEx::SetTextColor(platform::gui::COLORREF colour)
{
    const platform::gui::COLORREF previous = m_textColour;
    m_textColour = colour;
    ApplyColours();
    return previous;
}

void CEditEx::SetFontFromLogFont(const platform::gui::LogFont& record)
{
    setFont(platform::gui::FontFromLogFont(record));
    update();
}

void CEditEx::ApplyColours()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, platform::gui::ColorFromColorRef(m_bkColour));
    colours.setColor(QPalette::Text, platform::gui::ColorFromColorRef(m_textColour));
    setPalette(colours);
    update();
}
