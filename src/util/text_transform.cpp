/*
 * Transforms stored bytes one by one, by a fixed exclusive-or or by inverting their bits.
 */
#include "util/text_transform.h"

#include "platform/cp1252.h"
#include "util/text_convert.h"

std::string PasswordTransform(std::string_view bytes)
{
    std::string out(bytes);
    for (char& c : out)
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ kPasswordTransformKey);
    return out;
}

std::string DecodeNotText(std::string_view text)
{
    std::string bytes = platform::Utf8ToCp1252(text);
    std::size_t end = 0;
    for (; end < bytes.size(); ++end) {
        const char c = bytes[end];
        if (c == '\n' || c == '\r' || c == '\0')
            break;
        // The stop bytes are tested before the inversion, so a stored 0xF5, which turns into LF,
        // does not end the text.
        bytes[end] = static_cast<char>(~static_cast<std::uint8_t>(c));
    }
    bytes.resize(end);
    return Utf8ToWide(bytes);
}
