#include "callerdb/caller_db_search_index.h"

#include "callerdb/caller_db_search_long_parts.h"
#include "callerdb/caller_db_search_word_phrases.h"
#include "callerdb/case_fold.h"
#include "callerdb/like_pattern.h"
#include "callerdb/sqlite_connection.h"
#include "callerdb/utf8_characters.h"
#include "platform/format.h"
#include "util/dial_string.h"

#include <algorithm>
#include <map>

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

// The longest run of the word without wildcards, in characters, as the
// full-text tables read them (TrigramRuns): they make their trigrams of
// characters, and a pattern whose run is three bytes but fewer characters
// ("Mü") finds nothing there.
std::size_t LongestLiteralRun(std::string_view word)
{
    std::size_t longest = 0;
    for (const std::vector<std::string_view>& run : TrigramRuns(word))
        longest = std::max(longest, run.size());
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
// least three characters (TrigramRuns) without wildcards, each as a phrase;
// empty when the word has no such run. Unlike LIKE on the table, such a query
// reads the index alone, not the texts.
std::string TrigramQuery(std::string_view word)
{
    std::string query;
    for (const std::vector<std::string_view>& run : TrigramRuns(word)) {
        if (!HasTrigram(run.size()))
            continue;
        std::string phrase;
        for (const std::string_view character : run)
            phrase += character;
        query += (query.empty() ? "" : " ") + QuotedPhrase(phrase);
    }
    return query;
}

// A word whose last piece (after its last "*") is two or more characters
// without "?" stands in a topic only where that piece ends a word: before a
// separator, the line feed the index puts after every topic among them: the
// piece's last three characters (two when it has no more) and a separator, a
// phrase of two trigrams, of which each topic word that ends with those three
// characters has one: far fewer than those that hold them anywhere ("Sch"
// ends few words, though "sch" and "ch " stand in most German topics).
// Empty for any other word.
std::string WordEndQuery(std::string_view word)
{
    const std::size_t star = word.rfind('*');
    std::string_view piece = star == std::string_view::npos ? word : word.substr(star + 1);
    if (piece.find('?') != std::string_view::npos)
        return {};
    // Continuation bytes after the "*" may end a character of the text
    // (TrigramRuns): the piece's sure characters follow them.
    while (star != std::string_view::npos && !piece.empty() && IsUtf8Continuation(piece.front()))
        piece.remove_prefix(1);
    // Where the last three characters start, or the last two.
    std::size_t lastTwo = piece.size();
    for (int characters = 0; characters < 3; ++characters) {
        if (lastTwo == 0) {
            if (characters < 2)
                return {};
            break;
        }
        --lastTwo;
        while (lastTwo > 0 && IsUtf8Continuation(piece[lastTwo]))
            --lastTwo;
    }
    std::vector<std::string> phrases;
    for (const char separator : kTopicSeparators)
        phrases.push_back(std::string(piece.substr(lastTwo)) + separator);
    return AnyPhraseQuery(phrases);
}

// The expression of the index of the topics' starts.
constexpr const char* kTopicStart = "substr(CAST(Thema AS TEXT), 1, 2)";

// The spellings of a word of one well-formed character without wildcards,
// each case of its letter; empty for any other word.
std::vector<std::string> OneCharacterSpellings(std::string_view word)
{
    std::size_t at = 0;
    const char32_t c = word.empty() || HasSearchWildcard(word) ? utf8::kLoneByte : utf8::NextCharacter(word, at);
    if (c >= utf8::kLoneByte || at != word.size())
        return {};
    std::vector<std::string> spellings;
    for (const char32_t variant : case_fold::Variants(c)) {
        spellings.emplace_back();
        utf8::Append(spellings.back(), variant);
    }
    return spellings;
}

// The topics that hold a word of one character, of the spellings given:
// those that start with it (alone or before a separator), through the index
// of the topics' starts, and those that hold it between two separators (the
// line feed after each topic among them), through the full-text table.
struct OneCharacterTopics {
    std::string startsSql;
    std::vector<std::string> starts;
    std::string phrases;
};
OneCharacterTopics OneCharacterTopicsOf(const std::vector<std::string>& spellings)
{
    OneCharacterTopics topics;
    std::vector<std::string> phrases;
    for (const std::string& spelling : spellings) {
        topics.starts.push_back(spelling);
        for (const char after : kTopicSeparators)
            topics.starts.push_back(spelling + after);
        for (const char before : kTopicSeparators) {
            for (const char after : kTopicSeparators)
                phrases.push_back(before + spelling + after);
        }
    }
    topics.phrases = AnyPhraseQuery(phrases);
    std::string marks;
    for (std::size_t i = 0; i < topics.starts.size(); ++i)
        marks += i == 0 ? "?" : ", ?";
    topics.startsSql = platform::Format("SELECT AnruferID FROM QX4_Anrufer WHERE %s IN (%s)", kTopicStart, marks);
    return topics;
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

// The first rows of the callers whose name (and first name, where few
// start so: firstNames) matches each pattern, who have number rows
// (numberTable) or have none, in name order. The name index gives the names
// in that order; the first names' matches are sorted.
struct NamedMatch {
    NameMatch match;
    bool firstNames = false;
};
NamedCallers NamedOf(const std::vector<NamedMatch>& matches, bool numberTable, int rows)
{
    NamedCallers named;
    std::vector<std::string> terms;
    for (const auto& [match, firstNames] : matches) {
        for (const std::string& pattern : match.patterns) {
            for (const bool firstName : {false, true}) {
                if (firstName && !firstNames)
                    continue;
                terms.push_back(platform::Format(
                    "SELECT * FROM (SELECT a.Name, a.Vorname, a.AnruferID FROM QX4_Anrufer a%s WHERE %s LIKE ? "
                    "ESCAPE '\\' AND %sEXISTS (SELECT 1 FROM QX4_PhoneNumbers p WHERE p.AnruferID = a.AnruferID) "
                    "ORDER BY a.Name, a.Vorname, a.AnruferID LIMIT %d)",
                    firstName ? " INDEXED BY QX4_Anrufer_Vorname" : "",
                    NameColumn(firstName ? "a.Vorname" : "a.Name", match), numberTable ? "" : "NOT ", rows));
                named.parameters.push_back(pattern);
            }
        }
    }
    named.sql = Unite(terms);
    return named;
}

} // namespace

namespace {

// A number as LIKE reads it: its bytes up to a zero byte.
std::string NumberAsLikeReadsIt(std::string_view column)
{
    const std::string blob = platform::Format("CAST(%s AS BLOB)", std::string(column));
    return platform::Format("(CASE WHEN instr(%s, x'00') > 0 THEN substr(%s, 1, instr(%s, x'00') - 1) ELSE %s END)",
                            blob, blob, blob, blob);
}

// The end key of the numbers of the column (kNumberEndChars).
std::string NumberEndKey(std::string_view column = "PhoneNumber")
{
    std::string key;
    for (std::size_t i = 1; i <= kNumberEndChars; ++i)
        key += platform::Format("%ssubstr(%s, -%d, 1)", key.empty() ? "" : " || ", NumberAsLikeReadsIt(column),
                                static_cast<int>(i));
    return "upper(" + key + ")";
}

} // namespace

std::string TopicStartIndexSql(std::string_view callers)
{
    return platform::Format("CREATE INDEX %s_ThemaStart ON %s(%s)", std::string(callers), std::string(callers),
                            kTopicStart);
}

std::string NumberEndIndexSql(std::string_view numbers)
{
    return platform::Format("CREATE INDEX %s_PhoneNumberEnd ON %s(%s, AnruferID)", std::string(numbers),
                            std::string(numbers), NumberEndKey());
}

std::string TelefonEndIndexSql(std::string_view callers)
{
    return platform::Format("CREATE INDEX %s_TelefonEnd ON %s(%s)", std::string(callers), std::string(callers),
                            NumberEndKey("Telefon"));
}

NumberEnds TelefonEndsOf(std::string_view word)
{
    const std::string key = NumberEndKeyStart(word);
    NumberEnds ends;
    ends.sql = platform::Format("SELECT AnruferID FROM QX4_Anrufer INDEXED BY QX4_Anrufer_TelefonEnd WHERE %s >= ? "
                                "AND %s < ?",
                                NumberEndKey("Telefon"), NumberEndKey("Telefon"));
    ends.parameters = {key, PastKeyStart(key)};
    if (HasSearchWildcard(word) || word.size() > key.size()) {
        ends.sql += " AND Telefon LIKE ? ESCAPE '\\'";
        ends.parameters.push_back("%" + SearchWordLikePattern(word, '\\'));
    }
    return ends;
}

std::string NumberEndRange()
{
    return platform::Format("%s >= ? AND %s < ?", NumberEndKey(), NumberEndKey());
}

std::string PastKeyStart(std::string key)
{
    ++key.back();
    return key;
}

NumberEnds NumberEndsOf(std::string_view numbers, std::string_view word, bool candidates)
{
    const std::string key = NumberEndKeyStart(word);
    NumberEnds ends;
    // A caller's numbers often share their ends (a private, a work and a
    // mobile number of one exchange): each caller is counted once among the
    // candidates (FewCandidates), whose count decides how they are read.
    ends.sql = platform::Format("SELECT DISTINCT AnruferID FROM %s INDEXED BY %s_PhoneNumberEnd WHERE %s",
                                std::string(numbers), std::string(numbers), NumberEndRange());
    ends.parameters = {key, PastKeyStart(key)};
    // A word longer than a key, or with wildcards, is more than its range: its
    // numbers are tested on their rows. So are those of any word the range
    // decides: a number stored as a blob has a key too, while LIKE, as most
    // builds of the engine make it, finds no blob. Candidates need no test.
    if (!candidates || HasSearchWildcard(word) || word.size() > key.size()) {
        ends.sql += " AND PhoneNumber LIKE ? ESCAPE '\\'";
        ends.parameters.push_back("%" + SearchWordLikePattern(word, '\\'));
    }
    return ends;
}

std::string NumberEndKeyStart(std::string_view word)
{
    std::string key;
    for (auto c = word.rbegin(); c != word.rend() && key.size() < kNumberEndChars && *c != '*' && *c != '?'; ++c)
        key.push_back(*c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 'a' + 'A') : *c);
    return key;
}

std::optional<int> FirstNamesMatching(SqliteConnection& db, const NameMatch& match, int atMost)
{
    // A word that starts with a wildcard ("*a*b*c*") narrows no range of
    // the index: counting would read every first name.
    const auto unanchored = [](const std::string& pattern) {
        return pattern.empty() || pattern.front() == '%' || pattern.front() == '_';
    };
    if (match.folded || match.patterns.empty() || std::ranges::any_of(match.patterns, unanchored))
        return std::nullopt;
    std::string all;
    for (std::size_t i = 0; i < match.patterns.size(); ++i)
        all += platform::Format("%sSELECT 1 FROM QX4_Anrufer INDEXED BY QX4_Anrufer_Vorname WHERE Vorname LIKE ? "
                                "ESCAPE '\\'",
                                i == 0 ? "" : " UNION ALL ");
    SqliteStatement count = db.Prepare(platform::Format("SELECT COUNT(*) FROM (%s LIMIT %d)", all, atMost + 1));
    for (std::size_t i = 0; i < match.patterns.size(); ++i)
        count.Bind(static_cast<int>(i + 1), match.patterns[i]);
    if (!count.Step())
        return std::nullopt;
    return static_cast<int>(count.Int(0));
}

NamedCallers NamedInNameOrder(const std::vector<std::string>& words, bool numberTable, int rows)
{
    std::vector<NamedMatch> matches;
    for (const std::string& word : words) {
        if (!word.empty() && !StartsWithWildcard(word))
            matches.push_back({NameStarts(word), false});
    }
    return NamedOf(matches, numberTable, rows);
}

namespace {

// The full-text table of the topics' terms, each where it stands (a table of
// this connection's own, made on the first look-up).
constexpr const char* kTopicTerms = "temp.QX4_SearchCallersTerms";

// A walk of the phrases of a word (WordPhrasesOf) costs at most so many
// look-ups of terms, each a fraction of a millisecond, and makes at most so
// many phrases; beyond, the word is looked up by its first character.
constexpr int kMostPhraseSeeks = 160;
// Up to so many places of the terms of a word's first character are read
// rather than walking its phrases (each look-up of a term costs about as
// much as reading a few dozen places).
constexpr int kFewWordStartInstances = 500;
constexpr std::size_t kMostPhrases = 200;

// How the full-text tables' tokenizer writes the characters: each between
// two bytes 0x01 in a table of this connection's own, read back from the
// terms it made of them.
std::optional<std::vector<std::string>> WrittenByTokenizer(SqliteConnection& db,
                                                           const std::vector<char32_t>& characters)
{
    if (!db.Execute("CREATE VIRTUAL TABLE IF NOT EXISTS temp.QX4_TokenizerProbe USING fts5(t, tokenize='trigram');"
                    "CREATE VIRTUAL TABLE IF NOT EXISTS temp.QX4_TokenizerProbeTerms USING fts5vocab(temp, "
                    "'QX4_TokenizerProbe', 'instance');"
                    "DELETE FROM temp.QX4_TokenizerProbe;"))
        return std::nullopt;
    std::string text = "\x01";
    for (const char32_t c : characters) {
        utf8::Append(text, c);
        text += '\x01';
    }
    SqliteStatement insert = db.Prepare("INSERT INTO temp.QX4_TokenizerProbe (t) VALUES (?)");
    if (!insert.Bind(1, text).Run())
        return std::nullopt;
    // The term at each even place is a character between two bytes 0x01.
    SqliteStatement terms =
        db.Prepare("SELECT term FROM temp.QX4_TokenizerProbeTerms WHERE offset % 2 = 0 ORDER BY offset");
    std::vector<std::string> written;
    while (terms.Step()) {
        const std::string term = terms.Text(0);
        if (term.size() < 3)
            return std::nullopt;
        written.push_back(term.substr(1, term.size() - 2));
    }
    if (terms.Failed() || written.size() != characters.size())
        return std::nullopt;
    return written;
}

// Whether more than most topics start in the ranges [from, to), counted
// through the index of the topics' starts; nothing where the file cannot tell.
std::optional<bool> ManyTopicsStartIn(SqliteConnection& db,
                                      const std::vector<std::pair<std::string, std::string>>& ranges, int most)
{
    std::string all;
    for (std::size_t i = 0; i < ranges.size(); ++i)
        all +=
            platform::Format("%sSELECT 1 FROM QX4_Anrufer INDEXED BY QX4_Anrufer_ThemaStart WHERE %s >= ? AND %s < ?",
                             i == 0 ? "" : " UNION ALL ", kTopicStart, kTopicStart);
    SqliteStatement count = db.Prepare(platform::Format("SELECT COUNT(*) FROM (%s LIMIT %d)", all, most + 1));
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const int parameter = static_cast<int>(2 * i + 1);
        count.Bind(parameter, ranges[i].first).Bind(parameter + 1, ranges[i].second);
    }
    if (!count.Step())
        return std::nullopt;
    return count.Int(0) > most;
}

// Whether more than most topics start with a spelling of a letter.
std::optional<bool> ManyTopicsStartWith(SqliteConnection& db, const std::vector<std::string>& spellings, int most)
{
    std::vector<std::pair<std::string, std::string>> ranges;
    ranges.reserve(spellings.size());
    for (const std::string& spelling : spellings)
        ranges.emplace_back(spelling, PastKeyStart(spelling));
    return ManyTopicsStartIn(db, ranges, most);
}

// Whether a topic may start with a phrase of a walk from the word's first
// letter on: some topic starts with a spelling of the letter and a character
// the tokenizer may write as the phrase's second (a case of it, or any
// character beyond ASCII, which it may fold to an ASCII letter). A phrase of
// the letter read with stray bytes, and where the file cannot tell: yes.
// known: the answers so far, by the phrase's first two characters.
bool MayStartTopic(SqliteConnection& db, const TokenizerLetter& letter, const std::string& phrase,
                   std::map<std::string, bool>& known)
{
    const auto first =
        std::ranges::find_if(letter.written, [&phrase](const std::string& w) { return phrase.starts_with(w); });
    if (first == letter.written.end() || first->size() >= phrase.size())
        return true;
    const auto second = static_cast<unsigned char>(phrase[first->size()]);
    const std::string key = *first + (second < 0x80 ? static_cast<char>(second) : '\x80');
    if (const auto answer = known.find(key); answer != known.end())
        return answer->second;
    std::vector<std::pair<std::string, std::string>> ranges;
    for (const std::string& spelling : letter.spellings) {
        if (second < 0x80) {
            for (const char32_t variant : case_fold::Variants(second)) {
                std::string start = spelling;
                utf8::Append(start, variant);
                ranges.emplace_back(start, PastKeyStart(start));
            }
        }
        ranges.emplace_back(spelling + "\x80", PastKeyStart(spelling));
    }
    return known.emplace(key, ManyTopicsStartIn(db, ranges, 0) != false).first->second;
}

} // namespace

std::optional<WordStartTopics> WordStartTopicsOf(SqliteConnection& db, std::string_view word, int mostInstances)
{
    std::size_t at = 0;
    const char32_t first = word.empty() || StartsWithWildcard(word) ? utf8::kLoneByte : utf8::NextCharacter(word, at);
    if (first >= utf8::kLoneByte)
        return std::nullopt;
    const TokenizerWriting written = [&db](const std::vector<char32_t>& characters) {
        return WrittenByTokenizer(db, characters);
    };
    const std::optional<TokenizerLetter> letter = TokenizerLetterOf(first, written);
    if (!letter)
        return std::nullopt;
    WordStartTopics topics;
    topics.spellings = letter->spellings;
    if (!db.Execute(platform::Format(
            "CREATE VIRTUAL TABLE IF NOT EXISTS %s USING fts5vocab(main, 'QX4_SearchCallers', 'instance')",
            kTopicTerms)))
        return std::nullopt;
    // A word of letters and "?" is looked up by the phrases of its characters
    // the topics hold, a few dozen look-ups of terms.
    SqliteStatement next =
        db.Prepare(platform::Format("SELECT term FROM %s WHERE term >= ? ORDER BY term LIMIT 1", kTopicTerms));
    const TermSeek seek = [&next](const std::string& key) -> std::optional<std::string> {
        next.Reset();
        if (!next.Bind(1, key).Step())
            return std::nullopt;
        return next.Text(0);
    };
    const auto byPhrases = [&](bool fromTopicStart) {
        if (word.find('*') != std::string_view::npos)
            return false;
        std::optional<std::vector<std::string>> phrases =
            WordPhrasesOf(word, seek, written, kMostPhraseSeeks, kMostPhrases, fromTopicStart);
        if (!phrases || next.Failed())
            return false;
        // A phrase of two characters (the letter read with stray bytes, and
        // a separator) is no trigram: after a separator the topic holds it
        // with that separator, at its start the index of the topics' starts
        // has the letter and a continuation byte.
        std::vector<std::string> longer;
        std::map<std::string, bool> startsKnown;
        for (const std::string& phrase : *phrases) {
            // A phrase from the letter on that no topic starts with stands
            // for the word only after a separator: alone it would find
            // every topic that holds it within a word ("ür " of each "für ").
            const bool trigram = CharactersOfPhrase(phrase) >= 3;
            if (trigram && (!fromTopicStart || MayStartTopic(db, *letter, phrase, startsKnown))) {
                longer.push_back(phrase);
                continue;
            }
            for (const char separator : kTopicSeparators)
                longer.push_back(separator + phrase);
            if (!trigram && topics.startRanges.empty()) {
                for (const std::string& spelling : letter->spellings)
                    topics.startRanges.emplace_back(spelling + "\x80", spelling + "\xC0");
            }
        }
        *phrases = std::move(longer);
        topics.termRanges.clear();
        topics.phrases = AnyPhraseQuery(*phrases);
        topics.byPhrases = true;
        return true;
    };
    // Where many topics start with the letter ("Über ..."), reading them
    // costs as much as reading every row: the phrases from the word's first
    // letter on find those that start with the word too.
    // The ranges of the letter with continuation bytes after it, which the
    // tokenizer reads as part of it.
    std::vector<std::pair<std::string, std::string>> withStrays = letter->withOneStrayByte;
    if (letter->longer)
        withStrays.emplace_back("\xF0", "\xF8");
    if (ManyTopicsStartWith(db, letter->spellings, std::min(mostInstances, kFewWordStartInstances)) == true &&
        byPhrases(true)) {
        topics.spellings.clear();
        // Such a letter at a topic's end, after a separator, starts no term:
        // the terms of the separator and it.
        for (const char separator : kTopicSeparators) {
            for (const auto& [from, to] : withStrays)
                topics.termRanges.emplace_back(std::string(1, separator) + from, std::string(1, separator) + to);
        }
        return topics;
    }
    // The ranges of the character after the separator, as the tokenizer
    // writes it: each spelling as it is, and with stray bytes.
    std::vector<std::pair<std::string, std::string>> seconds;
    for (const std::string& spelling : letter->spellings)
        seconds.emplace_back(spelling, PastKeyStart(spelling));
    seconds.insert(seconds.end(), withStrays.begin(), withStrays.end());
    for (const char separator : kTopicSeparators) {
        for (const auto& [from, to] : seconds)
            topics.termRanges.emplace_back(std::string(1, separator) + from, std::string(1, separator) + to);
    }
    // Whether the ranges' terms stand at most so many times in the topics;
    // nothing where the engine cannot tell.
    std::string all;
    for (std::size_t i = 0; i < topics.termRanges.size(); ++i)
        all += platform::Format("%sSELECT 1 FROM %s WHERE term >= ? AND term < ?", i == 0 ? "" : " UNION ALL ",
                                kTopicTerms);
    const auto atMost = [&](int most) -> std::optional<bool> {
        SqliteStatement count = db.Prepare(platform::Format("SELECT COUNT(*) FROM (%s LIMIT %d)", all, most + 1));
        for (std::size_t i = 0; i < topics.termRanges.size(); ++i) {
            const int parameter = static_cast<int>(2 * i + 1);
            count.Bind(parameter, topics.termRanges[i].first).Bind(parameter + 1, topics.termRanges[i].second);
        }
        if (!count.Step())
            return std::nullopt;
        return count.Int(0) <= most;
    };
    const std::optional<bool> few = atMost(std::min(mostInstances, kFewWordStartInstances));
    if (!few)
        return std::nullopt;
    if (*few)
        return topics;
    // "Ü?", where " über" stands in every other topic: by the phrases
    // between separators.
    if (byPhrases(false))
        return topics;
    // A word whose terms stand in many topics ("S*") is left to the rows.
    if (mostInstances <= kFewWordStartInstances || atMost(mostInstances) != true)
        return std::nullopt;
    return topics;
}

Candidates BuildCandidates(const std::vector<std::string>& words, bool numberTable, bool wordIndex, int namedRows,
                           bool numberEnds, bool topicStarts, bool telefonEnds, const WordStartLookup& wordStarts,
                           const FirstNamesCheck& fewFirstNames)
{
    Candidates candidates;
    std::vector<std::string> terms;
    std::vector<std::string> others;
    const auto addWith = [&](std::string term, const std::vector<std::string>& parameters) {
        others.push_back(term);
        candidates.otherParameters.insert(candidates.otherParameters.end(), parameters.begin(), parameters.end());
        terms.push_back(std::move(term));
        candidates.parameters.insert(candidates.parameters.end(), parameters.begin(), parameters.end());
    };
    const auto add = [&](std::string term, std::string parameter) {
        addWith(std::move(term), {std::move(parameter)});
    };
    // A name that starts with the word: a range of the name index for each
    // spelling of its letters' cases; the index holds the first name beside
    // it, so the callers it finds are put in name order without their rows
    // (NamedInNameOrder).
    // The first names that start with the word, where few do ("Zoe"), are
    // put in name order too; where many do ("M") the callers are read in
    // name order instead, and soon fill the list.
    std::vector<NamedMatch> nameMatches;
    const auto addName = [&](const std::string& word) {
        NameMatch match = NameStarts(word);
        const bool firstNames = fewFirstNames && fewFirstNames(match);
        for (const std::string& prefix : match.patterns) {
            terms.push_back("SELECT AnruferID FROM QX4_Anrufer WHERE " + NameColumn("Name", match) +
                            " LIKE ? ESCAPE '\\'");
            candidates.parameters.push_back(prefix);
            std::string firstName =
                "SELECT AnruferID FROM QX4_Anrufer WHERE " + NameColumn("Vorname", match) + " LIKE ? ESCAPE '\\'";
            if (firstNames) {
                terms.push_back(std::move(firstName));
                candidates.parameters.push_back(prefix);
            } else {
                add(std::move(firstName), prefix);
            }
        }
        candidates.firstNamesNamed = candidates.firstNamesNamed || firstNames;
        nameMatches.push_back({std::move(match), firstNames});
    };
    const std::string* topicWord = nullptr;
    const std::string* partsWord = nullptr;
    // A word's numbers are looked up by reading every number ("Q*").
    bool everyNumber = false;
    for (const std::string& word : words) {
        // A word with no sure character for the trigrams ("Ö*") is looked up
        // only by its names and by its first character (WordStartTopicsOf);
        // one that starts with a wildcard as well ("*", "?Ö*") by nothing.
        const std::size_t literal = LongestLiteralRun(word);
        if (literal == 0 && (word.empty() || StartsWithWildcard(word)))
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
        // A number that ends with the word: a range of the numbers' end keys.
        if (IsValidDialString(word, true) && numberEnds && !NumberEndKeyStart(word).empty()) {
            NumberEnds ends = NumberEndsOf("QX4_PhoneNumbers", word, true);
            addWith(std::move(ends.sql), ends.parameters);
        } else if (IsValidDialString(word, true) && !numberTable && !HasTrigram(literal) && telefonEnds &&
                   !NumberEndKeyStart(word).empty()) {
            // Too few characters for the trigrams: a range of the end keys of
            // the callers' own numbers.
            NumberEnds ends = TelefonEndsOf(word);
            addWith(std::move(ends.sql), ends.parameters);
        } else if (IsValidDialString(word, true)) {
            add(NumberEndTerm(numberTable, HasTrigram(literal)), "%" + LooseLikePattern(word));
            everyNumber = everyNumber || !HasTrigram(literal);
        }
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
    // A word of three characters without wildcards is its end's phrase whole.
    const bool endIsWord = !HasSearchWildcard(*topicWord) && LongestLiteralRun(*topicWord) <= 3;
    if (!wordEnd.empty()) {
        add("SELECT rowid AS AnruferID FROM QX4_SearchCallers WHERE Thema MATCH ?",
            trigrams.empty() || endIsWord ? wordEnd : "(" + trigrams + ") AND (" + wordEnd + ")");
    } else if (!trigrams.empty()) {
        add("SELECT rowid AS AnruferID FROM QX4_SearchCallers WHERE Thema MATCH ?", trigrams);
    } else if (HasTrigram(LongestLiteralRun(*topicWord))) {
        add("SELECT rowid AS AnruferID FROM QX4_SearchCallers WHERE Thema LIKE ?",
            "%" + LooseLikePattern(*topicWord) + "%");
    } else if (const std::vector<std::string> spellings = OneCharacterSpellings(*topicWord);
               topicStarts && !spellings.empty()) {
        OneCharacterTopics topics = OneCharacterTopicsOf(spellings);
        addWith(std::move(topics.startsSql), topics.starts);
        add("SELECT rowid AS AnruferID FROM QX4_SearchCallers WHERE Thema MATCH ?", std::move(topics.phrases));
    } else if (const std::optional<WordStartTopics> starts =
                   topicStarts && wordStarts && !everyNumber ? wordStarts(*topicWord) : std::nullopt) {
        // Unless every number is read anyway: then reading every row once
        // costs less than that and the look-ups besides.
        std::vector<std::pair<std::string, std::string>> startRanges = starts->startRanges;
        for (const std::string& spelling : starts->spellings)
            startRanges.emplace_back(spelling, PastKeyStart(spelling));
        for (const auto& [from, to] : startRanges)
            addWith(
                platform::Format("SELECT AnruferID FROM QX4_Anrufer INDEXED BY QX4_Anrufer_ThemaStart WHERE %s >= ? "
                                 "AND %s < ?",
                                 kTopicStart, kTopicStart),
                {from, to});
        if (!starts->phrases.empty())
            add("SELECT rowid AS AnruferID FROM QX4_SearchCallers WHERE Thema MATCH ?", starts->phrases);
        for (const auto& [from, to] : starts->termRanges)
            addWith(platform::Format("SELECT doc AS AnruferID FROM %s WHERE term >= ? AND term < ? AND col = 'Thema'",
                                     kTopicTerms),
                    {from, to});
    } else {
        // No index finds the topics ("*a*b*c*"): they would be read whole
        // for the candidates and again for the search, so every row is read once.
        return {};
    }
    candidates.sql = Unite(terms);
    NamedCallers named = NamedOf(nameMatches, numberTable, namedRows);
    candidates.namedSql = std::move(named.sql);
    candidates.namedParameters = std::move(named.parameters);
    candidates.otherSql = Unite(others);
    return candidates;
}

} // namespace caller_db_search_index
