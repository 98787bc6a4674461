// deps: qx4_callerdb
// A caller's topic as another program may have stored it (any bytes: runs of
// continuation bytes, zero bytes, separators) and a search word, tried the
// ways a search tries them: whole (TopicHasWord) and, for a word the parts of
// a long topic can decide, cut into overlapping parts at any byte, as a run of
// bytes that are no characters may force. Each test ends and reads inside its
// input, and the parts hold the word exactly when the topic does. A topic
// that holds the word holds every trigram of the word's runs (TrigramRuns) as
// the full-text tables read the topic, so that the index finds it too; so
// does a word it looks up by its first character (a letter and wildcards),
// or by the phrases of its characters (letters and "?"), through the
// engine's own tokenizer.
#include "callerdb/caller_db_search_index.h"
#include "callerdb/case_fold.h"
#include "callerdb/search_words.h"
#include "callerdb/sqlite_connection.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// A word of at most this many bytes; each of them matches at most four bytes
// of the topic ("?" one character), so a match, with the three bytes before
// it and the separator after it, lies whole in the overlap.
constexpr std::size_t kWordBytes = 12;
constexpr std::size_t kOverlap = 4 * kWordBytes + 4;

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The text's characters as the trigram tokenizer reads them: a byte of 0xC0
// or above with every continuation byte after it, any other byte alone; each
// by its key of folded case, as the tables compare them.
std::vector<std::string> TokenizerCharacters(std::string_view text)
{
    std::vector<std::string> characters;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t next = at + 1;
        if (static_cast<unsigned char>(text[at]) >= 0xC0) {
            while (next < text.size() && IsContinuation(text[next]))
                ++next;
        }
        characters.push_back(case_fold::SearchKey(text.substr(at, next - at)));
        at = next;
    }
    return characters;
}

// Every trigram the index would look the word up by is among the topic's.
void RequireTrigramsIn(std::string_view topic, std::string_view word)
{
    const std::vector<std::string> characters = TokenizerCharacters(topic);
    std::set<std::string> trigrams;
    for (std::size_t i = 0; i + 3 <= characters.size(); ++i)
        trigrams.insert(characters[i] + characters[i + 1] + characters[i + 2]);
    for (const std::vector<std::string_view>& run : TrigramRuns(word)) {
        for (std::size_t i = 0; i + 3 <= run.size(); ++i) {
            std::string trigram;
            for (std::size_t c = i; c < i + 3; ++c)
                trigram += case_fold::SearchKey(run[c]);
            Require(trigrams.contains(trigram));
        }
    }
}

// A full-text table of topics as the index makes it, in memory.
SqliteConnection& TopicTable()
{
    static SqliteConnection* db = [] {
        auto* made = new SqliteConnection;
        Require(made->Open(":memory:", true) &&
                made->Execute("CREATE VIRTUAL TABLE QX4_SearchCallers USING fts5(Telefon, Thema, "
                              "tokenize='trigram', columnsize=0);"
                              "CREATE TABLE QX4_Anrufer (AnruferID INTEGER PRIMARY KEY, Thema TEXT);" +
                              caller_db_search_index::TopicStartIndexSql("QX4_Anrufer")));
        return made;
    }();
    return *db;
}

void RequireWordStartFoundIn(SqliteConnection& db, std::string_view topic, std::string_view word, int mostInstances);

// A topic that holds a word the index looks up by its first character starts
// with a spelling of it or holds a term of its ranges, with the line feed the
// index puts after each topic.
void RequireWordStartIn(std::string_view topic, std::string_view word)
{
    SqliteConnection& db = TopicTable();
    Require(db.Execute("DELETE FROM QX4_SearchCallers; DELETE FROM QX4_Anrufer"));
    SqliteStatement insert = db.Prepare("INSERT INTO QX4_SearchCallers (rowid, Telefon, Thema) VALUES (1, '', ?)");
    Require(insert.Bind(1, std::string(topic) + "\n").Run());
    SqliteStatement caller = db.Prepare("INSERT INTO QX4_Anrufer (AnruferID, Thema) VALUES (1, ?)");
    Require(caller.Bind(1, topic).Run());
    // By the ranges, and, where any term of them stands in the topic, by the
    // phrases of the word's characters; where the topic starts with the
    // letter, by the phrases from the letter on.
    for (const int mostInstances : {1 << 30, 0})
        RequireWordStartFoundIn(db, topic, word, mostInstances);
}

void RequireWordStartFoundIn(SqliteConnection& db, std::string_view topic, std::string_view word, int mostInstances)
{
    const std::optional<caller_db_search_index::WordStartTopics> starts =
        caller_db_search_index::WordStartTopicsOf(db, word, mostInstances);
    if (!starts)
        return;
    if (std::ranges::any_of(starts->spellings,
                            [&](const std::string& spelling) { return topic.starts_with(spelling); }) ||
        std::ranges::any_of(starts->startRanges, [&](const auto& range) {
            return topic >= std::string_view(range.first) && topic < std::string_view(range.second);
        }))
        return;
    bool found = false;
    if (starts->byPhrases && !starts->phrases.empty()) {
        SqliteStatement phrase = db.Prepare("SELECT 1 FROM QX4_SearchCallers WHERE Thema MATCH ?");
        found = phrase.Bind(1, starts->phrases).Step();
    }
    for (const auto& [from, to] : starts->termRanges) {
        SqliteStatement term =
            db.Prepare("SELECT 1 FROM temp.QX4_SearchCallersTerms WHERE term >= ? AND term < ? AND col = 'Thema'");
        found = term.Bind(1, from).Bind(2, to).Step() || found;
    }
    Require(found);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first byte: the word's length and where the parts are cut.
    const std::size_t wordBytes = std::min<std::size_t>(data[0] % (kWordBytes + 1), size - 1);
    const std::size_t partBytes = kOverlap + 1 + data[0] / (kWordBytes + 1);
    const std::string_view word(reinterpret_cast<const char*>(data) + 1, wordBytes);
    const std::string_view topic(reinterpret_cast<const char*>(data) + 1 + wordBytes, size - 1 - wordBytes);
    const bool whole = TopicHasWord(topic, word);
    // The index keeps a topic up to a zero byte.
    if (whole && topic.find('\0') == std::string_view::npos && word.find('\0') == std::string_view::npos) {
        RequireTrigramsIn(topic, word);
        RequireWordStartIn(topic, word);
    }
    const std::size_t first = word.find_first_not_of('*');
    if (first == std::string_view::npos ||
        word.substr(first, word.find_last_not_of('*') + 1 - first).find('*') != std::string_view::npos)
        return 0;
    bool inParts = false;
    for (std::size_t start = 0;; start += partBytes - kOverlap) {
        const std::size_t end = std::min(topic.size(), start + partBytes);
        inParts = TopicPartHasWord(topic.substr(start, end - start), word, start == 0, end == topic.size()) || inParts;
        if (end == topic.size())
            break;
    }
    Require(inParts == whole);
    return 0;
}
