#include "util/person_name.h"

#include "platform/trim.h"

#include <algorithm>
#include <array>

namespace {

// Looked for in this order; the first one found decides. Lower case, blanks included.
constexpr std::array<std::string_view, 23> kNameParticles{"herr ", "frau ",  "fr\xC3\xA4ulein ",
                                                          "prof ", "prof. ", "dr ",
                                                          "dr. ",  "von ",   "zu ",
                                                          "am ",   "im ",    "auf ",
                                                          "mr ",   "mr. ",   "mrs ",
                                                          "mrs. ", "o'",     "mc ",
                                                          "van ",  "ver ",   "de ",
                                                          "el ",   "du "};

// Lower case for the particle search that keeps every byte at its place: ASCII
// letters and the Latin-1 capitals U+00C0..U+00DE (two bytes either way).
std::string LowerKeepingOffsets(std::string_view text)
{
    std::string lower(text);
    for (std::size_t i = 0; i < lower.size(); ++i) {
        const auto c = static_cast<unsigned char>(lower[i]);
        if (c >= 'A' && c <= 'Z') {
            lower[i] = static_cast<char>(c + ('a' - 'A'));
        } else if (c == 0xC3 && i + 1 < lower.size()) {
            const auto next = static_cast<unsigned char>(lower[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97) // not the multiplication sign
                lower[i + 1] = static_cast<char>(next + 0x20);
            ++i;
        }
    }
    return lower;
}

// Byte offset of the first occurrence of the particle that starts a word, or npos.
// A particle inside a word ("Michael" holds "el ") does not count.
std::size_t FindParticleAsWord(std::string_view lower, std::string_view particle)
{
    for (std::size_t at = lower.find(particle); at != std::string_view::npos; at = lower.find(particle, at + 1)) {
        if (at == 0 || lower[at - 1] == ' ')
            return at;
    }
    return std::string_view::npos;
}

} // namespace

std::string CombineNames(std::string_view first, std::string_view last)
{
    if (!first.empty() && !last.empty()) {
        std::string combined;
        combined.reserve(first.size() + 1 + last.size());
        combined.append(first).append(" ").append(last);
        return combined;
    }
    if (!first.empty())
        return std::string(first);
    if (!last.empty())
        return std::string(last);
    return "Unknown";
}

void SplitPersonName(std::string_view name, std::string& first, std::string& last)
{
    // A copy, so that first or last may be the very string the name views.
    const std::string whole(name);
    const std::string_view trimmed = TrimWhiteSpace(whole);
    if (trimmed.empty()) {
        first.clear();
        last = whole;
        return;
    }
    if (const auto comma = trimmed.find(','); comma != std::string_view::npos) {
        last.assign(trimmed.substr(0, comma));
        first.assign(trimmed.substr(comma + 1));
        return;
    }
    const auto blanks = std::count(trimmed.begin(), trimmed.end(), ' ');
    if (blanks == 0) {
        first.assign(trimmed);
        last.clear();
        return;
    }
    if (blanks == 1) {
        const auto blank = trimmed.find(' ');
        first.assign(trimmed.substr(0, blank));
        last.assign(trimmed.substr(blank + 1));
        return;
    }
    const std::string lower = LowerKeepingOffsets(trimmed);
    for (const std::string_view particle : kNameParticles) {
        const auto at = FindParticleAsWord(lower, particle);
        if (at == std::string_view::npos)
            continue;
        // The particle starts a word, so the character before it is the blank.
        first.assign(at == 0 ? std::string_view{} : trimmed.substr(0, at - 1));
        last.assign(trimmed.substr(at));
        return;
    }
    const auto blank = trimmed.rfind(' ');
    first.assign(trimmed.substr(0, blank));
    last.assign(trimmed.substr(blank + 1));
}
