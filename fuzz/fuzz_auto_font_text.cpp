// deps: qx4_controls_drawing
// Font texts come from the settings files; whatever a file holds must parse or be
// refused without fault, and an accepted font must write back as text that reads
// the same.
#include "controls/drawing/auto_font_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = ParseAutoFontText(text);
    if (!parsed)
        return 0;
    const auto again = ParseAutoFontText(FormatAutoFontText(parsed->logFont, parsed->colour));
    if (!again || !(*again == *parsed))
        std::abort();
    return 0;
}
