#include "callerdb/caller_db_search_word_phrases.h"

#include "callerdb/caller_db_search_index.h"
#include "callerdb/case_fold.h"
#include "callerdb/utf8_characters.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace caller_db_search_index {

namespace {

// A place of the phrase: the separator before or after the word, a letter of
// the word, or a "?".
struct Place {
    enum class Kind { Separator, Letter, Any };
    Kind kind = Kind::Separator;
    char32_t letter = 0;
    // How many "?" follow it right after.
    std::size_t anyAfter = 0;
};

// A character of a term in [from, to) stands for fewestPlaces to mostPlaces
// places of the phrase.
struct Option {
    std::string from;
    std::string to;
    std::size_t fewestPlaces = 1;
    std::size_t mostPlaces = 1;
    // Only the separators of the range count.
    bool separators = false;
};

// The UTF-8 bytes of a character of three bytes, whatever it is (the
// tokenizer's replacement of surrogates comes after).
std::string ThreeBytes(char32_t c)
{
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
}

std::size_t CharacterBytes(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// The phrase's places, or nothing for a word the walk does not take.
std::optional<std::vector<Place>> PlacesOf(std::string_view word)
{
    std::vector<Place> places(1);
    for (std::size_t at = 0; at < word.size();) {
        if (word[at] == '*')
            return std::nullopt;
        if (word[at] == '?') {
            places.push_back({Place::Kind::Any, 0, 0});
            ++at;
            continue;
        }
        const char32_t c = utf8::NextCharacter(word, at);
        if (c >= utf8::kLoneByte)
            return std::nullopt;
        places.push_back({Place::Kind::Letter, c, 0});
    }
    if (places.size() < 2 || places[1].kind != Place::Kind::Letter)
        return std::nullopt;
    places.emplace_back();
    for (std::size_t i = places.size() - 1; i-- > 0;)
        places[i].anyAfter = places[i + 1].kind == Place::Kind::Any ? places[i + 1].anyAfter + 1 : 0;
    return places;
}

// What the tokenizer may have made of the place and the "?" after it.
std::optional<std::vector<Option>> OptionsOf(const Place& place, const TokenizerWriting& written)
{
    std::vector<Option> options;
    switch (place.kind) {
    case Place::Kind::Separator: {
        // One range holds them all, and the few other characters between them.
        const auto [lowest, highest] = std::ranges::minmax(kTopicSeparators);
        options.push_back({std::string(1, lowest), PastKeyStart(std::string(1, highest)), 1, 1, true});
        return options;
    }
    case Place::Kind::Any:
        // A "?" that matched a character of a lead byte and three
        // continuation bytes leaves the continuation bytes after it to the
        // next "?"s, while the tokenizer reads them as part of it: it may
        // then make any character of them.
        options.push_back({std::string(), "\xF8", 1, 1 + place.anyAfter, false});
        return options;
    case Place::Kind::Letter:
        break;
    }
    const std::optional<TokenizerLetter> letter = TokenizerLetterOf(place.letter, written);
    if (!letter || place.anyAfter > letter->mostStrayBytes)
        return std::nullopt;
    for (const std::string& spelling : letter->written)
        options.push_back({spelling, PastKeyStart(spelling), 1, 1, false});
    if (place.anyAfter == 0 || !letter->longer)
        return options;
    // With stray bytes after it: one range from the lowest of those
    // characters up to the last of four bytes, which few topics hold any of;
    // each character found may stand for the letter and any of the "?"s.
    std::string lowest = "\xF0";
    for (const auto& [from, to] : letter->withOneStrayByte)
        lowest = std::min(lowest, from);
    options.push_back({lowest, "\xF8", 2, 1 + place.anyAfter, false});
    return options;
}

// The walk through the terms: each character that may follow the two before
// it, read once for each of them.
class Walk {
public:
    Walk(const TermSeek& seek, int mostSeeks, std::size_t mostPhrases)
        : m_seek(seek), m_seeksLeft(mostSeeks), m_mostPhrases(mostPhrases)
    {
    }

    bool From(const std::vector<Place>& places, const std::vector<std::vector<Option>>& options, std::size_t place,
              const std::string& phrase, const std::string& lastTwo, std::size_t lastTwoCharacters)
    {
        if (place == places.size()) {
            m_phrases.insert(phrase);
            return m_phrases.size() <= m_mostPhrases;
        }
        for (const Option& option : options[place]) {
            const std::optional<std::vector<std::string>> next = Following(lastTwo, option);
            if (!next)
                return false;
            for (const std::string& character : *next) {
                if (option.separators &&
                    (character.size() != 1 || kTopicSeparators.find(character[0]) == std::string_view::npos))
                    continue;
                for (std::size_t taken = option.fewestPlaces;
                     taken <= option.mostPlaces && place + taken <= places.size(); ++taken) {
                    const std::string two =
                        lastTwoCharacters < 2
                            ? lastTwo + character
                            : lastTwo.substr(CharacterBytes(static_cast<unsigned char>(lastTwo[0]))) + character;
                    if (!From(places, options, place + taken, phrase + character, two,
                              std::min<std::size_t>(lastTwoCharacters + 1, 2)))
                        return false;
                }
            }
        }
        return true;
    }

    std::vector<std::string> Phrases() const { return {m_phrases.begin(), m_phrases.end()}; }

private:
    // The characters in the option's range that follow the characters
    // before them in a term.
    std::optional<std::vector<std::string>> Following(const std::string& before, const Option& option)
    {
        const auto key = std::make_pair(before, option.from + '\0' + option.to);
        if (const auto known = m_read.find(key); known != m_read.end())
            return known->second;
        std::vector<std::string> characters;
        for (std::string from = before + option.from;;) {
            if (m_seeksLeft-- <= 0)
                return std::nullopt;
            const std::optional<std::string> term = m_seek(from);
            if (!term || term->compare(0, before.size(), before) != 0 || term->size() == before.size() ||
                term->compare(before.size(), std::string::npos, option.to) >= 0)
                break;
            const std::string character =
                term->substr(before.size(), CharacterBytes(static_cast<unsigned char>((*term)[before.size()])));
            characters.push_back(character);
            if (PastKeyStart(character) >= option.to)
                break;
            from = before + PastKeyStart(character);
        }
        return m_read.emplace(key, std::move(characters)).first->second;
    }

    const TermSeek& m_seek;
    int m_seeksLeft;
    std::size_t m_mostPhrases;
    std::set<std::string> m_phrases;
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> m_read;
};

} // namespace

std::optional<TokenizerLetter> TokenizerLetterOf(char32_t letter, const TokenizerWriting& tokenizer)
{
    TokenizerLetter written;
    written.mostStrayBytes = std::numeric_limits<std::size_t>::max();
    const std::vector<char32_t> variants = case_fold::Variants(letter);
    const std::optional<std::vector<std::string>> folded = tokenizer(variants);
    if (!folded)
        return std::nullopt;
    for (const char32_t variant : variants) {
        std::string spelling;
        utf8::Append(spelling, variant);
        written.spellings.push_back(std::move(spelling));
    }
    for (const std::string& spelling : *folded) {
        if (std::ranges::find(written.spellings, spelling) == written.spellings.end())
            written.spellings.push_back(spelling);
        if (std::ranges::find(written.written, spelling) == written.written.end())
            written.written.push_back(spelling);
    }
    bool replaced = false;
    for (const char32_t variant : variants) {
        // Stray bytes after a letter of one byte are characters of their own.
        if (variant < 0x80)
            continue;
        written.longer = true;
        // Each stray byte adds six bits to the tokenizer's 32-bit character.
        std::size_t strayBytes = 0;
        while (strayBytes < 8 && (static_cast<std::uint64_t>(variant) << (6 * (strayBytes + 1))) < (1ULL << 32))
            ++strayBytes;
        written.mostStrayBytes = std::min(written.mostStrayBytes, strayBytes);
        // One more makes a character of six more bits: of three bytes below
        // U+10000, else of four.
        const char32_t low = variant << 6;
        const char32_t high = low | 0x3F;
        if (high >= 0x10000)
            continue;
        std::vector<char32_t> kept;
        for (char32_t c = low; c <= high; ++c) {
            if ((c >= 0xD800 && c <= 0xDFFF) || c >= 0xFFFE)
                replaced = true;
            else if (case_fold::Variants(c).size() > 1)
                return std::nullopt;
            else
                kept.push_back(c);
        }
        const std::optional<std::vector<std::string>> keptWritten = tokenizer(kept);
        if (!keptWritten)
            return std::nullopt;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            std::string asItIs;
            utf8::Append(asItIs, kept[i]);
            if ((*keptWritten)[i] != asItIs)
                return std::nullopt;
        }
        written.withOneStrayByte.emplace_back(ThreeBytes(low), PastKeyStart(ThreeBytes(high)));
    }
    if (replaced)
        written.withOneStrayByte.emplace_back("\xEF\xBF\xBD", "\xEF\xBF\xBE");
    return written;
}

std::optional<std::vector<std::string>> WordPhrasesOf(std::string_view word, const TermSeek& seek,
                                                      const TokenizerWriting& written, int mostSeeks,
                                                      std::size_t mostPhrases, bool fromTopicStart)
{
    const std::optional<std::vector<Place>> places = PlacesOf(word);
    // A phrase of fewer than three characters is no trigram.
    if (!places || (fromTopicStart && places->size() < 4))
        return std::nullopt;
    std::vector<std::vector<Option>> options;
    for (const Place& place : *places) {
        std::optional<std::vector<Option>> of = OptionsOf(place, written);
        if (!of)
            return std::nullopt;
        options.push_back(std::move(*of));
    }
    Walk walk(seek, mostSeeks, mostPhrases);
    if (fromTopicStart) {
        if (!walk.From(*places, options, 1, std::string(), std::string(), 0))
            return std::nullopt;
        return walk.Phrases();
    }
    for (const char separator : kTopicSeparators) {
        if (!walk.From(*places, options, 1, std::string(1, separator), std::string(1, separator), 1))
            return std::nullopt;
    }
    return walk.Phrases();
}

std::size_t CharactersOfPhrase(std::string_view phrase)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < phrase.size(); at += CharacterBytes(static_cast<unsigned char>(phrase[at])))
        ++characters;
    return characters;
}

std::string QuotedPhrase(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted.push_back('"');
        quoted.push_back(c);
    }
    return quoted + "\"";
}

std::string AnyPhraseQuery(const std::vector<std::string>& phrases)
{
    std::string query;
    for (const std::string& phrase : phrases)
        query += (query.empty() ? "" : " OR ") + QuotedPhrase(phrase);
    return query;
}

} // namespace caller_db_search_index
