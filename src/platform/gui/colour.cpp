/*
 * Translates between packed 0x00BBGGRR integers and QColor, and answers system colour queries from
 * the application's palette. GetSysColor picks a palette role for the index and sends the result
 * through ColorRefFromColor, so both share one packing. Nothing is cached: a query reads the
 * palette as it is at that moment.
 */
#include "platform/gui/colour.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform::gui {

QColor ColorFromColorRef(COLORREF colour)
{
    // Both markers are caught before unpacking, because their low 24 bits would read as real
    // colours: 0xFF000000 would come out as black.
    if (colour == CLR_NONE || colour == CLR_DEFAULT)
        return QColor();
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

COLORREF ColorRefFromColor(const QColor& colour)
{
    if (!colour.isValid())
        return CLR_INVALID;
    const QColor rgb = colour.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue());
}

COLORREF GetSysColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    auto role = [&](QPalette::ColorRole r) {
        return ColorRefFromColor(palette.color(QPalette::Active, r));
    };
    switch (index) {
    case COLOR_ACTIVECAPTION: // the palette has no caption colour; the selection's is the nearest
        return role(QPalette::Highlight);
    case COLOR_MENU:
        return role(QPalette::Window);
    case COLOR_INACTIVEBORDER:
        return role(QPalette::Midlight);
    case COLOR_WINDOW:
        return role(QPalette::Base);
    case COLOR_WINDOWTEXT:
        return role(QPalette::Text);
    case COLOR_HIGHLIGHT:
        return role(QPalette::Highlight);
    case COLOR_HIGHLIGHTTEXT:
        return role(QPalette::HighlightedText);
    case COLOR_BTNFACE:
        return role(QPalette::Button);
    case COLOR_BTNSHADOW:
        return role(QPalette::Dark);
    case COLOR_GRAYTEXT:
        // Grey text is the ordinary text role in the Disabled group, so it cannot go through role,
        // which reads the Active group.
        return ColorRefFromColor(palette.color(QPalette::Disabled, QPalette::Text));
    case COLOR_BTNTEXT:
        return role(QPalette::ButtonText);
    case COLOR_BTNHIGHLIGHT:
        return role(QPalette::Light);
    case COLOR_3DDKSHADOW:
        return role(QPalette::Shadow);
    case COLOR_3DLIGHT:
        return role(QPalette::Midlight);
    case COLOR_INFOTEXT:
        return role(QPalette::ToolTipText);
    case COLOR_INFOBK:
        return role(QPalette::ToolTipBase);
    default:
        return 0;
    }
}

} // namespace platform::gui
