#pragma once
// The content check of the parts of long topics (caller_db_search_long_parts.h),
// piece by piece as the check of the other sets goes: another program that
// rewrote a long topic without its change note (its triggers dropped and put
// back, say) leaves parts that no longer hold the topic, and a search the
// parts decide would miss the caller. Two passes over the file:
//   the callers: a caller with a long topic or number is on the set's list of
//   long rows, and a caller whose parts are all in still has a number the
//   index keeps whole and a topic of as many bytes as its parts reach;
//   the parts: each part's bytes, where it lies in its topic, hash as they
//   did when it was cut.
// A caller found otherwise is one whose change went unnoted: it is noted
// again for every set, not a reason to make a set anew.
#include "callerdb/caller_db_search_kept_texts.h"
#include "callerdb/caller_db_search_upkeep_parts.h"

#include <cstdint>
#include <optional>

namespace caller_db_search_index {

class LongPartsCheck {
public:
    // The passes, in their order.
    enum Pass { kCallers = 0, kParts = 1, kPasses = 2 };
    LongPartsCheck(SqliteConnection& db, const SearchIndexForm& form, int pass);
    // Whether the piece of rows callers or parts from from on agrees (nullopt:
    // the engine failed); last: the key of its last one, the largest key when
    // no more follow.
    std::optional<bool> PieceAgrees(std::int64_t from, std::int64_t rows, std::int64_t& last);
    // The caller of the piece that did not agree.
    std::int64_t Changed() const { return m_changed; }

private:
    std::optional<bool> CallersAgree(std::int64_t from, std::int64_t last);
    std::optional<bool> PartsAgree(std::int64_t from, std::int64_t last);

    // The caller that did not agree; false.
    bool Disagrees(std::int64_t id);

    int m_pass;
    std::int64_t m_changed = 0;
    KeptTexts m_topics;
    SqliteStatement m_end;
    SqliteStatement m_unlisted;
    SqliteStatement m_cut;
};

// Notes the caller as changed for every set, as its triggers would have: each
// set brings its rows of it up to date. In a write transaction.
bool NoteCallerAgain(SqliteConnection& db, std::int64_t id);

} // namespace caller_db_search_index
