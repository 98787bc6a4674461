#include "callerdb/caller_db_search_index.h"

#include "callerdb/caller_db_search_long_parts.h"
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

// The longest run of the word without wildcards, in characters: the
// full-text tables make their trigrams of characters, and a pattern whose run
// is three bytes but fewer characters ("Mü") finds nothing there.
std::size_t LongestLiteralRun(std::string_view word)
{
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const char c : word) {
        if (IsUtf8Continuation(c))
            continue;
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

// The full-text query for the texts that hold every run of the word of at
// least three characters (not bytes: the trigrams are made of characters)
// without wildcards, each as a phrase; empty when the word has no such run.
// Unlike LIKE on the table, such a query reads the index alone, not the texts.
std::string TrigramQuery(std::string_view word)
{
    std::string query;
    std::string run;
    std::size_t characters = 0;
    const auto endRun = [&] {
        if (characters >= 3)
            query += (query.empty() ? "\"" : " \"") + run + "\"";
        run.clear();
        characters = 0;
    };
    for (const char c : word) {
        if (c == '*' || c == '?') {
            endRun();
            continue;
        }
        if (c == '"')
            run.push_back('"');
        run.push_back(c);
        if (!IsUtf8Continuation(c))
            ++characters;
    }
    endRun();
    return query;
}

// A word whose last piece (after its last "*") is two or more characters
// without "?" stands in a topic only where that piece ends a word: before a
// separator, the line feed the index puts after every topic among them (the
// piece's last two characters and a separator, one trigram each, a short list
// to read). Empty for any other word.
std::string WordEndQuery(std::string_view word)
{
    const std::size_t star = word.rfind('*');
    const std::string_view piece = star == std::string_view::npos ? word : word.substr(star + 1);
    if (piece.find('?') != std::string_view::npos)
        return {};
    // Where the last two characters start.
    std::size_t lastTwo = piece.size();
    for (int characters = 0; characters < 2; ++characters) {
        if (lastTwo == 0)
            return {};
        --lastTwo;
        while (lastTwo > 0 && IsUtf8Continuation(piece[lastTwo]))
            --lastTwo;
    }
    std::string query;
    for (const char separator : kTopicSeparators) {
        query += query.empty() ? "\"" : " OR \"";
        for (const char c : piece.substr(lastTwo)) {
            if (c == '"')
                query.push_back('"');
            query.push_back(c);
        }
        query += std::string(1, separator) + "\"";
    }
    return query;
}

bool StartsWithWildcard(std::string_view word)
{
    return !word.empty() && HasSearchWildcard(word.substr(0, 1));
}

// The callers with a number that ends with the pattern.
const char* NumberEndTerm(bool numberTable, bool trigram)
{
    if (!trigram)
        return numberTable ? "SELECT AnruferID FROM QX4_PhoneNumbers WHERE PhoneNumber LIKE ?"
                           : "SELECT AnruferID FROM QX4_Anrufer WHERE Telefon LIKE ?";
    return numberTable ? "SELECT AnruferID FROM QX4_PhoneNumbers WHERE ID IN (SELECT rowid FROM QX4_SearchNumbers "
                         "WHERE PhoneNumber LIKE ?)"
                       : "SELECT rowid AS AnruferID FROM QX4_SearchCallers WHERE Telefon LIKE ?";
}

// The engine takes a limited number of terms in one UNION: many terms are
// united in groups, each group a UNION of its own.
std::string Unite(const std::vector<std::string>& terms)
{
    std::string sql;
    for (std::size_t group = 0; group < terms.size(); group += kTermsPerUnion) {
        std::string united;
        for (std::size_t i = group; i < std::min(terms.size(), group + kTermsPerUnion); ++i)
            united += (i == group ? "" : " UNION ") + terms[i];
        const bool alone = terms.size() <= kTermsPerUnion;
        sql += std::string(group == 0 ? "" : " UNION ") + (alone ? united : "SELECT * FROM (" + united + ")");
    }
    return sql;
}

} // namespace

Candidates BuildCandidates(const std::vector<std::string>& words, bool numberTable, bool wordIndex)
{
    Candidates candidates;
    std::vector<std::string> terms;
    std::vector<std::string> named;
    std::vector<std::string> others;
    const auto add = [&](std::string term, std::string parameter) {
        others.push_back(term);
        candidates.otherParameters.push_back(parameter);
        terms.push_back(std::move(term));
        candidates.parameters.push_back(std::move(parameter));
    };
    // A name that starts with the word: the name index holds the first name
    // beside it, so the callers it finds are put in name order without their rows.
    const auto addName = [&](const std::string& word) {
        const NameMatch match = NameStarts(word);
        const std::string nameStarts = "FROM QX4_Anrufer WHERE " + NameColumn("Name", match) + " LIKE ? ESCAPE '\\'";
        for (const std::string& prefix : match.patterns) {
            terms.push_back("SELECT AnruferID " + nameStarts);
            candidates.parameters.push_back(prefix);
            named.push_back("SELECT Name, Vorname, AnruferID " + nameStarts);
            candidates.namedParameters.push_back(prefix);
            add("SELECT AnruferID FROM QX4_Anrufer WHERE " + NameColumn("Vorname", match) + " LIKE ? ESCAPE '\\'",
                prefix);
        }
    };
    const std::string* topicWord = nullptr;
    const std::string* partsWord = nullptr;
    for (const std::string& word : words) {
        const std::size_t literal = LongestLiteralRun(word);
        if (literal == 0)
            return {};
        // A name that starts with the word: a range of the name index; a word
        // that starts with a wildcard is looked up among the names' trigrams,
        // else it makes a pass over the index alone.
        const std::string trigrams = wordIndex ? TrigramQuery(word) : std::string();
        if (StartsWithWildcard(word) && !trigrams.empty()) {
            add("SELECT rowid AS AnruferID FROM QX4_SearchNames WHERE QX4_SearchNames MATCH ?", trigrams);
            candidates.namesByTrigrams = true;
        } else {
            addName(word);
        }
        if (IsValidDialString(word, true))
            add(NumberEndTerm(numberTable, HasTrigram(literal)), "%" + LooseLikePattern(word));
        // Every word stands in a found topic: one of them is enough to look up.
        if (topicWord == nullptr || literal > LongestLiteralRun(*topicWord))
            topicWord = &word;
        // Among the words the parts of long topics can decide, the longest run.
        if (std::string query = LongPartsQuery(word);
            !query.empty() && (partsWord == nullptr || literal > LongestLiteralRun(*partsWord))) {
            partsWord = &word;
            candidates.partsQuery = std::move(query);
        }
    }
    const std::string trigrams = TrigramQuery(*topicWord);
    const std::string wordEnd = WordEndQuery(*topicWord);
    if (!wordEnd.empty()) {
        add("SELECT rowid AS AnruferID FROM QX4_SearchCallers WHERE Thema MATCH ?",
            trigrams.empty() ? wordEnd : "(" + trigrams + ") AND (" + wordEnd + ")");
    } else if (!trigrams.empty()) {
        add("SELECT rowid AS AnruferID FROM QX4_SearchCallers WHERE Thema MATCH ?", trigrams);
    } else if (HasTrigram(LongestLiteralRun(*topicWord))) {
        add("SELECT rowid AS AnruferID FROM QX4_SearchCallers WHERE Thema LIKE ?",
            "%" + LooseLikePattern(*topicWord) + "%");
    } else {
        // No index finds the topics ("*a*b*c*"): they would be read whole
        // for the candidates and again for the search, so every row is read once.
        return {};
    }
    candidates.sql = Unite(terms);
    candidates.namedSql = Unite(named);
    candidates.otherSql = Unite(others);
    return candidates;
}

} // namespace caller_db_search_index
