// deps: qx4_app
// Texts from units, settings and the caller database through the text
// utilities: placeholder templates, caller names, dial strings, conversions.
#include "util/dial_string.h"
#include "util/person_name.h"
#include "util/placeholders.h"
#include "util/text_convert.h"
#include "util/text_transform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first line names the placeholder, the second is its value, the rest the template.
    const auto firstBreak = input.find('\n');
    const auto secondBreak = firstBreak == std::string_view::npos ? firstBreak : input.find('\n', firstBreak + 1);
    const std::string_view name = input.substr(0, firstBreak);
    const std::string_view value = firstBreak == std::string_view::npos
                                       ? std::string_view{}
                                       : input.substr(firstBreak + 1, secondBreak - firstBreak - 1);
    const std::string_view rest = secondBreak == std::string_view::npos ? input : input.substr(secondBreak + 1);

    std::string text(rest);
    const std::string before = text;
    if (!ReplacePlaceholder(text, name, value) && text != before)
        std::abort(); // a failed replacement must leave the text alone

    std::string first;
    std::string last;
    SplitPersonName(input, first, last);
    if (first.size() > input.size() || last.size() > input.size())
        std::abort();
    (void)CombineNames(first, last);

    (void)IsValidDialString(input, size % 2 == 0);

    const std::string cp1252 = WideToAnsi1252(input);
    if (cp1252.size() > input.size())
        std::abort();
    if (WideToAnsi1252(AnsiToWide1252(input)) != input)
        std::abort(); // every code-page byte round-trips
    const std::string repaired = Utf8ToWide(input);
    if (Utf8ToWide(repaired) != repaired)
        std::abort();
    (void)DecodeNotText(input);
    if (PasswordTransform(PasswordTransform(input)) != input)
        std::abort();
    return 0;
}
