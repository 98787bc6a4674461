// Cell records: their constructors and the tagged attribute lists.
#include "controls/lists/grid_cell.h"

#include "controls/lists/vex_grid.h"

namespace {

// Constructing a std::string from a null pointer is undefined behaviour, so null becomes the empty
// text here.
std::string TextOrEmpty(const char* text)
{
    return text ? std::string(text) : std::string();
}

// Puts low in bits 0 to 15 and high in bits 16 to 31: 2 and 3 give 0x00030002. Low is masked so
// that a negative number cannot spill into the high half; -1 fills just 0xFFFF. kTagIndexLow and
// kTagIndexHigh replace the same halves one at a time.
int PackIndices(int low, int high)
{
    return static_cast<int>((static_cast<std::uint32_t>(low) & 0xFFFFu) | (static_cast<std::uint32_t>(high) << 16));
}

// The caption pair of an image button made from a text; a null text gives none.
std::vector<CCaptionDescriber> CaptionPairFromText(const char* text, CDpiScaler* dpi)
{
    if (!text)
        return {};
    // Whether there is a scaler is passed as a flag beside the scaler itself, so a null scaler
    // also turns that flag off.
    return CCaptionDescriber::CreateFromText(text, true, dpi != nullptr, dpi);
}

} // namespace

// Takes each of the five fields from packed unless it holds kPackedKeep, which leaves the current
// one. If current holds 1, 2, 3, 4, 0 and only field 1 of packed is set, to 7, the result holds 1,
// 7, 3, 4, 0.
std::uint32_t MergePackedFields(std::uint32_t current, std::uint32_t packed)
{
    int fields[5];
    for (int i = 0; i < 5; ++i) {
        const int wanted = PackedField(packed, i);
        fields[i] = wanted == static_cast<int>(kPackedKeep) ? PackedField(current, i) : wanted;
    }
    return PackFields(fields[0], fields[1], fields[2], fields[3], fields[4]);
}

// The font index is stored in index, and value is set to -1, as a text cell has no number of its
// own.
CColumnDescriber::CColumnDescriber(TextCellArgs, int widthCodeArg, const char* textArg, int fontIndex,
                                   std::uint32_t formatArg, int stateArg, int colourModeArg, COLORREF backgroundArg,
                                   COLORREF textColourArg, std::uint16_t edgeTypeArg, std::uint16_t edgeSidesArg)
    : CColumnDescriber(kGenericCell, widthCodeArg, kCellText, fontIndex, formatArg, textArg, -1, stateArg,
                       colourModeArg, backgroundArg, textColourArg, edgeTypeArg, edgeSidesArg)
{
}

// The general fields get other meanings here: index holds the image list, value the image and
// format the inactive image. An inactive image of -1 becomes 0xFFFFFFFF in the unsigned format, so
// a reader has to cast it back to int to see -1.
CColumnDescriber::CColumnDescriber(ImageCellArgs, int widthCodeArg, int imageIndex, int imageListIndex,
                                   int inactiveImageIndex, int stateArg, int colourModeArg, COLORREF backgroundArg,
                                   COLORREF textColourArg, std::uint16_t edgeTypeArg, std::uint16_t edgeSidesArg)
    : CColumnDescriber(kGenericCell, widthCodeArg, kCellImage, imageListIndex,
                       static_cast<std::uint32_t>(inactiveImageIndex), nullptr, imageIndex, stateArg, colourModeArg,
                       backgroundArg, textColourArg, edgeTypeArg, edgeSidesArg)
{
}

// The window's index goes into index and the alignment, unpacked, into format.
CColumnDescriber::CColumnDescriber(WindowCellArgs, int widthCodeArg, int windowIndex, int alignment, int stateArg,
                                   int colourModeArg, COLORREF backgroundArg, COLORREF textColourArg,
                                   std::uint16_t edgeTypeArg, std::uint16_t edgeSidesArg)
    : CColumnDescriber(kGenericCell, widthCodeArg, kCellWindow, windowIndex, static_cast<std::uint32_t>(alignment),
                       nullptr, 0, stateArg, colourModeArg, backgroundArg, textColourArg, edgeTypeArg, edgeSidesArg)
{
}

// Two list numbers share index, the image list in the low half and the overlay list in the high
// half. The four image numbers and the alignment share format, in the order normal, pushed, blink,
// inactive, alignment; code that unpacks them depends on that order.
CColumnDescriber::CColumnDescriber(ImageButtonCellArgs, int widthCodeArg, const char* textArg, int valueArg,
                                   int imageListIndex, int overlayListIndex, int normal, int pushed, int blink,
                                   int inactive, int alignment, std::uint32_t clickCommandArg,
                                   std::uint32_t longPressCommandArg, int stateArg, int colourModeArg,
                                   COLORREF backgroundArg, COLORREF textColourArg, std::uint16_t edgeTypeArg,
                                   std::uint16_t edgeSidesArg, CDpiScaler* dpi)
    : CColumnDescriber(kGenericCell, widthCodeArg, kCellImageButton, PackIndices(imageListIndex, overlayListIndex),
                       PackFields(normal, pushed, blink, inactive, alignment), textArg, valueArg, stateArg,
                       colourModeArg, backgroundArg, textColourArg, edgeTypeArg, edgeSidesArg)
{
    // A delegating constructor cannot initialise further members itself, and the generic one takes
    // no commands or captions, so they are assigned in the body.
    clickCommand = clickCommandArg;
    longPressCommand = longPressCommandArg;
    // The text is now held twice, as text and in the caption pair. A null text gives an empty text
    // and no captions.
    captions = CaptionPairFromText(textArg, dpi);
}

// Passes no scaler on, so the caption pair is made with its scaling flag off; the reference size
// is stored beside it instead.
CColumnDescriber::CColumnDescriber(ImageButtonCellArgs, int widthCodeArg, int referenceWidthArg, int referenceHeightArg,
                                   const char* textArg, int valueArg, int imageListIndex, int overlayListIndex,
                                   int normal, int pushed, int blink, int inactive, int alignment,
                                   std::uint32_t clickCommandArg, std::uint32_t longPressCommandArg, int stateArg,
                                   int colourModeArg, COLORREF backgroundArg, COLORREF textColourArg,
                                   std::uint16_t edgeTypeArg, std::uint16_t edgeSidesArg)
    : CColumnDescriber(kImageButtonCell, widthCodeArg, textArg, valueArg, imageListIndex, overlayListIndex, normal,
                       pushed, blink, inactive, alignment, clickCommandArg, longPressCommandArg, stateArg,
                       colourModeArg, backgroundArg, textColourArg, edgeTypeArg, edgeSidesArg, nullptr)
{
    referenceWidth = referenceWidthArg;
    referenceHeight = referenceHeightArg;
}

// Hands on a null text so that no caption pair is built from it; the pair comes from the fonts
// instead.
CColumnDescriber::CColumnDescriber(ImageButtonCellArgs, int widthCodeArg, const char* textArg, int valueArg,
                                   const LogFont* font0, const LogFont* font1, int imageListIndex, int overlayListIndex,
                                   int normal, int pushed, int blink, int inactive, int alignment,
                                   std::uint32_t clickCommandArg, std::uint32_t longPressCommandArg, int stateArg,
                                   int colourModeArg, COLORREF backgroundArg, COLORREF textColourArg,
                                   std::uint16_t edgeTypeArg, std::uint16_t edgeSidesArg)
    : CColumnDescriber(kImageButtonCell, widthCodeArg, nullptr, valueArg, imageListIndex, overlayListIndex, normal,
                       pushed, blink, inactive, alignment, clickCommandArg, longPressCommandArg, stateArg,
                       colourModeArg, backgroundArg, textColourArg, edgeTypeArg, edgeSidesArg, nullptr)
{
    // A missing second font is replaced by the first, so both captions then share one font.
    captions = CCaptionDescriber::CreateFromFonts(font0, font1 ? font1 : font0);
    // With a null text the cell keeps the empty text of the delegated call.
    if (textArg)
        SetText(textArg);
}

// Packs three values into index: the font in bits 0 to 7, the theme part in bits 8 to 11 and the
// format from bit 12 up. Font 2, part 3 and format 1 give 0x1302. Only the low 20 bits of the
// format fit, and a part above 15 loses its upper bits.
CColumnDescriber::CColumnDescriber(MultiStateCellArgs, int widthCodeArg, int themePart, const char* textArg,
                                   int fontIndex, std::uint32_t formatArg, std::uint32_t clickCommandArg,
                                   std::uint32_t longPressCommandArg, int stateArg, int colourModeArg,
                                   COLORREF backgroundArg, COLORREF textColourArg, std::uint16_t edgeTypeArg,
                                   std::uint16_t edgeSidesArg)
    : CColumnDescriber(kGenericCell, widthCodeArg, kCellMultiState,
                       static_cast<int>((static_cast<std::uint32_t>(fontIndex) & 0xFFu) |
                                        ((static_cast<std::uint32_t>(themePart) & 0x0Fu) << 8) | (formatArg << 12)),
                       0, textArg, 0, stateArg, colourModeArg, backgroundArg, textColourArg, edgeTypeArg, edgeSidesArg)
{
    clickCommand = clickCommandArg;
    longPressCommand = longPressCommandArg;
    // The caller's format already sits in index, which frees the format field. For these two parts
    // it holds state numbers that match normal, pushed, hot and disabled in grid_button_parts.h;
    // for other parts it stays 0.
    if (themePart == kThemePushButton || themePart == kThemeCheckBox)
        format = PackFields(1, 3, 2, 4, 0);
}

// Here text holds the theme class list, not something to show; format holds the frame type or part
// and value the frame state.
CColumnDescriber::CColumnDescriber(FramePartCellArgs, int widthCodeArg, const char* themeClassList, int frameTypeOrPart,
                                   int frameState, int stateArg, int colourModeArg, COLORREF backgroundArg,
                                   COLORREF textColourArg, std::uint16_t edgeTypeArg, std::uint16_t edgeSidesArg)
    : CColumnDescriber(kGenericCell, widthCodeArg, kCellFramePart, 0, static_cast<std::uint32_t>(frameTypeOrPart),
                       themeClassList, frameState, stateArg, colourModeArg, backgroundArg, textColourArg, edgeTypeArg,
                       edgeSidesArg)
{
}

// Format carries the alignment from bit 24 up and the low eight bits of the alpha flag at the
// bottom, while value keeps the flag whole: 0x1FF is stored as 0xFF in format and as 0x1FF in
// value.
CColumnDescriber::CColumnDescriber(BitmapCellArgs, int widthCodeArg, int imageIndex, int alignment, int alphaFlag,
                                   int stateArg, int colourModeArg, COLORREF backgroundArg, COLORREF textColourArg,
                                   std::uint16_t edgeTypeArg, std::uint16_t edgeSidesArg)
    : CColumnDescriber(kGenericCell, widthCodeArg, kCellBitmap, imageIndex,
                       ((static_cast<std::uint32_t>(alignment) & kPackedFieldMask) << 24) |
                           (static_cast<std::uint32_t>(alphaFlag) & 0xFFu),
                       nullptr, alphaFlag, stateArg, colourModeArg, backgroundArg, textColourArg, edgeTypeArg,
                       edgeSidesArg)
{
}

// Every constructor except the tagged ones ends here, directly or through another. It stores its
// arguments unchecked, so what index, format and value mean depends wholly on kind. Commands,
// captions, blink colours and the reference size are not set here.
CColumnDescriber::CColumnDescriber(GenericCellArgs, int widthCodeArg, int kindArg, int indexArg,
                                   std::uint32_t formatArg, const char* textArg, int valueArg, int stateArg,
                                   int colourModeArg, COLORREF backgroundArg, COLORREF textColourArg,
                                   std::uint16_t edgeTypeArg, std::uint16_t edgeSidesArg)
    : widthCode(widthCodeArg),
      state(stateArg),
      kind(kindArg),
      index(indexArg),
      format(formatArg),
      text(TextOrEmpty(textArg)),
      value(valueArg),
      colourMode(colourModeArg),
      background(backgroundArg),
      textColour(textColourArg),
      edgeType(edgeTypeArg),
      edgeSides(edgeSidesArg)
{
}

// The span only views the list's array. That array outlives the call, and the tags are read before
// the constructor returns.
CColumnDescriber::CColumnDescriber(TaggedCellArgs, int widthCodeArg, int stateArg,
                                   std::initializer_list<CellTagArg> tags)
    : CColumnDescriber(kTaggedCell, widthCodeArg, stateArg, std::span<const CellTagArg>(tags.begin(), tags.size()))
{
}

// Width and state are stored before the tags are applied, so a kTagWidthCode or kTagState in the
// list overrides the argument.
CColumnDescriber::CColumnDescriber(TaggedCellArgs, int widthCodeArg, int stateArg, std::span<const CellTagArg> tags)
    : widthCode(widthCodeArg), state(stateArg)
{
    SetAttributes(tags);
}

// Reads the list as a tag followed by its values, until it ends or an item does not fit, and
// returns the position reached. What was applied before that stays. For kTagValue, 7, kTagState
// and then a text, value becomes 7, state is unchanged and 3 is returned, the position of the
// text. A list used up completely returns its size.
std::size_t CColumnDescriber::SetAttributes(std::span<const CellTagArg> tags)
{
    std::size_t at = 0;
    // Reads the next item as a number (or a text, or a font); false at the list's
    // end or on an item of another type, which ends the list.
    auto number = [&](std::int64_t& out) {
        if (at >= tags.size() || tags[at].type != CellTagArg::Type::Number)
            return false;
        // The position moves only when an item is accepted, so after a failure it still points at
        // the item that did not fit.
        out = tags[at++].number;
        return true;
    };
    auto textItem = [&](const char*& out) {
        // A null text still counts as a text item; the tags that use it decide what null means.
        if (at >= tags.size() || tags[at].type != CellTagArg::Type::Text)
            return false;
        out = tags[at++].text;
        return true;
    };
    auto fontItem = [&](const LogFont*& out) {
        if (at >= tags.size())
            return false;
        const CellTagArg& item = tags[at];
        // A null font may come as a null text or a number 0.
        if (item.type == CellTagArg::Type::Font)
            out = item.font;
        else if ((item.type == CellTagArg::Type::Text && !item.text) ||
                 (item.type == CellTagArg::Type::Number && item.number == 0))
            out = nullptr;
        else
            return false;
        ++at;
        return true;
    };
    auto asInt = [](std::int64_t n) {
        // Going through 32 unsigned bits keeps the low half of the number, so a colour or index
        // given as 0xFFFFFFFF arrives as -1.
        return static_cast<int>(static_cast<std::uint32_t>(n));
    };
    auto asUnsigned = [](std::int64_t n) {
        return static_cast<std::uint32_t>(n);
    };

    for (;;) {
        std::int64_t tag = 0;
        if (!number(tag))
            return at;
        std::int64_t a = 0;
        std::int64_t b = 0;
        const char* t = nullptr;
        const LogFont* f0 = nullptr;
        const LogFont* f1 = nullptr;
        // Each case reads all its values before it assigns, so a tag whose values are missing or
        // of the wrong type leaves its field as it was.
        switch (tag) {
        case kTagKind:
            if (!number(a))
                return at;
            kind = asInt(a);
            break;
        case kTagWidthCode:
            if (!number(a))
                return at;
            widthCode = asInt(a);
            break;
        case kTagMaxWidthCode:
            if (!number(a))
                return at;
            maxWidthCode = asInt(a);
            break;
        case kTagBackground:
            if (!number(a))
                return at;
            background = asUnsigned(a);
            break;
        case kTagTextColour:
            if (!number(a))
                return at;
            textColour = asUnsigned(a);
            break;
        case kTagIndexLow:
            if (!number(a))
                return at;
            // Replaces the image list half and keeps the other: 0x00030002 with 5 becomes
            // 0x00030005.
            index = static_cast<int>((static_cast<std::uint32_t>(index) & 0xFFFF0000u) | (asUnsigned(a) & 0xFFFFu));
            break;
        case kTagIndexHigh:
            if (!number(a))
                return at;
            // Replaces the upper half and keeps the lower: 0x00030002 with 7 becomes 0x00070002.
            // The shift drops whatever exceeds 16 bits.
            index = static_cast<int>((static_cast<std::uint32_t>(index) & 0xFFFFu) | (asUnsigned(a) << 16));
            break;
        case kTagState:
            if (!number(a))
                return at;
            state = asInt(a);
            break;
        case kTagColourMode:
            if (!number(a))
                return at;
            colourMode = asInt(a);
            break;
        case kTagValue:
            if (!number(a))
                return at;
            value = asInt(a);
            break;
        case kTagText:
            if (!textItem(t))
                return at;
            // A null text empties the field. The caption pairs are not touched; they have tags of
            // their own.
            text = TextOrEmpty(t);
            break;
        case kTagCaptionText:
            if (!textItem(t))
                return at;
            // Replaces the whole pair, made without a scaler; a null text removes it.
            captions = CaptionPairFromText(t, nullptr);
            break;
        case kTagSecondCaptionText:
            if (!textItem(t))
                return at;
            secondCaptions = CaptionPairFromText(t, nullptr);
            break;
        case kTagCaptionFont:
            if (!fontItem(f0))
                return at;
            // One font serves both captions of the pair.
            captions = CCaptionDescriber::CreateFromFonts(f0, f0);
            break;
        case kTagCaptionFonts:
            // The fonts are read left to right. If the second does not fit, the first has been
            // consumed but the captions stay unchanged.
            if (!fontItem(f0) || !fontItem(f1))
                return at;
            captions = CCaptionDescriber::CreateFromFonts(f0, f1 ? f1 : f0);
            break;
        case kTagFormat:
            if (!number(a))
                return at;
            format = asUnsigned(a);
            break;
        case kTagBlinkColours:
            // Both colours must be there before either is stored, so the pair changes together or
            // not at all.
            if (!number(a) || !number(b))
                return at;
            blinkBackground = asUnsigned(a);
            blinkTextColour = asUnsigned(b);
            break;
        case kTagClickCommand:
            if (!number(a))
                return at;
            clickCommand = asUnsigned(a);
            break;
        case kTagLongPressCommand:
            if (!number(a))
                return at;
            longPressCommand = asUnsigned(a);
            break;
        case kTagEdgeType:
            if (!number(a))
                return at;
            // Only the low 16 bits are kept, so 0x10001 is stored as 1.
            edgeType = static_cast<std::uint16_t>(a);
            break;
        case kTagEdgeSides:
            if (!number(a))
                return at;
            edgeSides = static_cast<std::uint16_t>(a);
            break;
        default: // 21 and every unknown tag end the list
            // How many values follow an unknown tag cannot be told, so it cannot be skipped. The
            // returned position lies just past that tag.
            return at;
        }
    }
}
