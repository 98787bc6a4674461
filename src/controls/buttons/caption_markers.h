#pragma once
// Inline images and symbols inside caption texts. Character 7 marks them:
// - an image (type 2): character 7 and one character c, image index = c - '0';
//   a character 7 at the end of the text is removed;
// - a symbol (types 3 and 4): character 7 and four characters read as
//   hexadecimal, the symbol font's character code; four characters that do not
//   read as a character code are removed without a symbol; a character 7 with
//   fewer than four characters after it is removed and the rest kept.
// Markers leave the text; each keeps its position in the text without markers.
// A line holds at most kMaxCaptionMarkers of them: further markers are removed
// from the text too, counted, and not kept.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxCaptionMarkers = 10;
inline constexpr char kCaptionMarker = '\a';

struct CaptionMarker {
    std::size_t position = 0; // UTF-16 units into the text without markers
    int code = 0;             // image index (below 0: no image) or symbol character code
};

struct CaptionMarkers {
    std::string text; // the text without markers
    std::array<CaptionMarker, kMaxCaptionMarkers> markers{};
    std::size_t count = 0;
    std::size_t dropped = 0; // markers beyond the capacity
};

CaptionMarkers ExtractImageMarkers(std::string_view text);
CaptionMarkers ExtractSymbolMarkers(std::string_view text);
