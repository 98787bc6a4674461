#pragma once
// Letter case in searches: the simple case folding of the letters of the
// scripts callers' names are written in (Latin with Latin-1, Latin
// Extended-A, -B and Additional, Greek, Cyrillic), so that "öz" finds "Özdemir"
// and "MÜLLER" finds "Müller". Both caller-database back ends fold with it;
// the server's access library takes it as a header only. Letters of other
// scripts, "ß" against "SS" (a fold into two letters), and the few letters
// whose folded form takes other bytes than they do (the long s, the Kelvin,
// Ohm and Ångström signs, the capital sharp s) compare as they are: a key has
// the bytes of its text in the same places, so that a word found in the key
// stands in the text where it was found.
#include "callerdb/utf8_characters.h"

#include <string>
#include <string_view>
#include <vector>

namespace case_fold {

// The character's simple case folding (its small letter), or the character.
constexpr char32_t Fold(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    const auto evenUpper = [](char32_t x) {
        return x | 1;
    };
    const auto oddUpper = [](char32_t x) {
        return (x & 1) != 0 ? x + 1 : x;
    };
    if (c == 0xB5)
        return 0x3BC;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return evenUpper(c);
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E) || (c >= 0x1CD && c <= 0x1DC))
        return oddUpper(c);
    if (c == 0x178)
        return 0xFF;
    if (c == 0x1C4 || c == 0x1C7 || c == 0x1CA)
        return c + 2;
    if (c == 0x1C5 || c == 0x1C8 || c == 0x1CB || c == 0x1F2 || c == 0x1F4)
        return c + 1;
    if (c == 0x1F1)
        return 0x1F3;
    if ((c >= 0x1DE && c <= 0x1EF) || (c >= 0x1F8 && c <= 0x21F) || (c >= 0x222 && c <= 0x233))
        return evenUpper(c);
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 37;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 63;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 32;
    if (c == 0x3C2)
        return 0x3C3;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return evenUpper(c);
    if (c == 0x4C0)
        return 0x4CF;
    if (c >= 0x4C1 && c <= 0x4CE)
        return oddUpper(c);
    if ((c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF))
        return evenUpper(c);
    return c;
}

// The text with every character folded, and the ASCII letters then made
// capitals: the key a text is compared by ("Özdemir", "ÖZDEMIR" and
// "özdemir" all give "öZDEMIR"; a text of ASCII only gives its capitals).
// Bytes that are no UTF-8 stay as they are.
inline std::string SearchKey(std::string_view text)
{
    std::string key;
    key.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = Fold(utf8::NextCharacter(text, at));
        if (c >= 'a' && c <= 'z')
            c -= 32;
        utf8::Append(key, c);
    }
    return key;
}

// The characters that fold as this one does (itself among them), in order.
inline std::vector<char32_t> Variants(char32_t c)
{
    const bool asciiLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (c < 0x80 && !asciiLetter)
        return {c};
    const char32_t folded = Fold(c);
    std::vector<char32_t> variants;
    const auto scan = [&](char32_t from, char32_t to) {
        for (char32_t x = from; x <= to; ++x)
            if (Fold(x) == folded)
                variants.push_back(x);
    };
    scan('A', 'Z');
    scan('a', 'z');
    scan(0xB5, 0xB5);
    scan(0xC0, 0x24F);
    scan(0x370, 0x52F);
    scan(0x1E00, 0x1EFF);
    if (variants.empty())
        variants.push_back(c);
    return variants;
}

} // namespace case_fold
