#pragma once
// The font record the windows describe fonts with (the fields of a GDI LOGFONT,
// face name as UTF-8), translated to and from QFont.
//
// Height: negative = character height in pixels (the em height), positive = cell
// height (ascent + descent), 0 = the default size. Width 0 = the face's natural
// width, otherwise the average character width in pixels.
#include <QFont>

#include <cstdint>
#include <string>

namespace platform::gui {

inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;

inline constexpr std::uint8_t ANSI_CHARSET = 0;
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;
inline constexpr std::uint8_t SYMBOL_CHARSET = 2;

inline constexpr std::uint8_t DEFAULT_QUALITY = 0;
inline constexpr std::uint8_t NONANTIALIASED_QUALITY = 3;
inline constexpr std::uint8_t ANTIALIASED_QUALITY = 4;
inline constexpr std::uint8_t CLEARTYPE_QUALITY = 5;
inline constexpr std::uint8_t CLEARTYPE_NATURAL_QUALITY = 6;

inline constexpr std::uint8_t DEFAULT_PITCH = 0;
inline constexpr std::uint8_t FIXED_PITCH = 1;
inline constexpr std::uint8_t VARIABLE_PITCH = 2;
inline constexpr std::uint8_t FF_DONTCARE = 0x00;
inline constexpr std::uint8_t FF_ROMAN = 0x10;
inline constexpr std::uint8_t FF_SWISS = 0x20;
inline constexpr std::uint8_t FF_MODERN = 0x30;
inline constexpr std::uint8_t FF_SCRIPT = 0x40;
inline constexpr std::uint8_t FF_DECORATIVE = 0x50;

// The record holds at most this many UTF-16 units of face name (the 32-unit
// buffer less its terminator); the converters do not cut, the holders do.
inline constexpr int LF_FACESIZE = 32;

struct LogFont {
    int lfHeight = 0;
    int lfWidth = 0;
    int lfEscapement = 0;  // tenths of a degree; drawing code applies it, QFont has no such field
    int lfOrientation = 0; // likewise
    int lfWeight = FW_DONTCARE;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = DEFAULT_CHARSET;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = DEFAULT_QUALITY;
    std::uint8_t lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::string lfFaceName;

    bool operator==(const LogFont&) const = default;
};

// The character cell of a font as the system's text metrics report it: ascent and
// descent from the face's Windows metrics (usWinAscent/usWinDescent of its OS/2
// table), which the system uses even where a face asks for its typographic ones
// (Tahoma does; at 11 pixels its cell is 13 pixels here as there). Faces without
// those metrics report Qt's ascent and descent. Needs a running QGuiApplication.
struct GdiTextMetrics {
    int tmAscent = 0;
    int tmDescent = 0;
    int tmHeight = 0; // tmAscent + tmDescent
};
GdiTextMetrics TextMetricsOf(const QFont& font);

// A QFont that draws as the record asks. Needs a running QGuiApplication when the
// height is positive or a width is given (those are measured).
QFont FontFromLogFont(const LogFont& record);

// The record of a QFont. A font sized in points is converted to pixels at dpiY.
// Escapement, orientation and the precision fields are 0; the character set is
// DEFAULT_CHARSET.
LogFont LogFontFromFont(const QFont& font, int dpiY = 96);

// The character height (a negative lfHeight) of a font of `points` points at `dpi`:
// -(int)(points * dpi / 72 + 0.5). A negative point size counts by its magnitude.
int FontHeightFromPoints(int points, int dpi);

} // namespace platform::gui
