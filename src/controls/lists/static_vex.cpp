#include "controls/lists/static_vex.h"

CStaticVex::CStaticVex(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(false);
    SetTextColor(0);
}

void CStaticVex::SetTextColor(platform::gui::COLORREF colour)
{
    m_textColour = colour;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, platform::gui::ColorFromColorRef(colour));
    setPalette(colours);
    update();
}

void CStaticVex::SetWindowText(std::string_view text)
{
    setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    // The label has no background of its own: the parent paints over the old text.
    if (parentWidget())
        parentWidget()->update(geometry());
}
