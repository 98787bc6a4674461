#pragma once
// The content check of the parts of long topics (caller_db_search_long_parts.h),
// piece by piece as the check of the other sets goes: another program that
// rewrote a long topic without its change note (its triggers dropped and put
// back, say) leaves parts that no longer hold the topic, and a search the
// parts decide would miss the caller; so do rows of the parts' own tables
// deleted or changed by hand, and blocks of their full-text table zeroed.
// Two passes over the file:
//   the callers: a caller with a long topic or number is on the set's list of
//   long rows, and a caller whose parts are all in still has a number the
//   index keeps whole, and parts listed from its topic's start to its end
//   without a gap (of as many bytes as the topic holds);
//   the parts: each part's bytes, where it lies in its topic, hash as they
//   did when it was cut, the full-text table (which the searches read) holds
//   the same bytes for it, and finds it by a few of its words.
// A caller found otherwise is one whose change went unnoted, or whose parts
// were changed by hand: it is noted again for every set and cut anew, not a
// reason to make a set anew. A part the full-text table does not find by
// what it holds is: zeroed blocks hide the words of many callers.
#include "callerdb/caller_db_search_kept_texts.h"
#include "callerdb/caller_db_search_upkeep_parts.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace caller_db_search_index {

class LongPartsCheck {
public:
    // The passes, in their order.
    enum Pass { kCallers = 0, kParts = 1, kPasses = 2 };
    // round: the check's round, which picks the words each part is probed by.
    LongPartsCheck(SqliteConnection& db, const SearchIndexForm& form, int pass, std::int64_t round);
    // Whether the piece of rows callers or parts from from on agrees (nullopt:
    // the engine failed); last: the key of its last one, the largest key when
    // no more follow.
    std::optional<bool> PieceAgrees(std::int64_t from, std::int64_t rows, std::int64_t& last);
    // The caller of the piece that did not agree.
    std::int64_t Changed() const { return m_changed; }
    // The full-text table did not find a part by its words: the set is to be
    // made anew, not the caller noted again.
    bool MustBeMadeAnew() const { return m_makeAnew; }

private:
    // How far a caller's listed parts reach (none: it has none), and whether
    // they leave a gap.
    struct PartsReach {
        std::optional<std::int64_t> reached;
        bool gap = false;
    };
    std::optional<bool> CallersAgree(std::int64_t from, std::int64_t last);
    std::optional<PartsReach> ReachOfParts(std::int64_t id);
    std::optional<bool> PartsAgree(std::int64_t from, std::int64_t last);
    // Whether the full-text table finds the part by a few words of its bytes
    // (nullopt: the engine failed).
    std::optional<bool> ProbesFound(std::int64_t part, std::string_view bytes);

    // The caller that did not agree; false.
    bool Disagrees(std::int64_t id);

    int m_pass;
    std::int64_t m_round;
    std::int64_t m_changed = 0;
    bool m_makeAnew = false;
    KeptTexts m_topics;
    SqliteStatement m_end;
    SqliteStatement m_unlisted;
    SqliteStatement m_cut;
    SqliteStatement m_partsOf;
    SqliteStatement m_probe;
};

// Notes the caller as changed for every set, as its triggers would have: each
// set brings its rows of it up to date. In a write transaction.
bool NoteCallerAgain(SqliteConnection& db, std::int64_t id);

} // namespace caller_db_search_index
