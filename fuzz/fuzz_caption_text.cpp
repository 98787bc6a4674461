// deps: qx4_controls_buttons
// Caption texts come from the settings (keypad button texts, audio-line labels)
// and the language library. Whatever they hold must parse or be refused without
// fault; every record that results must write a line that reads back, and
// writing that again gives the same line. The texts' inline markers never
// exceed the record's capacity.
#include "controls/buttons/caption_describer.h"
#include "controls/buttons/caption_markers.h"
#include "platform/gui/font_utils.h"
#include "platform/utf.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void CheckRecord(const CCaptionDescriber& record)
{
    const std::string line = record.Format();
    CCaptionDescriber back;
    if (!back.Parse(line))
        std::abort();
    if (back.Format() != line)
        std::abort();

    const std::string escaped = record.Format(true);
    CCaptionDescriber unescaped;
    if (!unescaped.Parse(escaped, true))
        std::abort();

    std::string display;
    if (record.GetDisplayText(display, 8, true) && platform::Utf16Length(display) > 7)
        std::abort();
}

void CheckMarkers(const CaptionMarkers& markers)
{
    if (markers.count > kMaxCaptionMarkers)
        std::abort();
    const std::size_t units = platform::Utf16Length(markers.text);
    for (std::size_t i = 0; i < markers.count; ++i) {
        if (markers.markers[i].position > units)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Tahoma and Wingdings installed, Wingdings the one symbol font.
    static const bool fontsSet = [] {
        SetFontFamilySource([] { return std::vector<InstalledFontFamily>{{"Tahoma", false}, {"Wingdings", true}}; });
        return true;
    }();
    (void)fontsSet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::array<CCaptionDescriber, 2> pair;
    CCaptionDescriber::SetFromText(pair, text, true, true);
    for (const CCaptionDescriber& record : pair)
        CheckRecord(record);

    CCaptionDescriber single;
    single.Parse(text, true, true);
    CheckRecord(single);

    for (const CCaptionDescriber& record : CCaptionDescriber::CreateFromText(text, true))
        CheckRecord(record);

    CheckMarkers(ExtractImageMarkers(text));
    CheckMarkers(ExtractSymbolMarkers(text));
    return 0;
}
