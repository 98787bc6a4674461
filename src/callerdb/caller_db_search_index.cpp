#include "callerdb/caller_db_search_index.h"

#include "callerdb/like_pattern.h"
#include "callerdb/sqlite_connection.h"
#include "util/dial_string.h"

#include <algorithm>

namespace caller_db_search_index {

namespace {

// Far below the engine's limit of 500 terms in one compound SELECT, with room
// for the terms the store adds for changes noted since the index's last catch-up.
constexpr std::size_t kTermsPerUnion = 100;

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

// The full-text tables find a pattern through three characters in a row
// without wildcards. For any other pattern they would read every row inside
// one step of the engine, where no stop test can end them: such a pattern is
// tried on the rows themselves, step by step.
bool HasTrigram(std::size_t literalRun)
{
    return literalRun >= 3;
}

// The callers with a number that ends with the pattern.
const char* NumberEndTerm(bool numberTable, bool trigram)
{
    if (!trigram)
        return numberTable ? "SELECT AnruferID FROM QX4_PhoneNumbers WHERE PhoneNumber LIKE ?"
                           : "SELECT AnruferID FROM QX4_Anrufer WHERE Telefon LIKE ?";
    return numberTable ? "SELECT AnruferID FROM QX4_PhoneNumbers WHERE ID IN (SELECT rowid FROM QX4_SearchNumbers "
                         "WHERE PhoneNumber LIKE ?)"
                       : "SELECT rowid FROM QX4_SearchCallers WHERE Telefon LIKE ?";
}

} // namespace

Candidates BuildCandidates(const std::vector<std::string>& words, bool numberTable)
{
    Candidates candidates;
    std::vector<std::string> terms;
    const std::string* topicWord = nullptr;
    for (const std::string& word : words) {
        const std::size_t literal = LongestLiteralRun(word);
        if (literal == 0)
            return {};
        // A name that starts with the word: a range of the name index, or a
        // pass over the index alone when the word starts with a wildcard.
        const std::string prefix = SearchWordLikePattern(word, '\\') + "%";
        for (const char* column : {"Name", "Vorname"}) {
            terms.push_back(std::string("SELECT AnruferID FROM QX4_Anrufer WHERE ") + column + " LIKE ? ESCAPE '\\'");
            candidates.parameters.push_back(prefix);
        }
        if (IsValidDialString(word, true)) {
            terms.emplace_back(NumberEndTerm(numberTable, HasTrigram(literal)));
            candidates.parameters.push_back("%" + LooseLikePattern(word));
        }
        // Every word stands in a found topic: one of them is enough to look up.
        if (topicWord == nullptr || literal > LongestLiteralRun(*topicWord))
            topicWord = &word;
    }
    terms.emplace_back(HasTrigram(LongestLiteralRun(*topicWord))
                           ? "SELECT rowid FROM QX4_SearchCallers WHERE Thema LIKE ?"
                           : "SELECT AnruferID FROM QX4_Anrufer WHERE Thema LIKE ?");
    candidates.parameters.push_back("%" + LooseLikePattern(*topicWord) + "%");
    // The engine takes a limited number of terms in one UNION: a search of many
    // words unites groups of terms, each group a UNION of its own.
    for (std::size_t group = 0; group < terms.size(); group += kTermsPerUnion) {
        std::string united;
        for (std::size_t i = group; i < std::min(terms.size(), group + kTermsPerUnion); ++i)
            united += (i == group ? "" : " UNION ") + terms[i];
        const bool alone = terms.size() <= kTermsPerUnion;
        candidates.sql +=
            std::string(group == 0 ? "" : " UNION ") + (alone ? united : "SELECT * FROM (" + united + ")");
    }
    return candidates;
}

} // namespace caller_db_search_index
