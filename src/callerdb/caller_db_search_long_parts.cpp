#include "callerdb/caller_db_search_long_parts.h"

#include "callerdb/caller_db_search_hash.h"
#include "callerdb/caller_db_search_kept_texts.h"
#include "callerdb/sqlite_connection.h"
#include "platform/format.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <set>

namespace caller_db_search_index {

namespace {

// A part's bytes count this many times against a step's byte budget: each of
// them makes a trigram of the full-text table, where a row's text is mostly
// read and copied.
constexpr std::int64_t kPartCost = 3;

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Names the caller of a part, and where in its topic the part lies with the
// hash of its bytes: the content check compares them with the topic.
bool RecordPart(SqliteStatement& owner, std::int64_t part, std::int64_t id, std::int64_t at, std::string_view bytes)
{
    return owner.Bind(1, part)
        .Bind(2, id)
        .Bind(3, at)
        .Bind(4, static_cast<std::int64_t>(bytes.size()))
        .Bind(5, HashOf(bytes))
        .Run();
}

// A character's bytes are at most four: a continuation byte has its first
// byte at most three back. The place backed off to a first byte from at, or at
// itself when no first byte lies within reach.
std::size_t CharacterStart(std::string_view bytes, std::size_t at)
{
    for (std::size_t back = 0; back <= 3 && back <= at; ++back) {
        if (!IsContinuation(bytes[at - back]))
            return at - back;
    }
    return at;
}

// The callers' ids, from ?1 to ?2 or (without a last) every one from ?1 on.
std::string IdRange(bool bounded)
{
    return bounded ? "Id >= ?1 AND Id <= ?2" : "Id >= ?1";
}

// The topic of a caller, read in parts.
class Blob {
public:
    Blob() = default;
    ~Blob() { sqlite3_blob_close(m_handle); }
    Blob(const Blob&) = delete;
    Blob& operator=(const Blob&) = delete;

    bool Open(SqliteConnection& db, std::int64_t rowid)
    {
        return sqlite3_blob_open(db.Handle(), "main", "QX4_Anrufer", "Thema", rowid, 0, &m_handle) == SQLITE_OK;
    }
    std::int64_t Bytes() const { return sqlite3_blob_bytes(m_handle); }
    bool Read(std::string& into, std::int64_t at)
    {
        return into.empty() || sqlite3_blob_read(m_handle, into.data(), static_cast<int>(into.size()),
                                                 static_cast<int>(at)) == SQLITE_OK;
    }

private:
    sqlite3_blob* m_handle = nullptr;
};

} // namespace

LongPartCut CutLongPart(std::string_view bytes)
{
    const auto partBytes = static_cast<std::size_t>(kLongPartBytes);
    if (bytes.size() <= partBytes)
        return {bytes.size(), bytes.size(), true};
    // bytes[partBytes] is the first byte beyond the part.
    LongPartCut cut;
    cut.end = CharacterStart(bytes, partBytes);
    // The next part starts back by the overlap: end is at least partBytes - 3,
    // far beyond the overlap, so the cut always moves forward.
    cut.next = CharacterStart(bytes, cut.end - static_cast<std::size_t>(kLongPartOverlap));
    return cut;
}

std::vector<SchemaObject> LongPartsObjects(const SearchIndexForm& form)
{
    if (!form.longParts)
        return {};
    return {
        {"table", kParts,
         platform::Format("CREATE VIRTUAL TABLE %s USING fts5(Part, tokenize='trigram', detail=none, columnsize=0)",
                          kParts)},
        {"table", kPartsOf,
         platform::Format("CREATE TABLE %s (Part INTEGER PRIMARY KEY, Id INTEGER, Start INTEGER, Bytes INTEGER, Hash "
                          "INTEGER)",
                          kPartsOf)},
        {"index", std::string(kPartsOf) + "_Id", platform::Format("CREATE INDEX %s_Id ON %s (Id)", kPartsOf, kPartsOf)},
        {"table", kParted, platform::Format("CREATE TABLE %s (Id INTEGER PRIMARY KEY, NextByte INTEGER)", kParted)},
    };
}

bool ForgetLongParts(SqliteConnection& db, const SearchIndexForm& form, std::int64_t first,
                     std::optional<std::int64_t> last)
{
    if (!form.longParts)
        return true;
    // Taking a part out of the full-text table reads and splits its text
    // again: the parts of a topic of megabytes are taken out by later steps,
    // a few at a time, their caller forgotten at once. Until then they only
    // add candidates.
    const std::string range = IdRange(last.has_value());
    const std::array<std::string, 2> statements = {
        platform::Format("UPDATE %s SET Id = NULL WHERE %s", kPartsOf, range),
        platform::Format("DELETE FROM %s WHERE %s", kParted, range),
    };
    for (const std::string& sql : statements) {
        SqliteStatement forget = db.Prepare(sql);
        forget.Bind(1, first);
        if (last)
            forget.Bind(2, *last);
        if (!forget.Run())
            return false;
    }
    return true;
}

bool ListLongParts(SqliteConnection& db, const SearchIndexForm& form, std::int64_t first, std::int64_t last)
{
    if (!form.longParts)
        return true;
    SqliteStatement list = db.Prepare(
        platform::Format("INSERT OR REPLACE INTO %s (Id, NextByte) SELECT Id, 0 FROM %s WHERE Kind = 0 AND %s", kParted,
                         form.longTexts, IdRange(true)));
    return list.Bind(1, first).Bind(2, last).Run();
}

std::string LongPartsPending(const SearchIndexForm& form)
{
    return form.longParts ? platform::Format("(EXISTS (SELECT 1 FROM %s WHERE NextByte >= 0) OR EXISTS (SELECT 1 "
                                             "FROM %s WHERE Id IS NULL))",
                                             kParted, kPartsOf)
                          : std::string("0");
}

std::string LongPartsQuery(std::string_view word)
{
    std::size_t first = word.find_first_not_of('*');
    // Continuation bytes after the leading stars may end a character of the
    // topic (TrigramRuns): the word's sure characters follow them.
    while (first != 0 && first < word.size() && IsUtf8Continuation(word[first]))
        ++first;
    if (first >= word.size() || word.find_last_not_of('*') < first)
        return {};
    const std::string_view inner = word.substr(first, word.find_last_not_of('*') - first + 1);
    if (inner.find('*') != std::string_view::npos || inner.find('\0') != std::string_view::npos)
        return {};
    // Each trigram of each run of characters without "?", a term of its own
    // (the parts keep no positions, so a longer phrase cannot be looked up),
    // of the runs as the tokenizer reads them (TrigramRuns): with the stars
    // at its ends, the word's character before a "*" or "?" may be followed
    // by stray bytes in the topic.
    const std::size_t last = word.find_last_not_of('*');
    std::set<std::string> trigrams;
    for (const std::vector<std::string_view>& run : TrigramRuns(word.substr(first, last + 2 - first))) {
        for (std::size_t i = 0; i + 3 <= run.size(); ++i) {
            std::string term = "\"";
            for (std::size_t c = i; c < i + 3; ++c) {
                for (const char byte : run[c])
                    term += byte == '"' ? std::string("\"\"") : std::string(1, byte);
            }
            trigrams.insert(term + "\"");
        }
    }
    std::string query;
    for (const std::string& trigram : trigrams)
        query += (query.empty() ? "" : " ") + trigram;
    return query;
}

std::string LongRowsTerm(const SearchIndexForm& form, int kind, const char* joiner, const std::string& partsQuery)
{
    std::string all = platform::Format(" %s SELECT Id FROM %s WHERE Kind = %d", joiner, form.longTexts, kind);
    if (kind != 0 || !form.longParts || partsQuery.empty())
        return all;
    std::string quoted;
    for (const char c : partsQuery)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return platform::Format("%s AND Id NOT IN (SELECT Id FROM %s WHERE NextByte < 0) UNION SELECT Id FROM %s WHERE "
                            "Id IS NOT NULL AND Part IN (SELECT rowid FROM %s WHERE %s MATCH '%s')",
                            all, kParted, kPartsOf, kParts, kParts, quoted);
}

SearchClauses TopicWordsOnParts(const SearchClauses& clauses)
{
    const SearchIndexForm& form = FormOf(SearchIndex::TopicParts);
    // The callers whose parts stand for their topics: all in, and no change
    // noted since.
    const std::string parted = platform::Format("SELECT Id FROM %s WHERE NextByte < 0 EXCEPT SELECT Id FROM %s WHERE "
                                                "Kind = 0",
                                                kParted, form.changes);
    // Each part that may hold the word is read, in the topic's order (the
    // index of the callers' parts lists them by id, which grows with it),
    // until one does.
    const std::string onParts = platform::Format(
        "EXISTS (SELECT 1 FROM %s lp WHERE lp.Id = a.AnruferID AND CASE WHEN lp.Part IN (SELECT rowid FROM %s WHERE "
        "%s MATCH ?) THEN qx4_part_word((SELECT Part FROM %s WHERE rowid = lp.Part), ?, lp.Part = (SELECT MIN(Part) "
        "FROM %s WHERE Id = lp.Id), lp.Part = (SELECT MAX(Part) FROM %s WHERE Id = lp.Id)) END)",
        kPartsOf, kParts, kParts, kParts, kPartsOf, kPartsOf);
    // The words the parts decide come first: one they find nowhere ends the
    // test before a topic is read for another.
    std::vector<std::string> tests;
    std::vector<std::string> words;
    std::vector<std::string> undecided;
    for (const std::string& word : clauses.topicWords) {
        std::string query = LongPartsQuery(word);
        if (query.empty()) {
            undecided.push_back(word);
            continue;
        }
        tests.push_back(platform::Format("CASE WHEN a.AnruferID IN (%s) THEN %s ELSE qx4_topic_word(a.Thema, ?) END",
                                         parted, onParts));
        words.insert(words.end(), {std::move(query), word, word});
    }
    // CASE keeps that order: an engine may test the right side of an AND
    // first when the left one holds a subquery.
    const std::string decided = JoinConditions(tests, " AND ");
    const std::string others =
        JoinConditions(std::vector<std::string>(undecided.size(), "qx4_topic_word(a.Thema, ?)"), " AND ");
    words.insert(words.end(), undecided.begin(), undecided.end());
    SearchClauses withParts = clauses;
    withParts.topics = decided.empty()  ? others
                       : others.empty() ? decided
                                        : "CASE WHEN " + decided + " THEN " + others + " ELSE 0 END";
    withParts.topicWords = std::move(words);
    return withParts;
}

bool SearchIndexUpkeep::IndexLongPart(Work& work)
{
    // The parts of forgotten callers go first, one a call.
    SqliteStatement forgotten =
        m_db.Prepare(platform::Format("SELECT Part FROM %s WHERE Id IS NULL LIMIT 1", kPartsOf));
    if (forgotten.Step()) {
        const std::int64_t part = forgotten.Int(0);
        forgotten = SqliteStatement();
        if (!work.Takes(1, kPartCost * kLongPartBytes))
            return true;
        SqliteStatement remove = m_db.Prepare(platform::Format("DELETE FROM %s WHERE rowid = ?", kParts));
        SqliteStatement unlist = m_db.Prepare(platform::Format("DELETE FROM %s WHERE Part = ?", kPartsOf));
        if (!remove.Bind(1, part).Run() || !unlist.Bind(1, part).Run())
            return Failed();
        work.Add(1, kPartCost * kLongPartBytes);
        return true;
    }
    if (forgotten.Failed())
        return Failed();
    forgotten = SqliteStatement();
    // One part of the caller being cut (or, with none, of the next one listed).
    SqliteStatement next = m_db.Prepare(platform::Format(
        "SELECT p.Id, p.NextByte, a.rowid, typeof(a.Thema) FROM %s p LEFT JOIN QX4_Anrufer a ON a.AnruferID = p.Id "
        "WHERE p.NextByte >= 0 ORDER BY p.NextByte > 0 DESC, p.Id LIMIT 1",
        kParted));
    if (!next.Step())
        return !next.Failed() || Failed();
    const std::int64_t id = next.Int(0);
    const std::int64_t from = next.Int(1);
    const bool gone = next.IsNull(2);
    const std::int64_t rowid = gone ? 0 : next.Int(2);
    const std::string type = next.Text(3);
    next = SqliteStatement();
    const SearchIndexForm& form = FormOf(m_which);
    const auto stayCandidate = [&] {
        work.Add(1, 0);
        return ForgetLongParts(m_db, form, id, id) || Failed();
    };
    SqliteStatement done = m_db.Prepare(platform::Format("UPDATE %s SET NextByte = ?2 WHERE Id = ?1", kParted));
    done.Bind(1, id);
    if (gone)
        return stayCandidate(); // its note is caught up later
    if (from == 0) {
        // Only the topic is cut: a number longer than the index keeps, or with
        // a zero byte, leaves the caller a candidate of every search.
        static constexpr std::array<const char*, 1> kNumber = {"Telefon"};
        KeptTexts number(m_db, "QX4_Anrufer", "AnruferID", kNumber, kIndexedChars);
        std::vector<std::string> kept;
        bool cut = false;
        if (number.Find(id) != KeptTexts::Row::Read || !number.ReadParts(kept, cut))
            return Failed();
        if (cut)
            return stayCandidate();
    }
    if (type != "text" && type != "blob") {
        work.Add(1, 0);
        return done.Bind(2, -1).Run() || Failed();
    }
    // One handle for the step's parts: it finds a part's pages from the ones
    // before, where a new handle would walk the topic's pages from its start.
    Blob blob;
    if (!blob.Open(m_db, rowid))
        return Failed();
    const std::int64_t size = blob.Bytes();
    SqliteStatement insert = m_db.Prepare(platform::Format("INSERT INTO %s (Part) VALUES (?)", kParts));
    SqliteStatement owner = m_db.Prepare(
        platform::Format("INSERT INTO %s (Part, Id, Start, Bytes, Hash) VALUES (?, ?, ?, ?, ?)", kPartsOf));
    std::int64_t at = from;
    bool last = false;
    std::string part;
    while (!last) {
        // One byte beyond the part tells whether its end cuts a character.
        const std::int64_t read = std::max<std::int64_t>(0, std::min(kLongPartBytes + 1, size - at));
        if (!work.Left() || !work.Takes(1, kPartCost * read))
            break;
        part.assign(static_cast<std::size_t>(read), '\0');
        if (!blob.Read(part, at))
            return Failed();
        const LongPartCut cut = CutLongPart(part);
        last = cut.last;
        part.resize(cut.end);
        // A zero byte ends the text for the engine's text functions, not for
        // a search that reads the row.
        if (part.find('\0') != std::string::npos)
            return stayCandidate();
        insert.Reset();
        owner.Reset();
        if (!insert.Bind(1, std::string_view(part)).Run() || !RecordPart(owner, m_db.LastInsertId(), id, at, part))
            return Failed();
        work.Add(1, kPartCost * static_cast<std::int64_t>(cut.end));
        at += last ? 0 : static_cast<std::int64_t>(cut.next);
    }
    return done.Bind(2, last ? -1 : at).Run() || Failed();
}

} // namespace caller_db_search_index
