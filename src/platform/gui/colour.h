#pragma once
// Colours as the windows store them: COLORREF 0x00BBGGRR (red in the low byte),
// translated to and from Qt's colours, and the system colours of the palette.
#include <QColor>

#include <cstdint>

namespace platform::gui {

using COLORREF = std::uint32_t;

// "No colour" / "not a colour": both read as an invalid QColor.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000;

constexpr COLORREF RGB(int red, int green, int blue)
{
    return static_cast<COLORREF>(red & 0xFF) | static_cast<COLORREF>(green & 0xFF) << 8 |
           static_cast<COLORREF>(blue & 0xFF) << 16;
}
constexpr int GetRValue(COLORREF colour)
{
    return static_cast<int>(colour & 0xFF);
}
constexpr int GetGValue(COLORREF colour)
{
    return static_cast<int>((colour >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF colour)
{
    return static_cast<int>((colour >> 16) & 0xFF);
}

// An opaque colour from the low 24 bits; CLR_NONE and CLR_DEFAULT give an invalid QColor.
QColor ColorFromColorRef(COLORREF colour);
// The colour's red, green and blue (alpha is dropped); an invalid QColor gives CLR_INVALID.
COLORREF ColorRefFromColor(const QColor& colour);

// System colour indices the windows ask for.
enum SysColor : int {
    COLOR_ACTIVECAPTION = 2,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_INACTIVEBORDER = 11,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
};

// The colour of the application's palette that plays the index's part; black
// for an index the palette has no counterpart for.
COLORREF GetSysColor(int index);

} // namespace platform::gui
