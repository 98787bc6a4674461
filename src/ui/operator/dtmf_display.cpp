// The DTMF pad's display rules.
#include "ui/operator/dtmf_display.h"

namespace dtmf {

std::string AppendToDisplay(std::string_view display, char c)
{
    std::string text(display);
    text += c;
    if (text.size() > kDisplayLength) {
        // Appending to a full display gives 24 characters, so one is erased at the front. That
        // leaves two blanks and the oldest digit there, and rewriting the margin over these three
        // drops that digit.
        text.erase(0, text.size() - kDisplayLength);
        text.replace(0, kMargin.size(), kMargin);
    }
    return text;
}

std::string RemoveFromDisplay(std::string_view display)
{
    // Three blanks and two digits (5 > 4) lose the last digit; anything shorter becomes the bare
    // margin, so the margin itself is never eaten.
    if (display.size() > kMargin.size() + 1)
        return std::string(display.substr(0, display.size() - 1));
    return std::string(kMargin);
}

bool IsDisplayCharacter(char32_t c)
{
    return c == U'#' || c == U'*' || c == U'+' || c == U',' || (c >= U'0' && c <= U'9');
}

bool IsPadCharacter(char32_t c)
{
    return c != U',' && IsDisplayCharacter(c);
}

} // namespace dtmf
