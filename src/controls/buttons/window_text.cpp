/*
 * Converts UTF-8 text to UTF-16 for a caller's fixed buffer, cut so that the terminating zero
 * fits.
 */
#include "controls/buttons/window_text.h"

#include "platform/utf.h"

#include <algorithm>
#include <string>

std::size_t CopyWindowText(std::string_view text, char16_t* buffer, std::size_t bufferSize)
{
    if (!buffer || bufferSize == 0)
        return 0;
    const std::size_t keep = platform::Utf8PrefixForUtf16Units(text, bufferSize - 1);
    std::u16string units = platform::Utf8ToUtf16(text.substr(0, keep));
    if (units.size() > bufferSize - 1) {
        units.resize(bufferSize - 1);
        // A high surrogate at the cut has lost its partner and is dropped as well.
        if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF)
            units.pop_back();
    }
    std::copy(units.begin(), units.end(), buffer);
    buffer[units.size()] = u'\0';
    return units.size();
}
