#pragma once
// The rich text the styled message boxes show a plain message in: one
// paragraph per line of the message, in one face, size and colour. Without a
// "|" in it the whole message is bold; a message with "|" writes its own
// control words with "|" in place of the backslash ("|b Title|b0 body").
// Backslashes, braces and characters beyond ASCII show as written.
#include "platform/gui/colour.h"

#include <string>
#include <string_view>

// Face and size (in half points) of a message's rich text.
struct MessageTextFont {
    std::string face;
    int halfPoints = 22;

    bool operator==(const MessageTextFont&) const = default;
};

// The font of the ordinary message boxes: Arial, 11 points.
MessageTextFont DefaultMessageTextFont();

// The font of a box limited to maxWidth pixels: none (below 1) or wide (over
// 120) 10 points, 101..120 9 points, 81..100 8 points, 71..80 7 points, and
// 1..70 7 points in "Small Fonts", which the box's buttons then use too.
MessageTextFont MessageTextFontForWidth(int maxWidth, std::string_view face);

// The RTF document of the message in the font and text colour.
std::string BuildMessageRtf(std::string_view text, platform::gui::COLORREF textColour,
                            const MessageTextFont& font = DefaultMessageTextFont());
