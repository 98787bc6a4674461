#pragma once
// The DTMF pad's display: the digits sent so far behind a margin of three
// blanks, at most the last 20 of them. Which characters the pad sends.
#include <string>
#include <string_view>

namespace dtmf {

inline constexpr std::string_view kMargin = "   ";
inline constexpr std::size_t kDisplayLength = 23; // the margin and 20 digits

// The display after the character was sent: appended, then cut to its last
// 23 characters with the first three blanked.
std::string AppendToDisplay(std::string_view display, char c);
// After C: one character less while more than one digit shows, else the margin alone.
std::string RemoveFromDisplay(std::string_view display);

// Characters typed into the display that the pad sends ("," pauses the dialling).
bool IsDisplayCharacter(char32_t c);
// Characters typed anywhere else in the pad that it sends at once.
bool IsPadCharacter(char32_t c);

} // namespace dtmf
