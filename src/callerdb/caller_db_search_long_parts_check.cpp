#include "callerdb/caller_db_search_long_parts_check.h"

#include "callerdb/caller_db_search_functions.h"
#include "callerdb/caller_db_search_hash.h"
#include "callerdb/caller_db_search_long_parts.h"
#include "platform/format.h"

#include <array>
#include <limits>
#include <string>

namespace caller_db_search_index {

namespace {

constexpr std::array<const char*, 1> kTopic = {"Thema"};

// The full-text table of the parts (kParts names a pass here).
constexpr const char* kPartsTable = caller_db_search_index::kParts;

// Words of a part looked up in the full-text table each round of the check.
constexpr std::uint64_t kProbesOfAPart = 8;

} // namespace

LongPartsCheck::LongPartsCheck(SqliteConnection& db, const SearchIndexForm& form, int pass, std::int64_t round)
    : m_pass(pass), m_round(round), m_topics(db, "QX4_Anrufer", "AnruferID", kTopic, kIndexedChars)
{
    if (pass == kCallers) {
        m_end = db.Prepare("SELECT AnruferID FROM QX4_Anrufer WHERE AnruferID >= ?1 ORDER BY AnruferID LIMIT 1 OFFSET "
                           "?2");
        // A long text is read whole only when it is not listed: a sound list
        // costs the check no long topic.
        m_unlisted = db.Prepare(platform::Format(
            "SELECT AnruferID FROM QX4_Anrufer WHERE AnruferID BETWEEN ?1 AND ?2 AND AnruferID NOT IN (SELECT Id FROM "
            "%s WHERE Kind = 0 AND Id BETWEEN ?1 AND ?2) AND (%s) LIMIT 1",
            form.longTexts, IsLong(TableOf(form, 0))));
        m_cut = db.Prepare(platform::Format("SELECT p.Id, %s FROM %s p JOIN QX4_Anrufer a ON a.AnruferID = p.Id WHERE "
                                            "p.NextByte < 0 AND p.Id BETWEEN ?1 AND ?2",
                                            IsLongText("a.Telefon"), kParted));
        m_partsOf = db.Prepare(platform::Format("SELECT Start, Bytes FROM %s WHERE Id = ?1 ORDER BY Part", kPartsOf));
    } else {
        m_end = db.Prepare(
            platform::Format("SELECT Part FROM %s WHERE Part >= ?1 ORDER BY Part LIMIT 1 OFFSET ?2", kPartsOf));
        // Each part with the full-text table's own copy of it, which the
        // searches read (TopicWordsOnParts).
        m_cut = db.Prepare(platform::Format(
            "SELECT o.Id, o.Start, o.Bytes, o.Hash, o.Part, c.id IS NULL, c.c0 FROM %s o JOIN %s p ON p.Id = o.Id LEFT "
            "JOIN %s_content c ON c.id = o.Part WHERE o.Part BETWEEN ?1 AND ?2 AND p.NextByte < 0 ORDER BY o.Part",
            kPartsOf, kParted, kPartsTable));
        m_probe =
            db.Prepare(platform::Format("SELECT 1 FROM %s WHERE %s MATCH ?1 AND rowid = ?2", kPartsTable, kPartsTable));
    }
}

std::optional<bool> LongPartsCheck::PieceAgrees(std::int64_t from, std::int64_t rows, std::int64_t& last)
{
    m_end.Reset();
    last = std::numeric_limits<std::int64_t>::max();
    if (m_end.Bind(1, from).Bind(2, rows - 1).Step())
        last = m_end.Int(0);
    else if (m_end.Failed())
        return std::nullopt;
    return m_pass == kCallers ? CallersAgree(from, last) : PartsAgree(from, last);
}

bool LongPartsCheck::Disagrees(std::int64_t id)
{
    m_changed = id;
    return false;
}

std::optional<bool> LongPartsCheck::CallersAgree(std::int64_t from, std::int64_t last)
{
    m_unlisted.Reset();
    if (m_unlisted.Bind(1, from).Bind(2, last).Step())
        return Disagrees(m_unlisted.Int(0));
    if (m_unlisted.Failed())
        return std::nullopt;
    m_cut.Reset();
    m_cut.Bind(1, from).Bind(2, last);
    while (m_cut.Step()) {
        const std::int64_t id = m_cut.Int(0);
        if (m_cut.Int(1) != 0)
            return Disagrees(id); // its number is long now: the parts cannot decide it
        const std::optional<PartsReach> reach = ReachOfParts(id);
        if (!reach)
            return std::nullopt;
        if (reach->gap)
            return Disagrees(id);
        const KeptTexts::Row row = m_topics.Find(id);
        if (row == KeptTexts::Row::Failed)
            return std::nullopt;
        if (row != KeptTexts::Row::Read)
            continue;
        // A caller's parts reach its topic's end; one that has none had no text.
        const std::optional<std::int64_t> stored = m_topics.StoredBytes(0);
        if (stored.has_value() != reach->reached.has_value() || (stored && *stored != *reach->reached))
            return Disagrees(id);
    }
    if (m_cut.Failed())
        return std::nullopt;
    return true;
}

std::optional<LongPartsCheck::PartsReach> LongPartsCheck::ReachOfParts(std::int64_t id)
{
    // The parts as the cut makes them: the first at the topic's start, each
    // next one further on and back from the end of the one before by the
    // overlap at least (a match of any word lies whole in one of them), and
    // reaching beyond it. A part missing from the list leaves a gap.
    PartsReach reach;
    std::int64_t start = 0;
    m_partsOf.Reset();
    m_partsOf.Bind(1, id);
    while (m_partsOf.Step()) {
        const std::int64_t at = m_partsOf.Int(0);
        const std::int64_t end = at + m_partsOf.Int(1);
        const bool follows =
            reach.reached ? at > start && at + kLongPartOverlap <= *reach.reached && end > *reach.reached : at == 0;
        reach.gap = reach.gap || !follows;
        start = at;
        reach.reached = end;
    }
    if (m_partsOf.Failed())
        return std::nullopt;
    return reach;
}

std::optional<bool> LongPartsCheck::PartsAgree(std::int64_t from, std::int64_t last)
{
    m_cut.Reset();
    m_cut.Bind(1, from).Bind(2, last);
    std::string bytes;
    while (m_cut.Step()) {
        const std::int64_t id = m_cut.Int(0);
        const KeptTexts::Row row = m_topics.Find(id);
        if (row == KeptTexts::Row::Failed)
            return std::nullopt;
        if (row == KeptTexts::Row::Missing)
            continue; // the caller went: its parts only add a candidate that is not there
        const std::int64_t size = m_cut.Int(2);
        if (size < 0 || size > kLongPartBytes + 1)
            return Disagrees(id);
        bytes.assign(static_cast<std::size_t>(size), '\0');
        const std::int64_t hash = m_cut.Int(3);
        if (!m_topics.ReadAt(0, m_cut.Int(1), bytes) || HashOf(bytes) != hash)
            return Disagrees(id);
        // The full-text table holds the part as it was cut: a search finds
        // it by the words in it.
        const std::int64_t part = m_cut.Int(4);
        if (m_cut.Int(5) != 0 || HashOf(m_cut.Text(6)) != hash)
            return Disagrees(id);
        const std::optional<bool> found = ProbesFound(part, bytes);
        if (!found)
            return std::nullopt;
        if (!*found) {
            m_makeAnew = true;
            return Disagrees(id);
        }
    }
    if (m_cut.Failed())
        return std::nullopt;
    return true;
}

std::optional<bool> LongPartsCheck::ProbesFound(std::int64_t part, std::string_view bytes)
{
    // Blocks of the full-text table that were zeroed read as an index without
    // some of its words, with no error: a few words of each part, others each
    // round, are looked up in it. Zeroed blocks hide the words of every part
    // they held, not of one caller's: the set is made anew.
    for (std::uint64_t probe = 0; probe < kProbesOfAPart; ++probe) {
        const std::uint64_t start = ByteHash::Mixed(static_cast<std::uint64_t>(m_round) * 0x9E3779B97F4A7C15ULL +
                                                    static_cast<std::uint64_t>(part) * kProbesOfAPart + probe);
        const std::optional<std::string> phrase = ProbePhrase(bytes, start);
        if (!phrase)
            return true; // nothing a probe can look up
        m_probe.Reset();
        if (!m_probe.Bind(1, *phrase).Bind(2, part).Step())
            return m_probe.Failed() ? std::nullopt : std::optional<bool>(false);
    }
    return true;
}

bool NoteCallerAgain(SqliteConnection& db, std::int64_t id)
{
    for (const SearchIndex set :
         {SearchIndex::NumbersAndTopics, SearchIndex::NamesAndLetters, SearchIndex::TopicParts}) {
        const char* changes = FormOf(set).changes;
        SqliteStatement note = db.Prepare(platform::Format(
            "INSERT INTO %s (Kind, Id) SELECT 0, ?1 WHERE NOT EXISTS (SELECT 1 FROM %s WHERE Kind = 0 AND Id = ?1)",
            changes, changes));
        if (!note.Bind(1, id).Run())
            return false;
    }
    return true;
}

} // namespace caller_db_search_index
