#include "callerdb/search_words.h"

#include "callerdb/case_fold.h"
#include "callerdb/like_pattern.h"
#include "callerdb/utf8_characters.h"
#include "unit/ascii_compare.h"
#include "util/dial_string.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsTopicSeparator(char c)
{
    return kTopicSeparators.find(c) != std::string_view::npos;
}

char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr std::size_t kNoMatch = std::string_view::npos;

// "?" stands for one character, not one byte: a UTF-8 lead byte (0xC0 and
// above) with the continuation bytes that follow it, at most three, as the
// full-text tables read it; any other byte is a character of its own. A
// character is found from at most three bytes before it, so a piece of a
// topic decides what any of its matches far from its ends hold.
constexpr std::size_t kMostContinuations = 3;

bool IsLead(char c)
{
    return static_cast<unsigned char>(c) >= 0xC0;
}

std::size_t NextCharacter(std::string_view text, std::size_t at)
{
    const std::size_t end = std::min(text.size(), at + 1 + (IsLead(text[at]) ? kMostContinuations : 0));
    ++at;
    while (at < end && IsUtf8Continuation(text[at]))
        ++at;
    return at;
}

// Where the character that ends at the position starts: the position is
// where one starts.
std::size_t PreviousCharacter(std::string_view text, std::size_t at)
{
    --at;
    if (!IsUtf8Continuation(text[at]))
        return at;
    for (std::size_t back = 1; back <= kMostContinuations && back <= at; ++back) {
        if (!IsUtf8Continuation(text[at - back]))
            return IsLead(text[at - back]) ? at - back : at;
    }
    return at;
}

// A character starts at the position (at least three bytes into the text).
bool StartsCharacter(std::string_view text, std::size_t at)
{
    return at >= text.size() || PreviousCharacter(text, at + 1) == at;
}

bool SameLetter(char a, char b)
{
    return AsciiUpper(a) == AsciiUpper(b);
}

// The separators among the 16 bytes from p on, one bit each.
std::uint32_t SeparatorBits(const char* p)
{
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i found = _mm_setzero_si128();
    for (const char separator : kTopicSeparators)
        found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(separator)));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(found));
#else
    std::uint32_t bits = 0;
    for (unsigned i = 0; i < 16; ++i)
        bits |= static_cast<std::uint32_t>(IsTopicSeparator(p[i])) << i;
    return bits;
#endif
}

// Calls found(at) for each separator from the position on, in order, until
// it returns true; whether one did. A topic of a file may be long: the
// separators are found 16 bytes at a time.
template <typename Found>
bool AnySeparatorFrom(std::string_view text, std::size_t at, Found found)
{
    constexpr std::size_t kBlock = 16;
    for (; at + kBlock <= text.size(); at += kBlock) {
        for (std::uint32_t bits = SeparatorBits(text.data() + at); bits != 0; bits &= bits - 1) {
            if (found(at + static_cast<std::size_t>(std::countr_zero(bits))))
                return true;
        }
    }
    for (; at < text.size(); ++at) {
        if (IsTopicSeparator(text[at]) && found(at))
            return true;
    }
    return false;
}

// A topic, or a piece of one (a part of a long topic): where a word may
// start at its start (the topic's start) and whether its end ends a word.
struct Span {
    std::string_view text;
    std::optional<std::size_t> start; // a word start before any separator
    bool endsWord = true;
};

// The same for every word start (the span's start, after each separator).
template <typename Found>
bool AnyWordStart(const Span& span, Found found)
{
    return (span.start && found(*span.start)) ||
           AnySeparatorFrom(span.text, 0, [&](std::size_t separator) { return found(separator + 1); });
}

// The same for every word end from the position on (each separator, the
// span's end).
template <typename Found>
bool AnyWordEndFrom(const Span& span, std::size_t at, Found found)
{
    return AnySeparatorFrom(span.text, at, found) || (span.endsWord && found(span.text.size()));
}

bool IsWordEnd(const Span& span, std::size_t at)
{
    return at == span.text.size() ? span.endsWord : IsTopicSeparator(span.text[at]);
}

// A piece of a word between two "*" (literal characters and "?") matched from
// the position on; where it ends, or kNoMatch. The match is the only one
// there can be, so no position is ever tried twice.
std::size_t MatchPieceFrom(std::string_view text, std::size_t at, std::string_view piece)
{
    for (const char p : piece) {
        if (at >= text.size())
            return kNoMatch;
        if (p == '?')
            at = NextCharacter(text, at);
        else if (SameLetter(p, text[at]))
            ++at;
        else
            return kNoMatch;
    }
    return at;
}

// The same, matched backwards so that it ends at the position; where it starts.
std::size_t MatchPieceUntil(std::string_view text, std::size_t end, std::string_view piece)
{
    for (auto p = piece.rbegin(); p != piece.rend(); ++p) {
        if (end == 0)
            return kNoMatch;
        if (*p == '?')
            end = PreviousCharacter(text, end);
        else if (SameLetter(*p, text[end - 1]))
            --end;
        else
            return kNoMatch;
    }
    return end;
}

std::vector<std::string_view> SplitAtStars(std::string_view word)
{
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t star = word.find('*', start);
        pieces.push_back(word.substr(start, star == std::string_view::npos ? std::string_view::npos : star - start));
        if (star == std::string_view::npos)
            return pieces;
        start = star + 1;
    }
}

// A word with wildcards stands in the topic when some run of it that begins
// and ends at a word boundary matches the word; a "*" may span separators.
// The first piece is placed at the first word start where it matches and each
// middle piece as early as it matches after the one before: a match anywhere
// is then also a match there, since an earlier end leaves the rest more room.
// Only the last piece has to end at a word end. So the topic is read a few
// times at most, not once for every pair of word boundaries.
bool SpanHasWildcardWord(const Span& span, std::string_view word)
{
    const std::string_view topic = span.text;
    const std::vector<std::string_view> pieces = SplitAtStars(word);
    std::size_t at = kNoMatch;
    AnyWordStart(span, [&](std::size_t start) {
        at = MatchPieceFrom(topic, start, pieces.front());
        if (pieces.size() == 1 && at != kNoMatch && !IsWordEnd(span, at))
            at = kNoMatch;
        return at != kNoMatch;
    });
    if (at == kNoMatch || pieces.size() == 1)
        return at != kNoMatch;
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        std::size_t end = kNoMatch;
        for (std::size_t from = at; end == kNoMatch; from = NextCharacter(topic, from)) {
            end = MatchPieceFrom(topic, from, pieces[i]);
            if (from >= topic.size())
                break;
        }
        if (end == kNoMatch)
            return false;
        at = end;
    }
    return AnyWordEndFrom(span, at, [&](std::size_t end) {
        const std::size_t start = MatchPieceUntil(topic, end, pieces.back());
        return start != kNoMatch && start >= at;
    });
}

bool SpanHasWord(const Span& span, std::string_view word)
{
    if (HasSearchWildcard(word))
        return SpanHasWildcardWord(span, word);
    const std::string_view text = span.text;
    return AnyWordStart(span, [&](std::size_t at) {
        return at + word.size() <= text.size() && EqualsAsciiNoCase(text.substr(at, word.size()), word) &&
               IsWordEnd(span, at + word.size());
    });
}

// The cases of the word's first letter beyond ASCII, as UTF-8: a topic that
// holds none of them cannot hold the word, whatever its key (a key has the
// bytes of its text in the same places, and only those cases fold to the
// letter's). Empty when the word has no such letter. The last word's are
// kept: a search asks for them once for every topic it reads.
const std::vector<std::string>& CasesOfFirstLetterBeyondAscii(std::string_view word)
{
    thread_local std::string lastWord;
    thread_local std::vector<std::string> cases;
    thread_local bool known = false;
    if (known && word == lastWord)
        return cases;
    lastWord = word;
    known = true;
    cases.clear();
    for (std::size_t at = 0; at < word.size();) {
        const char32_t c = utf8::NextCharacter(word, at);
        if (c < 0x80 || c >= utf8::kLoneByte)
            continue;
        for (const char32_t variant : case_fold::Variants(c)) {
            cases.emplace_back();
            utf8::Append(cases.back(), variant);
        }
        break;
    }
    return cases;
}

// The topic holds one of the cases of the word's first letter beyond ASCII,
// or the word has none.
bool MayHoldWordBeyondAscii(std::string_view topic, std::string_view word)
{
    const std::vector<std::string>& cases = CasesOfFirstLetterBeyondAscii(word);
    return cases.empty() || std::ranges::any_of(cases, [topic](const std::string& letter) {
               return topic.find(letter) != std::string_view::npos;
           });
}

// What TopicHasWordNearItsStarts looks for of a word: the cases of its first
// character, how many bytes a match spans at most, and the word's key; none
// for a word it does not take. The words of the last searches are kept: a
// search asks for them once for every topic it reads, for each of its words.
struct NearWord {
    std::vector<std::string> starts;
    std::size_t mostBytes = 0;
    bool starEnds = false;
    std::string key;
};
constexpr std::size_t kNearWordsKept = 64;
const std::optional<NearWord>& NearWordOf(std::string_view word)
{
    thread_local std::map<std::string, std::optional<NearWord>, std::less<>> kept;
    if (const auto known = kept.find(word); known != kept.end())
        return known->second;
    if (kept.size() >= kNearWordsKept)
        kept.clear();
    std::optional<NearWord>& near = kept[std::string(word)];
    const std::size_t last = word.find_last_not_of('*');
    if (last == std::string_view::npos || word.front() == '?' || word.front() == '*')
        return near;
    const std::string_view body = word.substr(0, last + 1);
    if (body.find('*') != std::string_view::npos)
        return near;
    std::size_t at = 0;
    const char32_t first = utf8::NextCharacter(body, at);
    if (first >= utf8::kLoneByte)
        return near;
    NearWord made;
    for (const char32_t variant : case_fold::Variants(first)) {
        made.starts.emplace_back();
        utf8::Append(made.starts.back(), variant);
    }
    // A literal byte matches one byte of the topic (a letter's cases take as
    // many bytes as it does), a "?" one character.
    for (const char c : body)
        made.mostBytes += c == '?' ? 1 + kMostContinuations : 1;
    made.starEnds = body.size() < word.size();
    made.key = case_fold::SearchKey(word);
    near = std::move(made);
    return near;
}

// The same as SpanHasWord on the keys of the whole topic and the word, for
// a word beyond ASCII that stands only at a word start that holds a case of
// its first character and spans a few bytes from there (no "*" but at its
// end): only those few bytes of the topic are folded, not a topic of
// megabytes for every search. A key keeps the text's bytes in place and an
// ASCII byte is a character of its own, so the key of a window that starts at
// a word start and ends after an ASCII byte (or at the topic's end) is the
// whole key's there. Nothing for any other word.
std::optional<bool> TopicHasWordNearItsStarts(std::string_view topic, std::string_view word)
{
    const std::optional<NearWord>& near = NearWordOf(word);
    if (!near)
        return std::nullopt;
    const auto& [starts, mostBytes, starEnds, wordKey] = *near;
    // Each place of a case of the first character that starts a word.
    for (const std::string& first : starts) {
        for (std::size_t start = topic.find(first); start != std::string_view::npos;
             start = topic.find(first, start + 1)) {
            if (start > 0 && !IsTopicSeparator(topic[start - 1]))
                continue;
            // The byte after the longest match tells whether it ends a word.
            std::size_t end = std::min(topic.size(), start + mostBytes + 1);
            while (end < topic.size() && static_cast<unsigned char>(topic[end - 1]) >= 0x80)
                ++end;
            if (SpanHasWord({case_fold::SearchKey(topic.substr(start, end - start)), 0,
                             starEnds || end == topic.size()},
                            wordKey))
                return true;
        }
    }
    return false;
}

} // namespace

std::string StripSearchPrefix(std::string_view text)
{
    if (StartsWithAsciiNoCase(text, "ACF|") || StartsWithAsciiNoCase(text, "TEL|"))
        text.remove_prefix(4);
    return std::string(text);
}

std::string EscapeLike(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\\' || c == '%' || c == '_')
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::vector<std::string> SplitSearchWords(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', pos);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = text.find(' ', start);
        words.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        pos = end == std::string_view::npos ? text.size() : end;
    }
    if (words.empty())
        words.emplace_back();
    return words;
}

std::string JoinConditions(const std::vector<std::string>& conditions, std::string_view joiner)
{
    if (conditions.size() <= 1)
        return conditions.empty() ? std::string() : conditions.front();
    const auto half = conditions.begin() + static_cast<std::ptrdiff_t>(conditions.size() / 2);
    const auto side = [&](auto from, auto to) {
        const std::vector<std::string> part(from, to);
        return part.size() == 1 ? part.front() : "(" + JoinConditions(part, joiner) + ")";
    };
    return side(conditions.begin(), half) + std::string(joiner) + side(half, conditions.end());
}

bool FoldsBeyondAscii(std::string_view word)
{
    return std::ranges::any_of(word, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

NameMatch NameStarts(std::string_view word)
{
    NameMatch match;
    if (!FoldsBeyondAscii(word)) {
        match.patterns.push_back(SearchWordLikePattern(word, '\\') + "%");
        return match;
    }
    // LIKE folds A-Z itself: only the letters beyond ASCII take each of
    // their cases, each spelling a range of the name index.
    std::vector<std::string> spellings{std::string()};
    for (std::size_t at = 0; at < word.size();) {
        const char32_t c = utf8::NextCharacter(word, at);
        const std::vector<char32_t> variants = c < 0x80 ? std::vector<char32_t>{c} : case_fold::Variants(c);
        if (spellings.size() * variants.size() > kMostNameSpellings) {
            match.folded = true;
            match.patterns = {SearchWordLikePattern(case_fold::SearchKey(word), '\\') + "%"};
            return match;
        }
        std::vector<std::string> longer;
        for (const std::string& spelling : spellings) {
            for (const char32_t variant : variants) {
                std::string next = spelling;
                utf8::Append(next, variant);
                longer.push_back(std::move(next));
            }
        }
        spellings = std::move(longer);
    }
    for (const std::string& spelling : spellings)
        match.patterns.push_back(SearchWordLikePattern(spelling, '\\') + "%");
    return match;
}

std::string NameColumn(std::string_view column, const NameMatch& match)
{
    return match.folded ? "qx4_folded(" + std::string(column) + ")" : std::string(column);
}

SearchClauses BuildSearchClauses(std::string_view text)
{
    SearchClauses clauses;
    std::vector<std::string> names;
    std::vector<std::string> topics;
    for (const std::string& word : SplitSearchWords(text)) {
        const NameMatch match = NameStarts(word);
        std::string starts;
        for (const std::string& prefix : match.patterns) {
            starts += (starts.empty() ? "(" : " OR ") + NameColumn("a.Name", match) + " LIKE ? ESCAPE '\\' OR " +
                      NameColumn("a.Vorname", match) + " LIKE ? ESCAPE '\\'";
            clauses.nameParameters.push_back(prefix);
            clauses.nameParameters.push_back(prefix);
        }
        names.emplace_back(starts + ")");
        if (IsValidDialString(word, true))
            clauses.numberSuffixes.push_back("%" + SearchWordLikePattern(word, '\\'));
        topics.emplace_back("qx4_topic_word(a.Thema, ?)");
        clauses.topicWords.push_back(word);
    }
    clauses.names = JoinConditions(names, " OR ");
    clauses.topics = JoinConditions(topics, " AND ");
    return clauses;
}

bool SearchListsEveryone(std::string_view text)
{
    for (const std::string& word : SplitSearchWords(text)) {
        if (word.empty() || word.find_first_not_of('*') != std::string::npos)
            return false;
    }
    return true;
}

bool TopicHasWord(std::string_view topic, std::string_view word)
{
    if (word.empty())
        return topic.empty();
    // Letters beyond ASCII compare by their folded case: the word and the
    // topic are compared as their keys (folding keeps every character, a
    // separator among them, so the words stay where they were).
    // Most topics hold none of the word's letter's cases: they are passed by
    // without a key.
    if (FoldsBeyondAscii(word)) {
        if (const std::optional<bool> near = TopicHasWordNearItsStarts(topic, word))
            return *near;
        return MayHoldWordBeyondAscii(topic, word) &&
               SpanHasWord({case_fold::SearchKey(topic), 0, true}, case_fold::SearchKey(word));
    }
    return SpanHasWord({topic, 0, true}, word);
}

bool TopicPartHasWord(std::string_view part, std::string_view word, bool startsTopic, bool endsTopic)
{
    // Stars at an end are one star there; the parts decide no other word.
    const std::size_t first = word.find_first_not_of('*');
    if (first == std::string_view::npos)
        return false;
    const std::size_t last = word.find_last_not_of('*');
    const std::string_view inner = word.substr(first, last + 1 - first);
    if (inner.find('*') != std::string_view::npos)
        return false;
    const std::size_t from = first > 0 ? first - 1 : first;
    const std::size_t to = last + 1 < word.size() ? last + 2 : last + 1;
    word = word.substr(from, to - from);
    // A "*" at the word's start stands for the topic up to the match, one at
    // its end for the rest: the part's ends then bound the word too. A part
    // after the first begins with a few bytes of the part before, read only
    // to tell where its characters start: a match that starts among them
    // lies whole in the part before.
    std::optional<std::size_t> start;
    if (startsTopic) {
        start = 0;
    } else if (word.front() == '*') {
        start = std::min(part.size(), kMostContinuations);
        while (!StartsCharacter(part, *start))
            ++*start;
    }
    if (!FoldsBeyondAscii(word))
        return SpanHasWord({part, start, endsTopic || word.back() == '*'}, word);
    if (!MayHoldWordBeyondAscii(part, word))
        return false;
    // The bytes of the part before are kept as they are, so that the word
    // starts where they end; the rest is compared as its key.
    const std::size_t kept = start.value_or(0);
    const std::string key = std::string(part.substr(0, kept)) + case_fold::SearchKey(part.substr(kept));
    return SpanHasWord({key, start, endsTopic || word.back() == '*'}, case_fold::SearchKey(word));
}

std::vector<std::vector<std::string_view>> TrigramRuns(std::string_view word)
{
    std::vector<std::vector<std::string_view>> runs(1);
    for (std::size_t at = 0; at < word.size();) {
        if (word[at] == '*' || word[at] == '?') {
            std::vector<std::string_view>& run = runs.back();
            if (!run.empty() && IsLead(run.back().front()))
                run.pop_back();
            runs.emplace_back();
            ++at;
            // Continuation bytes right after a wildcard may end a character
            // whose first byte the wildcard matched in a text ("*\xA4fer" in
            // "Schäfer"): the tokenizer reads them as part of it.
            while (at < word.size() && IsUtf8Continuation(word[at]))
                ++at;
            continue;
        }
        std::size_t next = at + 1;
        if (IsLead(word[at])) {
            while (next < word.size() && IsUtf8Continuation(word[next]))
                ++next;
        }
        runs.back().push_back(word.substr(at, next - at));
        at = next;
    }
    std::erase_if(runs, [](const std::vector<std::string_view>& run) { return run.empty(); });
    return runs;
}
