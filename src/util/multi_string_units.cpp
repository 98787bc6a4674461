#include "util/multi_string_units.h"

#include "platform/utf.h"

namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the UTF-8 sequence that a lead byte starts; 0 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead)
{
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

} // namespace

std::size_t MultiStringUnits<char>::PrefixBytes(std::string_view bytes, std::size_t maxUnits)
{
    if (bytes.size() <= maxUnits)
        return bytes.size();
    // Step back over at most three continuation bytes to a lead byte; cut before it
    // only when its sequence really reaches over the cut.
    std::size_t lead = maxUnits;
    for (int back = 0; lead > 0 && back < 3 && IsContinuation(static_cast<unsigned char>(bytes[lead])); ++back)
        --lead;
    if (lead < maxUnits) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(bytes[lead]));
        if (length > maxUnits - lead)
            return lead;
    }
    return maxUnits;
}

std::size_t MultiStringUnits<wchar_t>::Count(std::string_view utf8)
{
    return platform::Utf16Length(utf8);
}

std::size_t MultiStringUnits<wchar_t>::PrefixBytes(std::string_view utf8, std::size_t maxUnits)
{
    return platform::Utf8PrefixForUtf16Units(utf8, maxUnits);
}

std::string MultiStringUnits<wchar_t>::Prepare(std::string_view text)
{
    if (platform::IsValidUtf8(text))
        return std::string(text);
    return platform::Utf16ToUtf8(platform::Utf8ToUtf16(text));
}
