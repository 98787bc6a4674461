#pragma once
// Conversions between the program's text (UTF-8) and the 8-bit texts of
// Windows-1252 that settings, units and older files carry. The "wide" side of
// these functions is the program's own UTF-8 text; the UTF-8 conversions
// therefore only make sure the result is well-formed. Empty input gives an
// empty result; invalid input never fails, it is replaced.
#include <string>
#include <string_view>

// 8-bit Windows-1252 text -> program text. Every byte has a character.
std::string AnsiToWide1252(std::string_view cp1252);

// The same conversion under the name some callers use.
inline std::string Ansi1252ToWide(std::string_view cp1252)
{
    return AnsiToWide1252(cp1252);
}

// Program text -> 8-bit Windows-1252 text. A letter followed by a combining
// mark becomes the code page's precomposed letter where it has one ("e" +
// U+0301 -> "é"); combining marks that cannot be composed are dropped; any
// other character outside the code page becomes '?'.
std::string WideToAnsi1252(std::string_view utf8);

// Program text -> UTF-8 bytes: ill-formed sequences become U+FFFD.
std::string WideToUtf8(std::string_view text);

// UTF-8 bytes -> program text: ill-formed sequences become U+FFFD.
std::string Utf8ToWide(std::string_view utf8);
