#pragma once
// UTF-8 text read character by character, where bytes that form no character
// are kept: each such byte is a character of its own, outside Unicode, so
// that text read and written again comes back byte for byte. The server's
// access library takes it as a header only.
#include <string>
#include <string_view>

namespace utf8 {

// What a byte that starts no well-formed character reads as: this plus the byte.
inline constexpr char32_t kLoneByte = 0x110000;

// The next character of UTF-8 text from the position, which moves past it;
// a byte that starts no well-formed character is one of its own (kLoneByte
// + the byte).
inline char32_t NextCharacter(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07u;
        least = 0x10000;
    }
    if (length == 0 || at + length > text.size()) {
        ++at;
        return kLoneByte + lead;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return kLoneByte + lead;
        }
        c = (c << 6) | (byte(at + i) & 0x3Fu);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++at;
        return kLoneByte + lead;
    }
    at += length;
    return c;
}

// Appends the character as UTF-8 (a lone byte as that byte).
inline void Append(std::string& out, char32_t c)
{
    if (c >= kLoneByte) {
        out.push_back(static_cast<char>(c - kLoneByte));
    } else if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace utf8
