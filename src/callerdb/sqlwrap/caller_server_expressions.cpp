#include "callerdb/sqlwrap/caller_server_expressions.h"

#include "callerdb/case_fold.h"
#include "callerdb/utf8_characters.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace sqlwrap {

std::string UpperKey(std::string_view text)
{
    std::string key(text);
    std::ranges::transform(key, key.begin(),
                           [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return key;
}

// The search key is compared to the names themselves, whatever key a station
// of any version stored beside them. A text of ASCII only is made capitals at
// once; any other goes through a table of every character the key changes,
// led by those of names (A-Z, a-z, Latin-1) for speed, since the server looks
// each character up in the table in turn. An expression, not a function: a
// station may search where it may not create one, and an index on it serves
// the searches of every station that has it.
std::string Folded(std::string_view column)
{
    static const std::string kTable = [] {
        std::string from;
        std::string to;
        const auto add = [&](char32_t c) {
            std::string text;
            utf8::Append(text, c);
            from += text;
            to += case_fold::SearchKey(text);
        };
        for (char32_t c = 'A'; c <= 'Z'; ++c)
            add(c);
        for (char32_t c = 'a'; c <= 'z'; ++c)
            add(c);
        for (char32_t c = 0xC0; c <= 0xFF; ++c)
            add(c);
        for (char32_t c = 0x80; c < 0x1F00; ++c) {
            std::string text;
            utf8::Append(text, c);
            if ((c < 0xC0 || c > 0xFF) && case_fold::SearchKey(text) != text)
                add(c);
        }
        return "'" + from + "', '" + to + "'";
    }();
    const std::string value(column);
    return "(CASE WHEN octet_length(" + value + ") = char_length(" + value + ") THEN upper(" + value +
           " COLLATE \"C\") ELSE translate(" + value + ", " + kTable + ") END) COLLATE \"C\"";
}

// The same fold as Folded, cheaper over a long text (a topic of a
// megabyte): the server looks each character up in a table in turn, so the
// table of the characters that change is cut into blocks of 256 code points,
// and each block's is only applied to a text that holds one of its
// characters. The key of a key is itself (and one character), so the blocks
// may change the text one after another.
std::string FoldedTopic()
{
    static const std::string kFold = [] {
        std::map<char32_t, std::pair<std::string, std::string>> blocks;
        for (char32_t c = 0x80; c < 0x1F00; ++c) {
            std::string text;
            utf8::Append(text, c);
            if (std::string key = case_fold::SearchKey(text); key != text) {
                blocks[c >> 8U].first += text;
                blocks[c >> 8U].second += key;
            }
        }
        std::string fold = "upper(topic COLLATE \"C\")";
        for (const auto& [block, table] : blocks) {
            char range[40];
            std::snprintf(range, sizeof range, "[\\u%04x-\\u%04x]",
                          static_cast<unsigned>(block == 0 ? 0x80 : block << 8U),
                          static_cast<unsigned>((block << 8U) | 0xFFU));
            // Without a character of the block, an empty table: the server
            // passes the text through at once (the extra characters of the
            // second table are ignored).
            std::string step = "translate(" + fold;
            step += ", CASE WHEN topic ~ '" + std::string(range) + "' THEN '";
            step += table.first + "' ELSE '' END, '" + table.second + "')";
            fold = std::move(step);
        }
        return fold;
    }();
    return "(CASE WHEN octet_length(topic) = char_length(topic) THEN upper(topic COLLATE \"C\") ELSE " + kFold +
           " END) COLLATE \"C\"";
}

// lower() of the "C" collation changes the letters A-Z only, whatever the
// server's locale.
std::string FileOrder(std::string_view column)
{
    return "lower(" + std::string(column) + " COLLATE \"C\")";
}

// A search word without wildcards or separators is a whole word of the topic
// exactly when its key (case_fold::SearchKey) is among these.
std::string TopicWords()
{
    return "regexp_split_to_array(regexp_replace(" + FoldedTopic() + ", '[^\\n\\r ,'']{" +
           std::to_string(kLongestIndexedTopicWord + 1) + ",}', '', 'g'), '[\\n\\r ,'']+')";
}

} // namespace sqlwrap
