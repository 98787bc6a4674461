#include "callerdb/caller_db_search_index.h"

#include "callerdb/like_pattern.h"
#include "callerdb/sqlite_connection.h"
#include "util/dial_string.h"

#include <algorithm>

namespace caller_db_search_index {

namespace {

// The word's LIKE pattern without an escape character (the full-text tables
// take LIKE only so): an escaped "%" or "_" becomes "_", which matches it and
// more; the search's own conditions sort the rest out.
std::string LooseLikePattern(std::string_view word)
{
    std::string pattern;
    for (const char c : word)
        pattern.push_back(c == '*' ? '%' : c == '?' || c == '%' || c == '_' ? '_' : c);
    return pattern;
}

// The longest run of the word without wildcards.
std::size_t LongestLiteralRun(std::string_view word)
{
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const char c : word) {
        run = HasSearchWildcard(std::string_view(&c, 1)) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

} // namespace

Candidates BuildCandidates(const std::vector<std::string>& words, bool numberTable)
{
    Candidates candidates;
    const std::string* topicWord = nullptr;
    for (const std::string& word : words) {
        const std::size_t literal = LongestLiteralRun(word);
        if (literal == 0)
            return {};
        // A name that starts with the word: a range of the name index, or a
        // pass over the index alone when the word starts with a wildcard.
        const std::string prefix = SearchWordLikePattern(word, '\\') + "%";
        for (const char* column : {"Name", "Vorname"}) {
            candidates.sql += std::string(candidates.sql.empty() ? "" : " UNION ") +
                              "SELECT AnruferID FROM "
                              "QX4_Anrufer WHERE " +
                              column + " LIKE ? ESCAPE '\\'";
            candidates.parameters.push_back(prefix);
        }
        if (IsValidDialString(word, true)) {
            candidates.sql += numberTable ? " UNION SELECT AnruferID FROM QX4_PhoneNumbers WHERE ID IN (SELECT rowid "
                                            "FROM QX4_SearchNumbers WHERE PhoneNumber LIKE ?)"
                                          : " UNION SELECT rowid FROM QX4_SearchCallers WHERE Telefon LIKE ?";
            candidates.parameters.push_back("%" + LooseLikePattern(word));
        }
        // Every word stands in a found topic: one of them is enough to look up.
        if (topicWord == nullptr || literal > LongestLiteralRun(*topicWord))
            topicWord = &word;
    }
    candidates.sql += " UNION SELECT rowid FROM QX4_SearchCallers WHERE Thema LIKE ?";
    candidates.parameters.push_back("%" + LooseLikePattern(*topicWord) + "%");
    return candidates;
}

} // namespace caller_db_search_index
