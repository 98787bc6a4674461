/*
 * Turns a mark state into a tab-separated caption line and the colour of its symbol. Each of the
 * two public functions picks a look by its switch, and MakeCaption formats it, so the line layout
 * is kept in one place.
 */
#include "callerdb/caller_mark_captions.h"

#include "platform/format.h"

#include <string_view>

namespace {

// Red goes into the lowest byte: Rgb(255, 127, 1) gives 0x017FFF, which the caption's %lx writes
// as 17fff.
constexpr std::uint32_t Rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return red | green << 8 | blue << 16;
}

constexpr std::uint32_t kWhite = Rgb(255, 255, 255);
constexpr int kSymbolWeight = 900;

constexpr std::string_view kQuestionFace = "Arial Black";
// The symbol font; its symbols lie in the private use area.
constexpr std::string_view kSymbolFace = "FontAwesome";

// The views point at string literals, so a look can be copied or built in place without owning its
// text.
struct MarkLook {
    std::string_view symbol;
    std::string_view face;
    int height;
    std::uint32_t colour;
};

constexpr MarkLook kUnsetLook{"?", kQuestionFace, -32, kWhite};
// For states outside 1 to 4: a complete caption line with an empty symbol.
constexpr MarkLook kOtherLook{"", kQuestionFace, -28, kWhite};

MarkCaption MakeCaption(const MarkLook& look)
{
    return {platform::Format("0\t%s\t%s\t%d\t%d\t%lx\v", look.symbol, look.face, look.height, kSymbolWeight,
                             look.colour),
            look.colour};
}

} // namespace

MarkCaption FormatGenderSymbolCaption(int markState)
{
    switch (markState) {
    case 1:
        return MakeCaption(kUnsetLook);
    case 2:
        return MakeCaption({"\uF222", kSymbolFace, -26, kWhite});
    case 3:
        return MakeCaption({"\uF221", kSymbolFace, -26, kWhite});
    case 4: // a caller with a number of an extended type: no symbol
        return MakeCaption({"", kSymbolFace, -26, kWhite});
    default:
        return MakeCaption(kOtherLook);
    }
}

// The state is the record's mood plus 1, so kMoodBad, 3, arrives as 4 and gives the red symbol.
MarkCaption FormatMoodSymbolCaption(int markState)
{
    switch (markState) {
    case 1:
        return MakeCaption(kUnsetLook);
    case 2:
        return MakeCaption({"\uF118", kSymbolFace, -30, Rgb(0, 192, 0)});
    case 3:
        return MakeCaption({"\uF11A", kSymbolFace, -30, Rgb(255, 127, 1)});
    case 4:
        return MakeCaption({"\uF119", kSymbolFace, -30, Rgb(192, 0, 0)});
    default:
        return MakeCaption(kOtherLook);
    }
}
