#pragma once
// Keeps the phone-book search's full-text tables (caller_db_search_index.h)
// in step with the caller and number tables of a file that other programs
// write too: another station, an import script, an engine without full-text
// search. Nothing those writers run touches a full-text table: plain triggers
// only note the ids of the callers and numbers that changed
// (QX4_SearchChanges), and this program brings the index up to date from the
// tables in small steps, between requests. The tables stay the truth: an
// index that is missing, of an earlier form, unreadable or no longer in
// agreement with the tables (by count and checksum of each piece's rows, not
// finding a row by what it holds, or parts of a long topic that no longer
// hold it) is made anew and filled in steps, and until it is filled the
// search reads rows. When another program changes the file's objects (drops
// the triggers for a bulk load and puts them back, makes and drops a table of
// its own, or, at a station of an earlier version, drops the tables this one
// discarded), each set's objects are compared with its form and its contents
// checked at once: only a set whose objects changed or that the check finds
// wrong is made anew.
//
// Objects of the numbers and topics: QX4_SearchCallers (Telefon, Thema; the
// topic with a line feed after it) and
// QX4_SearchNumbers (PhoneNumber), trigram full-text tables with their own
// copy of the texts, row id = AnruferID / ID; QX4_SearchChanges (Kind 0
// caller, 1 number; Id); QX4_SearchBuild (one row per kind still being
// filled: the next id to fill; NULL: from the first); QX4_SearchLongTexts
// (Kind, Id: the rows with a text longer than the index keeps); six triggers
// QX4_SearchChanges_* on QX4_Anrufer and QX4_PhoneNumbers. Objects of the
// names, kept the same way with their own notes: QX4_SearchNames (Name,
// Vorname; trigrams), QX4_SearchWordChanges, QX4_SearchWordBuild,
// QX4_SearchWordLongTexts and six triggers QX4_SearchWordChanges_*. Objects
// of the parts of long topics (caller_db_search_long_parts.h), kept the same
// way: QX4_SearchPartChanges, QX4_SearchPartBuild, QX4_SearchPartLongTexts,
// six triggers QX4_SearchPartChanges_*, and the parts' own tables. No table
// keeps a column's size (columnsize=0). Shared by all three:
// QX4_SearchSchemaSeen (SearchSet 0 numbers and topics, 1 names, 2 parts of
// long topics; SchemaVersion: the file's schema version the set last
// accounted for; every change this program makes to the objects, at any
// station, moves it on with the file's, and so does another program's change
// once the set has started its check of it).
//
// Making a set anew never drops a filled table in one go (that frees every
// page of it while the write lock is held): the old tables are renamed
// QX4_SearchDiscarded<n> and emptied step by step once the new ones are
// filled.
#include "callerdb/search_words.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

class SqliteConnection;

namespace caller_db_search_index {

class KeptTexts;

// Rows one step fills or brings up to date at most.
inline constexpr int kStepRows = 2000;

// Characters of a text the index keeps: far beyond what the caller editor
// lets anyone type (512), so that only texts other programs stored are long.
// A row with a longer text (another program may store megabytes in a topic) is
// indexed by its first ones and listed among the long rows, which every search
// through the index takes as candidates: what it finds stays what reading every
// row finds. The step's byte budget, not this bound, keeps a step short.
inline constexpr int kIndexedChars = 32000;

// Change notes a set keeps at most. A bulk edit of more rows marks the set to
// be filled anew instead (the search reads rows meanwhile): a note costs a
// writer about as much as the row it notes, and brought up to date one by one
// many notes take longer than a fresh fill.
inline constexpr int kMaxNotes = 10000;

// What one step does at most. It ends at whichever bound comes first, after
// one row at least: bytes of row texts read (a single row of megabytes makes
// a step of its own), rows, and time. A step holds the file's write lock for
// about its time and its commit, which writes what the full-text tables
// gathered (a third to half as long again), so look-ups are answered and other
// stations' writes (which wait up to 2 s) get through between steps, whatever
// the rows hold.
struct StepBudget {
    int rows = kStepRows;
    std::int64_t bytes = 2 << 20;
    std::chrono::milliseconds time{100};
    std::function<std::chrono::steady_clock::time_point()> clock = [] {
        return std::chrono::steady_clock::now();
    };
};

// The budget a station's worker gives each step: it leaves the file alone for
// a while after each one, so a step of short rows goes on until its time is
// up, as one of long rows does, rather than ending after a few milliseconds'
// worth of rows.
inline StepBudget StationStepBudget()
{
    StepBudget budget;
    budget.rows = 5 * kStepRows;
    return budget;
}

// Rows of a table the check of a set's contents compares with its full-text
// tables in one piece at least. A step of the check takes pieces for half its
// time, so a step whose time is up checks one piece of this many rows.
inline constexpr int kFewestCheckedRows = 64;

// How often a set that has nothing to do compares its contents with the
// tables (a set that hand edits bypassed, its notes emptied, say, is made
// anew).
inline constexpr std::chrono::minutes kCountCheckInterval{10};

// The two sets of full-text tables, each kept on its own.
// TopicParts: the parts of long topics, with notes of its own, so that a
// version that does not know them takes no change note from them.
enum class SearchIndex { NumbersAndTopics, NamesAndLetters, TopicParts };

class SearchIndexUpkeep {
public:
    SearchIndexUpkeep(SqliteConnection& db, SearchIndex which) : m_db(db), m_which(which) {}

    void SetBudget(StepBudget budget) { m_budget = std::move(budget); }
    // At the open of a writable file with the current tables: makes the
    // objects when the file lacks them or holds those of an earlier form,
    // empty and marked to be filled. False when they cannot be made: the
    // search then reads rows.
    bool Prepare();
    // One step of upkeep: makes the objects anew when they are broken,
    // changed or out of agreement with the tables, fills the next ids, brings
    // noted changes up to date, empties discarded tables. True while more work
    // remains. stop is asked between pieces of work and while a statement
    // runs: true ends the step at once.
    bool Step(const std::function<bool()>& stop = {});
    // A search could not read the index: it is made anew at the next step.
    void Rebuild() { m_remake = true; }
    // The set is to be made anew (found out of agreement with the tables,
    // unreadable or of another form): no search may use it meanwhile.
    bool MustBeMadeAnew() const { return m_remake; }
    // The last step met damage in the caller or number table itself, not in
    // the index: the file is damaged (DamageReport() says how).
    bool FoundDamagedTables() const { return !m_damageReport.empty(); }
    const std::string& DamageReport() const { return m_damageReport; }

private:
    class Work;
    bool HasCurrentForm();
    bool Remake();
    // Remakes the set unless a failed remake's pause lasts; false on failure.
    bool RemakeUnlessPausing(bool& pausing);
    bool IsFilledFromTheFirst();
    // Compares the next pieces of ids (count, checksum, probes of the index)
    // with the tables when the set has no work and a check is due or running,
    // for as long as the step's time allows; nullopt when there is work, else
    // whether a step should follow. A mismatch has the set made anew.
    std::optional<bool> CheckCountsUnlessWork();
    // The next pieces agree; moves on to the piece after them.
    bool NextPiecesAgree();
    bool StepInTransaction(Work& work, bool& remains);
    bool FillNext(Work& work, int kind, std::int64_t nextId);
    bool CatchUp(Work& work);
    // Indexes the row of a kind that texts found from the parts it reads, and
    // lists it among the long rows when a text was cut.
    bool IndexParts(int kind, KeptTexts& texts, std::int64_t id);
    // Indexes the next part of a long topic (caller_db_search_long_parts.h).
    bool IndexLongPart(Work& work);
    bool Discard(Work& work);
    // Something to fill, bring up to date or empty (true also when that cannot be read).
    bool HasWork();
    // After an engine's report of damage: whether the caller tables are sound.
    bool CallerTablesSound();
    std::int64_t SchemaVersion();
    // No program but this one changed the file's objects since the set last
    // accounted for them (kSchemaSeen).
    bool SchemaChangesAccountedFor();
    // In a write transaction that began at schema version before, after its
    // own changes of the file's objects: they are this program's.
    // accountedForAll: the set was made anew, or has taken in another
    // program's change, and so accounts for the file's objects as they are.
    bool AccountForSchemaChanges(std::int64_t before, bool accountedForAll);
    // Another program changed the file's objects, and the set's own are as
    // this form makes them: the content check starts at once, or once more
    // right after the pass under way.
    void LookAtAnotherProgramsChange();
    // Notes in the file that the set has taken that change in.
    void AccountForAnotherProgramsChange();
    // Keeps the engine's code of the failing statement (what follows may reset it).
    bool Failed();
    // A step failed: decides whose damage it met, if any. False.
    bool Failing();

    SqliteConnection& m_db;
    SearchIndex m_which;
    StepBudget m_budget;
    std::int64_t m_schemaVersion = -1;
    bool m_remake = false;
    bool m_unavailable = false; // the engine has no full-text search
    bool m_countCheckDue = false;
    bool m_accountPending = false; // another program's change is yet to be noted in kSchemaSeen
    // A caller the check of the parts of long topics found changed unnoted:
    // to be noted (m_noteAgain), or noted already, its piece yet to agree.
    std::optional<std::int64_t> m_notedAgain;
    bool m_noteAgain = false;
    int m_countedTable = -1; // the kind whose counts are being compared; -1: none
    std::int64_t m_countFrom = 0;
    std::int64_t m_pieceRows = kFewestCheckedRows; // of the next piece: follows the pace of the last
    std::int64_t m_checkPass = 0;                  // each pass probes the index at other places
    bool m_discarding = false;
    bool m_discardFailed = false; // a discarded table is damaged: left as it is
    std::chrono::steady_clock::time_point m_lastCountCheck;
    // A remake that failed on damage is tried again after a pause that grows
    // with each failure: a step meets the damage once a pause, not each time.
    std::chrono::milliseconds m_remakePause{0};
    std::chrono::steady_clock::time_point m_remakeAt;
    std::set<std::string> m_unreadableParts; // of full-text tables that cannot be opened
    int m_failureCode = 0;
    std::string m_damageReport;
};

// The set of tables can narrow a search: they are there and filled, and the
// changes not yet brought up to date are few (they are in its change notes).
bool IsReady(SqliteConnection& db, SearchIndex which);

// The candidate ids of a search through the index, plus the callers whose
// rows or numbers changed since the index last caught up and those whose
// texts are longer than the index keeps, so that a search finds the same
// callers as reading every row. longTexts false: the search reads none of
// the set's tables, so its long texts need not be among the candidates.
// partsQuery: the trigram query of a topic word the parts of long topics can
// decide (caller_db_search_long_parts.h); empty: every long row is a candidate.
// callerLongTexts false: only the long numbers are among them.
std::string WithNotedChanges(const std::string& candidatesSql, SearchIndex which, bool longTexts = true,
                             const std::string& partsQuery = {}, bool callerLongTexts = true);

// The topic words' condition on the caller row "a" (SearchClauses::topics
// and its parameters) for a search through the parts: a caller whose parts
// are all in, with no change noted since, is tested on those of its parts
// that may hold a word the parts can decide, one by one in the topic's order
// until one does; its topic is read only for the words they cannot decide.
SearchClauses TopicWordsOnParts(const SearchClauses& clauses);

} // namespace caller_db_search_index
