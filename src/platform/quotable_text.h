#pragma once
// A name or path from a file, a unit's listing or a person, made fit to stand
// in a message: quoted as it is, a line break would split the message, an
// override would show the rest of it reversed, and an invisible character
// would make two different names look the same.
#include <string>
#include <string_view>

namespace platform {

// The text with "?" for each character that would not stay a visible part of
// its line: the control characters (C0, DEL and C1, among them NEL), the line
// and paragraph separators, every format character (the direction marks,
// embeddings, overrides and isolates, the zero-width spaces and joiners, the
// soft hyphen, the byte-order mark, the annotation marks, the tag
// characters), and the other characters that are drawn as nothing (the
// Hangul fillers, the variation selectors, the combining grapheme joiner).
// Bytes that are no UTF-8 become U+FFFD, as the window would show them.
std::string QuotableText(std::string_view text);

} // namespace platform
