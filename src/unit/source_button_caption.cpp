/*
 * Picks the caption of an audio-source button and packs it as two records, one per button face,
 * with tabs between the fields and a vertical tab at the end. GetSourceButtonLabel decides first
 * on suppression, then on a configured label, and falls back to FormatSourceButtonCaption. That
 * function returns packed records for most sources but bare digits for 9 to 14, so callers meet
 * both forms.
 */
#include "unit/source_button_caption.h"

#include "platform/format.h"

#include <cstdint>

namespace {

constexpr const char* kCaptionFace = "Tahoma";
constexpr std::int32_t kDefaultColour = -1; // the button's own text colour (a 32-bit COLORREF)

std::string TextCaption(const std::string& text)
{
    // The text goes in twice and unescaped, so it must hold neither a tab nor a vertical tab; a
    // newline stays within its field.
    return platform::Format("0\t%s\t%s\t%d\t%d\t%lx\v0\t%s\t%s\t%d\t%d\t%lx\v", text, kCaptionFace, -13, 900,
                            kDefaultColour, text, kCaptionFace, -11, 700, kDefaultColour);
}

// One symbol character (the circled digits of the ON AIR targets).
std::string SymbolCaption(char32_t symbol)
{
    return platform::Format("0\t%c\t%s\t%d\t%d\t%lx\v0\t%c\t%s\t%d\t%d\t%lx\v", symbol, kCaptionFace, -26, 900,
                            kDefaultColour, symbol, kCaptionFace, -24, 700, kDefaultColour);
}

} // namespace

std::string FormatSourceButtonCaption(AudioSource source, OperationMode mode, AudioSource ownDynamicSource)
{
    const bool twoStudios = IsTwoStudioMode(mode);
    switch (source) {
    case 0:
        return TextCaption("HOLD");
    case 3:
        if (mode == 0)
            return TextCaption("ON AIR");
        if (mode == 3)
            return TextCaption("Studio 1\nON AIR");
        return SymbolCaption(U'\u278A');
    case 4:
        return SymbolCaption(U'\u278B');
    case 5:
        if (mode == 3)
            return TextCaption("Studio 2\nON AIR");
        // Mode 4 shows sources 5 and 6 as outlined 1 and 2; otherwise they continue the filled
        // digits of sources 3 and 4 as 3 and 4.
        return SymbolCaption(mode == 4 ? U'\u2780' : U'\u278C');
    case 6:
        return SymbolCaption(mode == 4 ? U'\u2781' : U'\u278D');
    case 7:
        return SymbolCaption(U'\u278E');
    case 8:
        return SymbolCaption(U'\u278F');
    case 16:
        return TextCaption(twoStudios ? "Studio 1\nKeypad" : "Keypad\n1");
    case 17:
        return TextCaption(twoStudios ? "Studio 2\nKeypad" : "Keypad\n2");
    case kAudioSourceOwnPreTalk:
        return TextCaption("PRE\nTALK");
    default:
        break;
    }
    // Continues the count after source 8, which shows 6: source 9 gives "7", source 14 gives "12".
    if (source >= 9 && source <= 14)
        return platform::Format("%d", source - 2);
    if (source >= 18 && source <= 32) {
        // Tested before the PC number is worked out, so this PC's own source reads the same in
        // one-studio and two-studio modes.
        if (source == ownDynamicSource)
            return TextCaption("PRE\nTALK");
        const int pc = GetPcIndexOfSource(mode, source, false);
        if (!twoStudios)
            return TextCaption(platform::Format("PC %d", pc));
        return TextCaption(IsStudio2Source(source) ? platform::Format("Studio 2\nPC %d", pc)
                                                   : platform::Format("Studio 1\nPC %d", pc));
    }
    return std::string();
}

std::string GetSourceButtonLabel(AudioSource source, OperationMode mode, bool suppressPreTalk,
                                 const std::string& configuredLabel, AudioSource ownDynamicSource)
{
    // Comes first so that a configured label cannot bring back a suppressed button's text.
    if (suppressPreTalk && IsPreTalkSource(source))
        return std::string();
    if (!configuredLabel.empty())
        return configuredLabel;
    return FormatSourceButtonCaption(source, mode, ownDynamicSource);
}
