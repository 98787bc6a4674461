#include "callerdb/caller_db_search_long_parts_check.h"

#include "callerdb/caller_db_search_hash.h"
#include "callerdb/caller_db_search_long_parts.h"
#include "platform/format.h"

#include <array>
#include <limits>
#include <string>

namespace caller_db_search_index {

namespace {

constexpr std::array<const char*, 1> kTopic = {"Thema"};

} // namespace

LongPartsCheck::LongPartsCheck(SqliteConnection& db, const SearchIndexForm& form, int pass)
    : m_pass(pass), m_topics(db, "QX4_Anrufer", "AnruferID", kTopic, kIndexedChars)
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
        m_cut = db.Prepare(platform::Format(
            "SELECT p.Id, (SELECT max(o.Start + o.Bytes) FROM %s o WHERE o.Id = p.Id), %s FROM %s p JOIN QX4_Anrufer "
            "a ON a.AnruferID = p.Id WHERE p.NextByte < 0 AND p.Id BETWEEN ?1 AND ?2",
            kPartsOf, IsLongText("a.Telefon"), kParted));
    } else {
        m_end = db.Prepare(
            platform::Format("SELECT Part FROM %s WHERE Part >= ?1 ORDER BY Part LIMIT 1 OFFSET ?2", kPartsOf));
        m_cut = db.Prepare(platform::Format("SELECT o.Id, o.Start, o.Bytes, o.Hash FROM %s o JOIN %s p ON p.Id = o.Id "
                                            "WHERE o.Part BETWEEN ?1 AND ?2 AND p.NextByte < 0 ORDER BY o.Part",
                                            kPartsOf, kParted));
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
        // A caller's parts reach its topic's end; one that has none had no text.
        const bool hasParts = !m_cut.IsNull(1);
        const std::int64_t reached = hasParts ? m_cut.Int(1) : 0;
        const std::int64_t id = m_cut.Int(0);
        if (m_cut.Int(2) != 0)
            return Disagrees(id); // its number is long now: the parts cannot decide it
        const KeptTexts::Row row = m_topics.Find(id);
        if (row == KeptTexts::Row::Failed)
            return std::nullopt;
        if (row != KeptTexts::Row::Read)
            continue;
        const std::optional<std::int64_t> stored = m_topics.StoredBytes(0);
        if (stored.has_value() != hasParts || (hasParts && *stored != reached))
            return Disagrees(id);
    }
    if (m_cut.Failed())
        return std::nullopt;
    return true;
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
        if (!m_topics.ReadAt(0, m_cut.Int(1), bytes) || HashOf(bytes) != m_cut.Int(3))
            return Disagrees(id);
    }
    if (m_cut.Failed())
        return std::nullopt;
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
