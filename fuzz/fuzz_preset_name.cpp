// deps: qx4_unit qx4_util
// Preset names as a system configuration file or a preset file brings them,
// and the excerpt a refusal quotes of them: an accepted name is at most 16 of
// the allowed characters, upper-cased, and accepted again as it is; an excerpt
// is a few characters on one line in their own direction, whatever the bytes.
#include "platform/utf.h"
#include "unit/preset_name.h"
#include "util/field_excerpt.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    if (const std::optional<std::string> valid = ValidPresetName(name)) {
        if (valid->empty() || valid->size() > static_cast<std::size_t>(kPresetNameLimit) ||
            std::any_of(valid->begin(), valid->end(),
                        [](char c) {
                            return kPresetNameChars.find(c) == std::string_view::npos ||
                                   std::islower(static_cast<unsigned char>(c)) != 0;
                        }) ||
            ValidPresetName(*valid) != valid)
            std::abort();
    }
    // 20 characters of at most 4 bytes, then the 3 bytes of "…"; UTF-8 with
    // nothing left that would break its line or turn its direction.
    const std::string excerpt = FieldExcerpt(name);
    if (excerpt.size() > kFieldExcerptCharacters * 4 + 3 || !platform::IsValidUtf8(excerpt) ||
        QuotableText(excerpt) != excerpt || std::any_of(excerpt.begin(), excerpt.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        }))
        std::abort();
    return 0;
}
