#include "callerdb/search_words.h"

#include "callerdb/like_pattern.h"
#include "unit/ascii_compare.h"
#include "util/dial_string.h"

namespace {

bool IsTopicSeparator(char c)
{
    return c == '\n' || c == '\r' || c == ' ' || c == ',' || c == '\'';
}

char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The whole text matches the pattern, "*" any run and "?" any one character;
// ASCII letters compare without regard to case.
bool MatchesWildcards(std::string_view text, std::string_view pattern)
{
    std::size_t t = 0;
    std::size_t p = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t resumeAt = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(text[t]))) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = t;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            t = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// A word with wildcards stands in the topic when some run of it that begins
// and ends at a word boundary matches the word; a "*" may span separators.
bool TopicHasWildcardWord(std::string_view topic, std::string_view word)
{
    for (std::size_t start = 0; start <= topic.size(); ++start) {
        if (start > 0 && !IsTopicSeparator(topic[start - 1]))
            continue;
        for (std::size_t end = start; end <= topic.size(); ++end) {
            if (end < topic.size() && !IsTopicSeparator(topic[end]))
                continue;
            if (MatchesWildcards(topic.substr(start, end - start), word))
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

SearchClauses BuildSearchClauses(std::string_view text)
{
    SearchClauses clauses;
    bool first = true;
    for (const std::string& word : SplitSearchWords(text)) {
        const std::string prefix = SearchWordLikePattern(word, '\\') + "%";
        clauses.names +=
            std::string(first ? "" : " OR ") + "(a.Name LIKE ? ESCAPE '\\' OR a.Vorname LIKE ? ESCAPE '\\')";
        clauses.nameParameters.push_back(prefix);
        clauses.nameParameters.push_back(prefix);
        if (IsValidDialString(word, true))
            clauses.numberSuffixes.push_back("%" + SearchWordLikePattern(word, '\\'));
        clauses.topics += std::string(first ? "" : " AND ") + "qx4_topic_word(a.Thema, ?)";
        clauses.topicWords.push_back(word);
        first = false;
    }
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
    if (HasSearchWildcard(word))
        return TopicHasWildcardWord(topic, word);
    for (std::size_t at = 0; at + word.size() <= topic.size(); ++at) {
        if (!EqualsAsciiNoCase(topic.substr(at, word.size()), word))
            continue;
        const bool startOk = at == 0 || IsTopicSeparator(topic[at - 1]);
        const std::size_t end = at + word.size();
        const bool endOk = end == topic.size() || IsTopicSeparator(topic[end]);
        if (startOk && endOk)
            return true;
    }
    return false;
}
