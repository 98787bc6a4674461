#pragma once
// Building RTF from the program's own texts. Everything the rich-text windows
// show goes through the reader in rtf_reader.h; these helpers make a text safe
// to place inside an RTF document so that it shows as written.
#include <string>
#include <string_view>

// A plain UTF-8 text as RTF body text: backslash and both braces escaped, line
// ends ("\n", "\r\n", "\r") as "\par ", TAB as "\tab ", every character beyond
// ASCII as "\uN?" (N the signed 16-bit UTF-16 unit, '?' the one fallback
// character that a "\uc1" header asks readers to skip). Other control
// characters are left out. With a controlWordMarker (the message boxes use
// '|'), that character becomes the backslash of a control word instead, so a
// caller can write "|b Title|b0 ".
std::string EscapeRtfText(std::string_view text, char controlWordMarker = '\0');

// A text that may hold control words, made safe for a group: only the braces
// are escaped ("{" -> "\{", "}" -> "\}"); backslashes stay so control words
// keep working. Characters beyond ASCII stay as they are (the reader takes
// UTF-8 text).
std::string EscapeRtfBraces(std::string_view text);

// The text with its first "%s" replaced by the body ("%%" stands for "%").
// A wrapper with no "%s" gives the wrapper alone.
std::string WrapRtf(std::string_view wrapper, std::string_view body);
