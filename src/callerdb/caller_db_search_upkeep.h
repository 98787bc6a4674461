#pragma once
// Keeps the phone-book search's full-text tables (caller_db_search_index.h)
// in step with the caller and number tables of a file that other programs
// write too: another station, an import script, an engine without full-text
// search. Nothing those writers run touches a full-text table: plain triggers
// only note the ids of the callers and numbers that changed
// (QX4_SearchChanges), and this program brings the index up to date from the
// tables in small steps, between requests. The tables stay the truth: an
// index that is missing, of an earlier form or unreadable is made anew and
// filled in steps, and until it is filled the search reads rows.
//
// Objects of the numbers and topics: QX4_SearchCallers (Telefon, Thema; the
// topic with a line feed after it) and QX4_SearchNumbers (PhoneNumber),
// trigram full-text tables with their own copy of the texts, row id =
// AnruferID / ID; QX4_SearchChanges (Kind 0 caller, 1 number; Id);
// QX4_SearchBuild (one row per kind still being filled: the next id to fill);
// six triggers QX4_SearchChanges_* on QX4_Anrufer and QX4_PhoneNumbers.
// Objects of the names, kept the same way with their own notes:
// QX4_SearchNames (Name, Vorname; trigrams), QX4_SearchWordChanges,
// QX4_SearchWordBuild and three triggers QX4_SearchWordChanges_Caller*.
#include <cstdint>
#include <string>

class SqliteConnection;

namespace caller_db_search_index {

// Rows one step fills or brings up to date at most: a step holds the file's
// write lock for a few tens of milliseconds, so look-ups are answered and
// other stations' writes (which wait up to 2 s) get through between steps.
inline constexpr int kStepRows = 2000;

// The two sets of full-text tables, each kept on its own.
enum class SearchIndex { NumbersAndTopics, NamesAndLetters };

class SearchIndexUpkeep {
public:
    SearchIndexUpkeep(SqliteConnection& db, SearchIndex which) : m_db(db), m_which(which) {}

    // At the open of a writable file with the current tables: makes the
    // objects when the file lacks them or holds those of an earlier form
    // (full-text triggers on the caller tables), empty and marked to be
    // filled. False when they cannot be made: the search then reads rows.
    bool Prepare();
    // One step of upkeep: makes the objects anew when they are broken or
    // changed, fills the next ids, brings noted changes up to date. True while
    // more work remains.
    bool Step();
    // A search could not read the index: it is made anew at the next step.
    void Rebuild() { m_remake = true; }

private:
    bool HasCurrentForm();
    bool Remake();
    // One transaction's work; false when the engine refused it.
    bool FillNext(int kind, std::int64_t nextId, int& rows);
    bool CatchUp(int& rows);
    bool StepInTransaction(bool& remains);
    // Something to fill or to bring up to date (true also when that cannot be read).
    bool HasWork();
    std::int64_t SchemaVersion();
    // Keeps the engine's code of the failing statement (what follows may reset it).
    bool Failed();

    SqliteConnection& m_db;
    SearchIndex m_which;
    std::int64_t m_schemaVersion = -1;
    bool m_remake = false;
    bool m_unavailable = false; // the engine has no full-text search
    int m_failureCode = 0;
};

// The set of tables can narrow a search: they are there and filled (changes
// not yet brought up to date are in its change notes).
bool IsReady(SqliteConnection& db, SearchIndex which);

// The candidate ids of a search through the index, plus the callers whose
// rows or numbers changed since the index last caught up, so that a search
// finds the same callers as reading every row even before the next step.
std::string WithNotedChanges(const std::string& candidatesSql, SearchIndex which);

} // namespace caller_db_search_index
