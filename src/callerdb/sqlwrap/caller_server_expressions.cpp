#include "callerdb/sqlwrap/caller_server_expressions.h"

#include "callerdb/case_fold.h"
#include "callerdb/utf8_characters.h"

#include <algorithm>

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
    return "regexp_split_to_array(regexp_replace(" + Folded("topic") + ", '[^\\n\\r ,'']{" +
           std::to_string(kLongestIndexedTopicWord + 1) + ",}', '', 'g'), '[\\n\\r ,'']+')";
}

} // namespace sqlwrap
