// deps: qx4_callerdb
// The caller database's storage on a file of 1,000,000 callers with 3,000,000
// numbers: the look-up of a ringing line's number (median of a batch; bound
// 1 ms), a phone-book search of a surname, a "*" search and two wildcard
// searches that realistic names and topics (among them 1,000 of 20,000
// characters) do not narrow down, each listing the capped rows (bound 50 ms
// each), one upkeep step of the search index that meets a topic of 50 MB
// (bound 200 ms), searches beside such a topic, also of prose on the caller who
// sorts first among the 1,000,000 and of that caller by its own name (bound
// 50 ms), the searches an operator types ("0171", "030", "M", "Sch", a topic
// word, a surname; bound 50 ms each) and those few callers match ("Q", "Ö",
// "Ü?", "030 123", "Zoe" ...; bound 50 ms each, and the callers reading every
// row lists; the same words and a few more also on the station's sample, with
// every 10,000th topic 100,000 characters long, and on that sample with every
// tenth topic starting "Über ", each under 50 ms of processor time), the
// writes of
// another station while the index is made anew, the longest step of the check
// of the index against the tables (bound 100 ms), and call-history rows written per
// second (each one its own transaction, synced to disk). SQLite's own point
// query of the same rows, on its own connection, is measured beside them.
// QX4_BENCH_CALLERDB_CACHE=<folder> keeps each file of 1,000,000 callers there
// once made, and later runs copy it.
//
// Beside them the same look-up (bound 5 ms), the searches an operator types
// (bound 100 ms each, the median of a batch) and history writes on an SQL
// server through the server back end's store, on 1,000,000 callers of the
// same names, numbers and topics: the server QX4_BENCH_SERVER names (an ODBC
// connection string with database and user, of a PostgreSQL server), else a
// PostgreSQL server the bench starts in /tmp and stops at exit. The callers
// are added without the search indexes, which the store's next connection
// makes (its time is the counter index_setup_s).
#include "callerdb/caller_db_search_upkeep.h"
#include "callerdb/caller_db_store.h"
#include "callerdb/sqlite_caller_database.h"
#include "callerdb/sqlite_connection.h"
#include "callerdb/sqlwrap/caller_server_store.h"
#include "sample_callers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace sample_callers;

constexpr int kCallers = 1000000;

// Every surname is shared by this many callers.
constexpr int kCallersPerSurname = kCallers / static_cast<int>(std::size(kSurnames));

double SecondsSince(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The file made once in the folder QX4_BENCH_CALLERDB_CACHE names, when it
// names one: later runs copy it instead of making it anew (minutes).
std::filesystem::path CachedFile(const std::string& sample)
{
    const char* folder = std::getenv("QX4_BENCH_CALLERDB_CACHE");
    if (folder == nullptr || *folder == '\0')
        return {};
    return std::filesystem::path(folder) / (sample + "-" + std::to_string(kCallers) + ".db");
}

// The database, made once per run in a scratch folder and removed at exit
// (or copied from the cache, CachedFile()): the sample callers, changed by
// the statements of changes (none: as LoadSampleCallers makes them).
class BenchDatabase {
public:
    explicit BenchDatabase(const std::string& sample = "callers", const std::vector<std::string>& changes = {})
    {
        char pattern[] = "/tmp/qx4-bench-callerdb-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        m_folder = pattern;
        m_file = m_folder / "caller.db";
        const std::filesystem::path cached = CachedFile(sample);
        std::error_code error;
        if (!cached.empty() && std::filesystem::exists(cached, error)) {
            const auto copying = std::chrono::steady_clock::now();
            if (!std::filesystem::copy_file(cached, m_file, error))
                return;
            // The copy's index is caught up; an open of a newer version may
            // add what it lacks.
            if (m_store.Open(m_file, false) != CallerDbOpenStatus::Opened)
                return;
            while (m_store.MaintainSearchIndex()) {}
            m_seconds = SecondsSince(copying);
            std::fprintf(stderr, "caller database of %d callers copied from %s and caught up in %.1f s\n", kCallers,
                         cached.c_str(), m_seconds);
            return;
        }
        {
            CallerDbStore create;
            if (create.Open(m_file, false) != CallerDbOpenStatus::Opened)
                return;
        }
        const auto started = std::chrono::steady_clock::now();
        SqliteConnection sql;
        // Loaded as an import does; opening the store again makes the search
        // index anew and fills it.
        if (!sql.Open(m_file.string(), false) || !LoadSampleCallers(sql, kCallers))
            return;
        for (const std::string& change : changes) {
            if (!sql.Execute(change))
                return;
        }
        sql.Close();
        // The load wrote without syncing: on disk now, as a file in use is, so
        // that the first sync of an upkeep step does not write it all.
        if (const int file = open(m_file.c_str(), O_RDONLY); file >= 0) {
            fsync(file);
            close(file);
        }
        const auto opening = std::chrono::steady_clock::now();
        if (m_store.Open(m_file, false) != CallerDbOpenStatus::Opened)
            return;
        // The database's worker fills the search index in steps between requests.
        const auto filling = std::chrono::steady_clock::now();
        double longestStep = 0;
        int steps = 0;
        int longestAt = 0;
        for (bool more = true; more; ++steps) {
            const auto step = std::chrono::steady_clock::now();
            more = m_store.MaintainSearchIndex();
            if (SecondsSince(step) > longestStep) {
                longestStep = SecondsSince(step);
                longestAt = steps + 1;
            }
        }
        std::fprintf(stderr,
                     "first open %.2f s; search index filled in %.1f s, one step at most %.0f ms (step %d of %d)\n",
                     SecondsSince(opening) - SecondsSince(filling), SecondsSince(filling), longestStep * 1000,
                     longestAt, steps);
        // What every later open of the filled file costs, and its size.
        m_store.Close();
        if (!cached.empty()) {
            std::filesystem::create_directories(cached.parent_path(), error);
            const std::filesystem::path part = cached.string() + ".part";
            if (std::filesystem::copy_file(m_file, part, std::filesystem::copy_options::overwrite_existing, error))
                std::filesystem::rename(part, cached, error);
        }
        const auto reopening = std::chrono::steady_clock::now();
        if (m_store.Open(m_file, false) != CallerDbOpenStatus::Opened)
            return;
        std::fprintf(stderr, "later open %.2f s; file %.1f MB\n", SecondsSince(reopening),
                     static_cast<double>(std::filesystem::file_size(m_file)) / 1e6);
        m_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr, "caller database of %d callers made in %.1f s\n", kCallers, m_seconds);
    }
    ~BenchDatabase()
    {
        m_store.Close();
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    CallerDbStore* Store() { return m_store.IsOpen() ? &m_store : nullptr; }
    const std::filesystem::path& File() const { return m_file; }
    double Seconds() const { return m_seconds; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_file;
    CallerDbStore m_store;
    double m_seconds = 0;
};

BenchDatabase& Database()
{
    static BenchDatabase database;
    return database;
}

// Sets each iteration's time to the median look-up of a batch of random
// numbers; false (the state marked) when a number was not found.
// numberOf: a number of the caller of that id (else one of the sample's).
bool TimeLookups(benchmark::State& state, int callers, const std::function<bool(const std::string&)>& lookUp,
                 const std::function<std::string(int)>& numberOf = nullptr)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> caller(2, callers + 1);
    static const char* const kPrefixes[] = {"030", "0171", "089"};
    constexpr int kBatch = 1001;
    std::vector<double> seconds(kBatch);
    for (auto _ : state) {
        for (double& taken : seconds) {
            const std::string number =
                numberOf ? numberOf(caller(random)) : kPrefixes[caller(random) % 3] + std::to_string(caller(random));
            const auto start = std::chrono::steady_clock::now();
            const bool found = lookUp(number);
            taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!found) {
                state.SkipWithError("a number was not found");
                return false;
            }
        }
        std::nth_element(seconds.begin(), seconds.begin() + kBatch / 2, seconds.end());
        state.SetIterationTime(seconds[kBatch / 2]);
    }
    return true;
}

void BM_LookupByNumber(benchmark::State& state)
{
    CallerDbStore* store = Database().Store();
    if (store == nullptr) {
        state.SkipWithError("the database could not be made");
        return;
    }
    NoNumberTypes types;
    const bool timed = TimeLookups(state, kCallers, [&](const std::string& number) {
        CCallerInfo record;
        return store->LookupCaller(1, number, 0, record, &types) && record.m_state == caller_record::kFound;
    });
    if (!timed)
        return;
    state.counters["bound_us"] = 1000;
    state.counters["setup_s"] = Database().Seconds();
}
BENCHMARK(BM_LookupByNumber)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

// The same numbers (the same seed) straight through SQLite: the number's row
// and its caller's row, no more.
void BM_SqlitePointQuery(benchmark::State& state)
{
    SqliteConnection sql;
    if (Database().Store() == nullptr || !sql.OpenReadOnly(Database().File().string())) {
        state.SkipWithError("the database could not be made");
        return;
    }
    SqliteStatement query = sql.Prepare("SELECT a.* FROM QX4_PhoneNumbers p JOIN QX4_Anrufer a ON a.AnruferID = "
                                        "p.AnruferID WHERE p.PhoneNumber = ?");
    TimeLookups(state, kCallers, [&](const std::string& number) {
        query.Reset();
        query.Bind(1, number);
        return query.Step();
    });
}
BENCHMARK(BM_SqlitePointQuery)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

// Runs the searches next() gives, one an iteration; each must list between
// least and most callers (the search's bound: 50 ms).
void TimeSearches(benchmark::State& state, const std::function<std::string()>& next, std::size_t least,
                  std::size_t most)
{
    CallerDbStore* store = Database().Store();
    if (store == nullptr) {
        state.SkipWithError("the database could not be made");
        return;
    }
    NoNumberTypes types;
    for (auto _ : state) {
        std::list<CCallerInfo> results;
        if (!store->SearchPhoneBook(next(), true, false, &types, results) || results.size() < least ||
            results.size() > most) {
            state.SkipWithError("the search did not list the callers it should");
            return;
        }
    }
    state.counters["bound_us"] = 50000;
}

void BM_NameSearch100(benchmark::State& state)
{
    constexpr auto kCap = static_cast<std::size_t>(CallerDbStore::kSearchLimit);
    std::size_t name = 17;
    TimeSearches(
        state,
        [&name] {
            name = (name + 37) % std::size(kSurnames);
            return std::string(kSurnames[name]);
        },
        kCap, kCap + 1);
}
BENCHMARK(BM_NameSearch100)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// Digits find the callers whose numbers end with them: "12345" the callers
// 12345, 112345 ... 912345 and 2345 (by "01712345").
void BM_NumberEndSearch(benchmark::State& state)
{
    TimeSearches(
        state, [] { return std::string("12345"); }, 11, 11);
}
BENCHMARK(BM_NumberEndSearch)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// "*" lists everyone up to the cap (and the row past it that says there are
// more), in name order.
void BM_StarSearch(benchmark::State& state)
{
    constexpr auto kCap = static_cast<std::size_t>(CallerDbStore::kSearchLimit);
    TimeSearches(
        state, [] { return std::string("*"); }, kCap, kCap + 1);
}
BENCHMARK(BM_StarSearch)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// Wildcard words that no three characters in a row narrow down: names that
// end in "mann" and topic words that end so, and texts that hold "a", "b"
// and "c" in turn; both list the capped rows, and both meet the long topics.
void BM_LongTopicWordEnd(benchmark::State& state)
{
    constexpr auto kCap = static_cast<std::size_t>(CallerDbStore::kSearchLimit);
    TimeSearches(
        state, [] { return std::string("*mann"); }, kCap, kCap + 1);
}
BENCHMARK(BM_LongTopicWordEnd)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_LongTopicScatteredLetters(benchmark::State& state)
{
    constexpr auto kCap = static_cast<std::size_t>(CallerDbStore::kSearchLimit);
    TimeSearches(
        state, [] { return std::string("*a*b*c*"); }, kCap, kCap + 1);
}
BENCHMARK(BM_LongTopicScatteredLetters)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// Searches an operator types, each listing at least least and at most most
// callers, one an iteration (bound 50 ms each): a mobile prefix ("0171": the
// numbers ending so, among 3,000,000 that hold it), an area code ("030": a
// thousand callers' numbers end so), one letter and three (names that start
// so, a first name in every twelfth caller, topic words none), a topic word
// of about 4 % of the callers and a surname. Reading every row takes about
// 700 ms on this file.
void BM_OperatorSearch(benchmark::State& state, const char* search, std::size_t least, std::size_t most)
{
    TimeSearches(
        state, [search] { return std::string(search); }, least, most);
}
constexpr auto kListed = static_cast<std::size_t>(CallerDbStore::kSearchLimit);
BENCHMARK_CAPTURE(BM_OperatorSearch, 0171, "0171", 90, kListed + 1)
    ->Iterations(7)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OperatorSearch, 030, "030", kListed, kListed + 1)
    ->Iterations(7)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OperatorSearch, M, "M", kListed, kListed + 1)
    ->Iterations(7)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OperatorSearch, Sch, "Sch", kListed, kListed + 1)
    ->Iterations(7)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OperatorSearch, Hecke, "Hecke", kListed, kListed + 1)
    ->Iterations(7)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OperatorSearch, Schneider, "Schneider", kListed, kListed + 1)
    ->Iterations(7)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A search that few callers match, one an iteration: it must list the same
// callers as reading every row of the database (checked once per word and
// database, untimed) and take under 50 ms of processor time, far less than
// that reading (600 ms to 3 s on such a file).
void TimeRareWordSearch(benchmark::State& state, BenchDatabase& database, const char* search)
{
    CallerDbStore* store = database.Store();
    if (store == nullptr) {
        state.SkipWithError("the database could not be made");
        return;
    }
    NoNumberTypes types;
    const auto ids = [](const std::list<CCallerInfo>& results) {
        std::vector<std::int32_t> found;
        for (const CCallerInfo& caller : results)
            found.push_back(caller.m_callerId);
        return found;
    };
    static std::map<std::pair<std::string, std::string>, std::pair<std::vector<std::int32_t>, double>> everyRow;
    const auto key = std::make_pair(database.File().string(), std::string(search));
    if (!everyRow.contains(key)) {
        CallerDbStore plain;
        std::list<CCallerInfo> results;
        if (plain.Open(database.File(), false) != CallerDbOpenStatus::Opened) {
            state.SkipWithError("the file could not be opened a second time");
            return;
        }
        plain.IgnoreSearchIndex();
        const auto start = std::chrono::steady_clock::now();
        if (!plain.SearchPhoneBook(search, true, false, &types, results)) {
            state.SkipWithError("reading every row failed");
            return;
        }
        everyRow[key] = {ids(results), SecondsSince(start) * 1000};
    }
    const auto& [expected, everyRowMs] = everyRow[key];
    for (auto _ : state) {
        std::list<CCallerInfo> results;
        if (!store->SearchPhoneBook(search, true, false, &types, results) || ids(results) != expected) {
            state.SkipWithError("the search did not list the callers reading every row lists");
            return;
        }
    }
    state.counters["bound_us"] = 50000;
    state.counters["every_row_ms"] = everyRowMs;
    state.counters["found"] = static_cast<double>(expected.size());
}

// Searches an operator may type that few callers match or none: a letter few
// names start with (also beyond ASCII, and with a wildcard after it), two
// words, a rare first name, two letters.
void BM_RareWordSearch(benchmark::State& state, const char* search)
{
    TimeRareWordSearch(state, Database(), search);
}
BENCHMARK_CAPTURE(BM_RareWordSearch, Q, "Q")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RareWordSearch, X, "X")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RareWordSearch, Ü, "Ü")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RareWordSearch, Ä, "Ä")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RareWordSearch, Ö, "Ö")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RareWordSearch, É, "É")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RareWordSearch, Ö*, "Ö*")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RareWordSearch, Ü?, "Ü?")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RareWordSearch, Ö?, "Ö?")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RareWordSearch, ü??, "ü??")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RareWordSearch, 030 123, "030 123")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RareWordSearch, Zoe, "Zoe")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RareWordSearch, Wolfgang, "Wolfgang")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RareWordSearch, Qu, "Qu")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RareWordSearch, Yvonne, "Yvonne")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// The sample a station's measuring tools make (callerdb_station make): the
// same callers, and every 10,000th of them a topic of 100,000 characters of
// prose that holds every letter's cases; and that sample with every tenth
// topic starting "Über ", so that a range of the topics' starts of one letter
// holds 100,000 of them. The words few callers match, each under 50 ms of
// processor time on both.
BenchDatabase& StationSample()
{
    static BenchDatabase database("station", {kLongTopicsSql});
    return database;
}

BenchDatabase& UeberSample()
{
    static BenchDatabase database("station-ueber", {kLongTopicsSql, kUeberTopicsSql});
    return database;
}

// Registered as <family>/<word>.
const bool kSampleSearchesRegistered = [] {
    const std::pair<const char*, BenchDatabase& (*)()> samples[] = {{"BM_StationSampleSearch/", &StationSample},
                                                                    {"BM_UeberSampleSearch/", &UeberSample}};
    for (const auto& sample : samples) {
        for (const char* word :
             {"Ü", "Ä", "Ö", "Ö*", "Ü?", "Ö?", "ü??", "Q", "Zoe", "Yvonne", "Wolfgang", "Sch", "Hecke", "*a*b*c*"}) {
            BenchDatabase& (*database)() = sample.second;
            benchmark::RegisterBenchmark((std::string(sample.first) + word).c_str(),
                                         [database, word](benchmark::State& state) {
                                             TimeRareWordSearch(state, database(), word);
                                         })
                ->Iterations(5)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

// A caller file in a scratch folder of its own, removed with it (after the
// store and connections on it, made after it, are gone).
class ScratchFile {
public:
    explicit ScratchFile(const char* name)
    {
        std::string pattern = std::string("/tmp/qx4-bench-") + name + "-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            m_folder = pattern;
    }
    ~ScratchFile()
    {
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    bool Made() const { return !m_folder.empty(); }
    std::filesystem::path File() const { return m_folder / "caller.db"; }

private:
    std::filesystem::path m_folder;
};

// Opens the store on a new file where another program (other) wrote a
// caller whose topic is 50 MB long.
bool OpenWithA50MBTopic(const std::filesystem::path& file, CallerDbStore& store, SqliteConnection& other)
{
    return store.Open(file, false) == CallerDbOpenStatus::Opened && other.Open(file.string(), false) &&
           other.Execute("INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) VALUES (2, '0302', "
                         "'Long', 'Topic', replace(hex(zeroblob(25000000)), '00', 'ab'));");
}

// One upkeep step that meets a caller whose topic another program made 50 MB
// long (the index keeps its first part): each iteration that program changes
// the caller's number, and the step that brings the index up to date is
// timed. A step holds the file's write lock, so it is bounded (200 ms).
void BM_UpkeepStepOverA50MBTopic(benchmark::State& state)
{
    const ScratchFile scratch("longtopic");
    if (!scratch.Made()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    CallerDbStore store;
    SqliteConnection other;
    bool made = OpenWithA50MBTopic(scratch.File(), store, other);
    while (made && store.MaintainSearchIndex()) {}
    for (auto _ : state) {
        if (!made || !other.Execute("UPDATE QX4_Anrufer SET Telefon = Telefon || '1' WHERE AnruferID = 2")) {
            state.SkipWithError("the long topic could not be written");
            break;
        }
        const auto step = std::chrono::steady_clock::now();
        store.MaintainSearchIndex();
        state.SetIterationTime(SecondsSince(step));
    }
    state.counters["bound_us"] = 200000;
}
BENCHMARK(BM_UpkeepStepOverA50MBTopic)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The steps that index a 50 MB topic in parts, each timed (bound 200 ms):
// when they are through, another program changes the caller and they start
// over, its old parts taken out first.
void BM_StepsIndexingA50MBTopicInParts(benchmark::State& state)
{
    const ScratchFile scratch("longparts");
    if (!scratch.Made()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    CallerDbStore store;
    SqliteConnection other;
    const bool made = OpenWithA50MBTopic(scratch.File(), store, other);
    double longest = 0;
    for (auto _ : state) {
        const auto step = std::chrono::steady_clock::now();
        const bool more = made && store.MaintainSearchIndex();
        const double seconds = SecondsSince(step);
        state.SetIterationTime(seconds);
        longest = std::max(longest, seconds);
        if (!made || (!more && !other.Execute("UPDATE QX4_Anrufer SET Telefon = Telefon || '1' WHERE AnruferID = 2"))) {
            state.SkipWithError("the long topic could not be written");
            break;
        }
    }
    state.counters["longest_ms"] = longest * 1000;
    state.counters["bound_us"] = 200000;
}
BENCHMARK(BM_StepsIndexingA50MBTopicInParts)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// Searches of a file where another program made one caller's topic 50 MB
// long (the index keeps its first part) beside 10,000 ordinary callers: a
// name, a topic word and a number's end, none of them in the long topic, one
// search an iteration (bound 50 ms each).
void BM_SearchBesideA50MBTopic(benchmark::State& state)
{
    const ScratchFile scratch("longsearch");
    if (!scratch.Made()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::filesystem::path file = scratch.File();
    CallerDbStore store;
    SqliteConnection other;
    const bool made =
        store.Open(file, false) == CallerDbOpenStatus::Opened && other.Open(file.string(), false) &&
        other.Execute("CREATE TEMP TABLE Sentences (k INTEGER PRIMARY KEY, v TEXT);"
                      "INSERT INTO Sentences SELECT key, value FROM json_each('" +
                      JsonList(kTopicSentences) +
                      "');"
                      "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 10001) "
                      "INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) "
                      "SELECT i, '030' || i, 'Name' || i, 'First', (SELECT v FROM Sentences WHERE k = i % " +
                      std::to_string(std::size(kTopicSentences)) +
                      ") FROM n;"
                      "INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) "
                      "SELECT Telefon, 'Private', AnruferID FROM QX4_Anrufer;"
                      "INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) VALUES (20000, '0302', "
                      "'Long', 'Topic', replace(hex(zeroblob(25000000)), '00', 'ab'));"
                      "INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) VALUES ('0302', 'Private', 20000);");
    while (made && store.MaintainSearchIndex()) {}
    static const char* const kSearches[] = {"Name1234", "Hecke", "1234"};
    NoNumberTypes types;
    std::size_t next = 0;
    for (auto _ : state) {
        std::list<CCallerInfo> results;
        if (!made || !store.SearchPhoneBook(kSearches[next++ % std::size(kSearches)], true, false, &types, results) ||
            results.empty()) {
            state.SkipWithError("the search did not list the callers it should");
            break;
        }
    }
    state.counters["bound_us"] = 50000;
}
BENCHMARK(BM_SearchBesideA50MBTopic)->Iterations(9)->UseRealTime()->Unit(benchmark::kMillisecond);

// The database's worker, each of its upkeep steps timed; the steps beyond
// their bound (200 ms) are listed.
class TimedStepsDatabase : public CQx4SqliteDatabase {
public:
    ~TimedStepsDatabase() override { Stop(); }
    // After Stop().
    double LongestStepSeconds() const { return m_longest; }
    int Steps() const { return m_steps; }
    std::string LongSteps() const { return m_longSteps; }
    double LongestCheckpointSeconds() const { return m_longestCheckpoint; }
    int Checkpoints() const { return m_checkpoints; }

protected:
    bool DoUpkeepStep() override
    {
        const auto start = std::chrono::steady_clock::now();
        const bool more = CQx4SqliteDatabase::DoUpkeepStep();
        const double seconds = SecondsSince(start);
        m_longest = std::max(m_longest, seconds);
        ++m_steps;
        if (seconds > 0.2)
            m_longSteps += " " + std::to_string(m_steps) + ": " + std::to_string(std::lround(seconds * 1000)) + " ms;";
        return more;
    }
    // The checkpoint the steps leave to the pause after them, as long as it
    // keeps the worker from its requests (it hands it to a thread of its own).
    void DoUpkeepPauseWork() override
    {
        const auto start = std::chrono::steady_clock::now();
        CQx4SqliteDatabase::DoUpkeepPauseWork();
        const double seconds = SecondsSince(start);
        m_longestCheckpoint = std::max(m_longestCheckpoint, seconds);
        // A pause without one takes microseconds.
        if (seconds > 0.001)
            ++m_checkpoints;
    }

private:
    // Written by the worker only.
    double m_longestCheckpoint = 0;
    int m_checkpoints = 0;
    double m_longest = 0;
    int m_steps = 0;
    std::string m_longSteps;
};

// The search index of both sets filled and nothing left to empty.
bool UpkeepDone(const std::filesystem::path& file)
{
    using caller_db_search_index::SearchIndex;
    SqliteConnection sql;
    if (!sql.OpenReadOnly(file.string()) || !caller_db_search_index::IsReady(sql, SearchIndex::NumbersAndTopics) ||
        !caller_db_search_index::IsReady(sql, SearchIndex::NamesAndLetters))
        return false;
    SqliteStatement discarded =
        sql.Prepare("SELECT COUNT(*) FROM sqlite_master WHERE substr(name, 1, 19) = 'QX4_SearchDiscarded'");
    return discarded.Step() && discarded.Int(0) == 0;
}

// Another station writes a history row every 20 ms (each waits for the file
// with the program's own 2 s) while the database's worker makes the search
// index of the 1,000,000 callers anew, fills it and empties the old one (an
// import script dropped a note trigger for a bulk load). Counted: the writes
// that failed (goal: none), the 99th percentile and the longest wait of a
// write, the longest upkeep step (bound 200 ms) and the fill's time.
void BM_WritesDuringAFill(benchmark::State& state)
{
    if (Database().Store() == nullptr) {
        state.SkipWithError("the database could not be made");
        return;
    }
    const std::filesystem::path& file = Database().File();
    for (auto _ : state) {
        SqliteConnection script;
        CallerDbStore station;
        if (!script.Open(file.string(), false) ||
            !script.Execute(
                "DROP TRIGGER QX4_SearchChanges_CallerDelete; DROP TRIGGER QX4_SearchWordChanges_CallerDelete") ||
            station.Open(file, false) != CallerDbOpenStatus::Opened) {
            state.SkipWithError("the file could not be prepared");
            return;
        }
        script.Close();
        TimedStepsDatabase database;
        database.SetPath(file.string(), 0);
        const auto started = std::chrono::steady_clock::now();
        if (!database.Start()) {
            state.SkipWithError("the database's worker did not start");
            return;
        }
        std::vector<double> waits;
        int failed = 0;
        auto lastLook = started;
        constexpr auto kMost = std::chrono::minutes(30);
        for (bool done = false; !done && std::chrono::steady_clock::now() - started < kMost;) {
            const std::string record = "030" + std::to_string(waits.size()) + "|" +
                                       std::to_string(waits.size() % kCallers + 2) +
                                       "|0|0|1|0|2024/05/15 10:00:00|2024/05/15 10:03:20|0|0|0|0|Caller|";
            const auto write = std::chrono::steady_clock::now();
            if (!station.WriteCallHistory(record)) {
                ++failed;
                std::fprintf(stderr, "a write failed after %.0f ms: %s\n", SecondsSince(write) * 1000,
                             station.GetLastError().c_str());
            }
            waits.push_back(SecondsSince(write));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::chrono::steady_clock::now() - lastLook > std::chrono::milliseconds(500)) {
                lastLook = std::chrono::steady_clock::now();
                done = database.IsOpen() && UpkeepDone(file);
            }
        }
        const double seconds = SecondsSince(started);
        database.Stop();
        std::sort(waits.begin(), waits.end());
        const double longestStep = database.LongestStepSeconds();
        std::fprintf(stderr,
                     "made anew and filled in %.1f s (%d steps, one at most %.0f ms; beyond 200 ms:%s; %d pauses "
                     "between them whose checkpoint kept the worker from requests for over 1 ms, the longest %.0f "
                     "ms); %d of %zu writes failed, 99th percentile wait %.1f ms, longest %.1f ms\n",
                     seconds, database.Steps(), longestStep * 1000, database.LongSteps().c_str(),
                     database.Checkpoints(), database.LongestCheckpointSeconds() * 1000, failed, waits.size(),
                     waits.empty() ? 0.0 : waits[waits.size() * 99 / 100] * 1000,
                     waits.empty() ? 0.0 : waits.back() * 1000);
        state.SetIterationTime(seconds);
        state.counters["writes"] = static_cast<double>(waits.size());
        state.counters["failed_writes"] = failed;
        state.counters["p99_wait_ms"] = waits.empty() ? 0.0 : waits[waits.size() * 99 / 100] * 1000;
        state.counters["longest_step_ms"] = longestStep * 1000;
        state.counters["longest_checkpoint_ms"] = database.LongestCheckpointSeconds() * 1000;
    }
}
// Minutes a run: once, whatever repetitions the others run.
BENCHMARK(BM_WritesDuringAFill)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

// Each iteration one whole check of the search index against the tables, as
// at each open, then every ten minutes: the index's copy of the callers and
// numbers is compared with the rows by a checksum and the index probed for
// them, piece by piece for half a step's time. Its time is the longest step
// (bound 100 ms, a step's time budget), with the steps it took and their time
// together (the worker pauses 120 ms after each step besides).
void TimeWholeChecks(benchmark::State& state, CallerDbStore& store, const std::filesystem::path& file)
{
    int steps = 0;
    double seconds = 0;
    for (auto _ : state) {
        store.Close();
        if (store.Open(file, false) != CallerDbOpenStatus::Opened) {
            state.SkipWithError("the database could not be opened");
            return;
        }
        double longest = 0;
        steps = 0;
        seconds = 0;
        for (bool more = true; more; ++steps) {
            const auto step = std::chrono::steady_clock::now();
            more = store.MaintainSearchIndex();
            const double took = SecondsSince(step);
            longest = std::max(longest, took);
            seconds += took;
        }
        state.SetIterationTime(longest);
    }
    state.counters["bound_us"] = 100000;
    state.counters["steps"] = steps;
    state.counters["steps_s"] = seconds;
}

// The check at 1,000,000 callers.
void BM_ContentCheckStep(benchmark::State& state)
{
    CallerDbStore* store = Database().Store();
    if (store == nullptr) {
        state.SkipWithError("the database could not be made");
        return;
    }
    TimeWholeChecks(state, *store, Database().File());
}
BENCHMARK(BM_ContentCheckStep)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The check of a file where another program stored every caller's topic 8,000
// characters long (25,000 callers, notes imported from elsewhere): a step's
// rows cost a hundred times those of short topics, and it stays within its
// bound all the same.
void BM_ContentCheckStepOverLongTopics(benchmark::State& state)
{
    constexpr int kLongTopicCallers = 25000;
    const ScratchFile scratch("longcheck");
    CallerDbStore store;
    SqliteConnection other;
    const bool made =
        scratch.Made() && store.Open(scratch.File(), false) == CallerDbOpenStatus::Opened &&
        other.Open(scratch.File().string(), false) &&
        other.Execute("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                      std::to_string(kLongTopicCallers + 1) +
                      ") INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) SELECT i, '030' || i, "
                      "'Caller' || i, 'Long', substr('Note ' || i || ': ' || replace(hex(zeroblob(8)), '00', (SELECT "
                      "group_concat(value, ' ') FROM json_each('" +
                      JsonList(kTopicSentences) + "'))), 1, 8000) FROM n");
    other.Close();
    while (made && store.MaintainSearchIndex()) {}
    if (!made) {
        state.SkipWithError("the file could not be made");
        return;
    }
    TimeWholeChecks(state, store, scratch.File());
}
BENCHMARK(BM_ContentCheckStepOverLongTopics)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_HistoryWrites(benchmark::State& state)
{
    CallerDbStore* store = Database().Store();
    if (store == nullptr) {
        state.SkipWithError("the database could not be made");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        const std::string record = "030" + std::to_string(n) + "|" + std::to_string(n % kCallers + 2) +
                                   "|0|0|1|0|2024/05/15 10:00:00|2024/05/15 10:03:20|0|0|0|0|Caller|";
        ++n;
        if (!store->WriteCallHistory(record)) {
            state.SkipWithError("a history row was not written");
            return;
        }
    }
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HistoryWrites)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Prose of a listener's long letters, none of whose words the searches below
// look for, though it holds many of their letters in a row.
constexpr const char* kLetterSentences[] = {
    "Liebe Redaktion, ich höre Ihre Sendung jeden Morgen beim Frühstück und möchte heute etwas loswerden.",
    "Seit Jahren wohne ich am Stadtrand, und jeden Tag fahre ich mit dem Bus zur Arbeit in die Innenstadt.",
    "Die Brücke am Fluss wird schon wieder gesperrt, und niemand sagt uns, wie lange das dauern soll.",
    "Meine Nachbarin backt jeden Sonntag Kuchen und bringt uns immer ein Stück davon vorbei.",
    "Gestern Abend lief ein Lied, das ich seit meiner Jugend nicht mehr gehört habe, und ich musste weinen.",
    "Dear presenters, I have been listening since the station started and I still enjoy every morning show.",
    "The roadworks near the old market have been going on for months and the noise is unbearable.",
    "My grandson plays the trumpet in the school orchestra and they would love to be on air one day.",
};

// Gives a caller who sorts first by name among the 1,000,000 a topic of 50 MB
// of prose, as another program may (once a file: the store of the bench then
// indexes its parts); the store, or nullptr when that failed.
CallerDbStore* WithA50MBProseTopicFirstByName(benchmark::State& state)
{
    constexpr int kLongCaller = kCallers + 2;
    CallerDbStore* store = Database().Store();
    SqliteConnection other;
    if (store == nullptr || !other.Open(Database().File().string(), false)) {
        state.SkipWithError("the database could not be made");
        return nullptr;
    }
    SqliteStatement present =
        other.Prepare("SELECT COUNT(*) FROM QX4_Anrufer WHERE AnruferID = " + std::to_string(kLongCaller));
    const bool written = present.Step() && present.Int(0) == 1;
    present = SqliteStatement();
    if (!written &&
        !other.Execute("INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) VALUES (" +
                       std::to_string(kLongCaller) +
                       ", '0301', 'Abendroth', 'Anna', substr(replace(hex(zeroblob(70000)), '00', (SELECT "
                       "group_concat(value, ' ') FROM json_each('" +
                       JsonList(kLetterSentences) +
                       "'))), 1, 50000000)); INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) VALUES "
                       "('0301', 'Private', " +
                       std::to_string(kLongCaller) + ");")) {
        state.SkipWithError("the long topic could not be written");
        return nullptr;
    }
    other.Close();
    const auto cutting = std::chrono::steady_clock::now();
    int steps = 0;
    while (store->MaintainSearchIndex())
        ++steps;
    if (!written)
        std::fprintf(stderr, "the 50 MB topic indexed in %d steps, %.1f s\n", steps, SecondsSince(cutting));
    return store;
}

// Runs the searches each iteration, each listing at least least callers and
// at most the capped rows, the first of them named first (when not empty) or
// not Abendroth; the iteration's time is the slowest search's, and each
// search's longest time is a counter (name_ms: the name of the counter).
void TimeSearchesBesideTheLongTopic(benchmark::State& state, CallerDbStore& store,
                                    const std::vector<std::pair<const char*, const char*>>& searches,
                                    const std::vector<std::size_t>& least, const std::vector<const char*>& first)
{
    constexpr auto kCap = static_cast<std::size_t>(CallerDbStore::kSearchLimit);
    NoNumberTypes types;
    std::vector<double> longest(searches.size(), 0.0);
    for (auto _ : state) {
        double slowest = 0;
        for (std::size_t i = 0; i < searches.size(); ++i) {
            std::list<CCallerInfo> results;
            const auto start = std::chrono::steady_clock::now();
            const bool searched = store.SearchPhoneBook(searches[i].first, true, false, &types, results);
            const double seconds = SecondsSince(start);
            const bool firstRight = results.empty() || (*first[i] != '\0' ? results.front().m_name == first[i]
                                                                          : results.front().m_name != "Abendroth");
            if (!searched || results.size() < least[i] || results.size() > kCap + 1 || !firstRight) {
                state.SkipWithError("the search did not list the callers it should");
                return;
            }
            longest[i] = std::max(longest[i], seconds);
            slowest = std::max(slowest, seconds);
        }
        state.SetIterationTime(slowest);
    }
    for (std::size_t i = 0; i < searches.size(); ++i)
        state.counters[searches[i].second] = longest[i] * 1000;
    state.counters["bound_us"] = 50000;
}

// Searches of the 1,000,000 callers after another program gave a caller who
// sorts first by name a topic of 50 MB of prose (its parts indexed): a name,
// a topic word and "*mann", none of them in the long topic, each listing the
// capped rows. Each iteration runs the three; its time is the slowest of them
// (bound 50 ms).
void BM_SearchesBesideA50MBProseTopicFirstByName(benchmark::State& state)
{
    CallerDbStore* store = WithA50MBProseTopicFirstByName(state);
    if (store == nullptr)
        return;
    constexpr auto kCap = static_cast<std::size_t>(CallerDbStore::kSearchLimit);
    TimeSearchesBesideTheLongTopic(
        state, *store, {{"Müller", "name_longest_ms"}, {"über", "word_longest_ms"}, {"*mann", "mann_longest_ms"}},
        {kCap, kCap, kCap}, {"", "", ""});
}
BENCHMARK(BM_SearchesBesideA50MBProseTopicFirstByName)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// The same file: the caller with the 50 MB topic searched by its own name (it
// is listed, first, without its topic read whole) and "Müller" (capped).
void BM_SearchesOfTheCallerWithA50MBTopic(benchmark::State& state)
{
    CallerDbStore* store = WithA50MBProseTopicFirstByName(state);
    if (store == nullptr)
        return;
    constexpr auto kCap = static_cast<std::size_t>(CallerDbStore::kSearchLimit);
    TimeSearchesBesideTheLongTopic(state, *store, {{"Abendroth", "own_name_longest_ms"}, {"Müller", "name_longest_ms"}},
                                   {1, kCap}, {"Abendroth", ""});
}
BENCHMARK(BM_SearchesOfTheCallerWithA50MBTopic)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// ---- the same on an SQL server ----

constexpr int kServerCallers = kCallers;

// A list of texts as one parameter, "|" between them (none of them holds one).
template <std::size_t N>
std::string BarList(const char* const (&texts)[N])
{
    std::string list;
    for (const char* text : texts)
        list += std::string(list.empty() ? "" : "|") + text;
    return list;
}

// The callers of the file's benchmarks (sample_callers.h), made by the
// server (generate_series: it is PostgreSQL), with their name keys as the
// store writes them there.
bool FillSampleCallers(sqlwrap::OdbcConnection& sql)
{
    const std::string capitals = "translate(%, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')";
    const auto upper = [&](const char* column) {
        std::string text = capitals;
        return text.replace(text.find('%'), 1, column);
    };
    const std::string callers = std::to_string(kServerCallers + 1);
    const auto pick = [](const char* list, const char* index) {
        return std::string(list) + "[1 + (" + index + ") % array_length(" + list + ", 1)]";
    };
    const std::string fill =
        "INSERT INTO qx4_callers (caller_id, name, name_key, first_name, first_name_key, town, topic) "
        "SELECT i, s, " +
        upper("s") + ", f, " + upper("f") +
        ", 'Berlin', CASE WHEN i % 1000 = 0 THEN substr(repeat(array_to_string(t, ' ') || ' ', 20), 1, 20000) "
        "WHEN i % 3 = 0 THEN " +
        pick("t", "i / 11") + " || ' ' || " + pick("t", "i / 13") + " ELSE " + pick("t", "i / 11") +
        " END FROM (SELECT i, " + pick("s", "i") + " AS s, " + pick("f", "i / 7") +
        " AS f, t FROM generate_series(2, " + callers +
        ") AS i, (SELECT string_to_array(?, '|') AS s, string_to_array(?, '|') AS f, "
        "string_to_array(?, '|') AS t) AS lists) AS rows";
    sqlwrap::OdbcStatement insert(sql, fill);
    insert.LiftTimeLimit();
    sqlwrap::OdbcStatement numbers(sql,
                                   "INSERT INTO qx4_numbers (number_id, caller_id, number, number_key, type_id, "
                                   "type_text) SELECT caller_id * 3 + k, caller_id, p || caller_id, p || caller_id, "
                                   "k + 1, '' FROM qx4_callers CROSS JOIN (VALUES (0, '030'), (1, '0171'), (2, "
                                   "'089')) AS t(k, p)");
    numbers.LiftTimeLimit();
    return insert.Execute({BarList(kSurnames), BarList(kFirstNames), BarList(kTopicSentences)}) && numbers.Execute();
}

// Callers as a call-in show's database has them after years: 60 surnames
// (some beyond ASCII), 30 first names, a number of one of eight area codes
// each, and topics of 30 to 70 words drawn from a few the show's topics
// repeat (every 50th caller's of 2 to 8 KB): the words' index then holds few
// words, each of very many callers.
constexpr const char* kTrialSurnames[] = {
    "Müller",   "Schmidt", "Schneider", "Fischer",  "Weber",   "Meyer",      "Wagner", "Becker",   "Schulz",
    "Hoffmann", "Schäfer", "Koch",      "Bauer",    "Richter", "Klein",      "Wolf",   "Schröder", "Neumann",
    "Schwarz",  "Braun",   "Krüger",    "Hartmann", "Lange",   "Werner",     "Krause", "Lehmann",  "Köhler",
    "König",    "Walter",  "Huber",     "Kaiser",   "Fuchs",   "Peters",     "Scholz", "Möller",   "Weiß",
    "Jung",     "Hahn",    "Vogel",     "Keller",   "Günther", "Berger",     "Roth",   "Beck",     "Lorenz",
    "Baumann",  "Böhm",    "Jäger",     "Groß",     "Özdemir", "Öztürk",     "Ünal",   "Çelik",    "Åberg",
    "Ævarsson", "Ǆurić",   "Łukasik",   "Smith",    "Brown",   "Zimmermann",
};
constexpr const char* kTrialFirstNames[] = {
    "Anna",  "Andreas", "Barbara", "Bernd",  "Christian", "Claudia", "Daniel", "Doris",  "Erik",   "Frank",
    "Georg", "Hans",    "Heike",   "Ingrid", "Jörg",      "Julia",   "Jürgen", "Karin",  "Klaus",  "Lena",
    "Maria", "Markus",  "Monika",  "Petra",  "Ralf",      "Sabine",  "Stefan", "Ursula", "Yvonne", "Zoe",
};
constexpr const char* kTrialTopicWords[] = {
    "Gewinnspiel", "Verkehr",    "Stau",    "Wetter",     "Konzert",   "Karten",   "Musik",        "Schlager",
    "Beschwerde",  "Lob",        "Gruß",    "Geburtstag", "Hochzeit",  "Urlaub",   "Reise",        "Fußball",
    "Bundesliga",  "Politik",    "Rathaus", "Baustelle",  "Umleitung", "Blitzer",  "Unfall",       "Polizei",
    "Feuerwehr",   "Rezept",     "Kuchen",  "Garten",     "Nachbar",   "Schule",   "Kindergarten", "Arbeit",
    "Rente",       "Gesundheit", "Arzt",    "Apotheke",   "Markt",     "Preise",   "Benzin",       "Bahn",
    "Verspätung",  "Flughafen",  "Sommer",  "Winter",     "Schnee",    "Glatteis", "Gewitter",     "Hitze",
    "Moderator",   "Sendung",
};

constexpr const char* kTrialAreaCodes[] = {"030", "040", "089", "0171", "0151", "0160", "0221", "069"};

// The number of a trial caller.
std::string TrialNumber(int callerId)
{
    return kTrialAreaCodes[callerId % std::size(kTrialAreaCodes)] + std::to_string(callerId);
}

// The trial's callers with topics of words drawn from `distinctWords` words:
// the 50 above, or as many made of two of them.
bool FillTrialCallers(sqlwrap::OdbcConnection& sql, int distinctWords)
{
    const std::string callers = std::to_string(kServerCallers + 1);
    const std::string words = std::to_string(distinctWords);
    const std::string codes = "string_to_array('" + BarList(kTrialAreaCodes) + "', '|')";
    // A word's place in the vocabulary, from the caller and the word's place
    // in the topic, spread by the server's hash.
    const std::string fill =
        "INSERT INTO qx4_callers (caller_id, name, name_key, first_name, first_name_key, town, topic) "
        "SELECT i, s, upper(s COLLATE \"C\"), f, upper(f COLLATE \"C\"), 'Berlin', (SELECT string_agg(v[1 + "
        "abs(hashint8(i::bigint * 10007 + j)) % " +
        words +
        "], ' ') FROM generate_series(1, CASE WHEN i % 50 = 0 THEN 250 + i % 750 ELSE 30 + i % 41 END) AS j) "
        "FROM (SELECT i, s[1 + abs(hashint4(i)) % array_length(s, 1)] AS s, f[1 + abs(hashint4(i + 7)) % "
        "array_length(f, 1)] AS f, v FROM generate_series(2, " +
        callers +
        ") AS i, (SELECT string_to_array(?, '|') AS s, string_to_array(?, '|') AS f, ARRAY(SELECT b[1 + k % 50] "
        "|| CASE WHEN k < 50 THEN '' ELSE lower(b[1 + k / 50 % 50]) || repeat('e', k / 2500) END FROM "
        "generate_series(0, " +
        std::to_string(distinctWords - 1) +
        ") AS k) AS v FROM (SELECT string_to_array(?, '|') AS b) AS base) AS lists) AS rows";
    sqlwrap::OdbcStatement insert(sql, fill);
    insert.LiftTimeLimit();
    sqlwrap::OdbcStatement numbers(sql, "INSERT INTO qx4_numbers (number_id, caller_id, number, number_key, "
                                        "type_id, type_text) SELECT caller_id, caller_id, n, n, 1, '' FROM (SELECT "
                                        "caller_id, (" +
                                            codes +
                                            ")[1 + caller_id % 8] || caller_id AS n FROM qx4_callers) AS "
                                            "numbered");
    numbers.LiftTimeLimit();
    return insert.Execute({BarList(kTrialSurnames), BarList(kTrialFirstNames), BarList(kTrialTopicWords)}) &&
           numbers.Execute();
}

class BenchServer {
public:
    using Fill = std::function<bool(sqlwrap::OdbcConnection&)>;
    explicit BenchServer(const Fill& fillCallers)
    {
        std::string connection;
        if (const char* named = std::getenv("QX4_BENCH_SERVER"); named != nullptr && *named != '\0') {
            connection = named;
        } else {
            char pattern[] = "/tmp/qx4-bench-pg-XXXXXX";
            const int fd = mkstemp(pattern);
            if (fd < 0)
                return;
            close(fd);
            m_state = pattern;
            std::remove(pattern);
            if (!Script("start"))
                return;
            std::ifstream state(m_state);
            std::string folder;
            std::getline(state, folder);
            std::ifstream file(folder + "/connection");
            std::getline(file, connection);
            connection += ";Database=qx4;UID=qx4";
        }
        if (!m_store.Connect(connection)) {
            std::fprintf(stderr, "no SQL server: %s\n", m_store.LastError().c_str());
            return;
        }
        // The callers an earlier run made on the named server, kept: the
        // searches measured again without making them anew.
        if (const char* keep = std::getenv("QX4_BENCH_SERVER_KEEP");
            !m_state.empty() || keep == nullptr || *keep == '\0')
            m_store.Disconnect();
        if (m_store.IsConnected())
            return;
        const auto started = std::chrono::steady_clock::now();
        sqlwrap::OdbcConnection sql;
        bool made = sql.Connect(connection, 10);
        // The rows go in without the search indexes, as an import of an
        // earlier version's database would leave them.
        for (const char* index :
             {"qx4_callers_folded_name", "qx4_callers_folded_first_name", "qx4_numbers_reversed",
              "qx4_callers_topic_folded_words", "qx4_callers_topic_trigrams", "qx4_callers_topic_byte_trigrams"})
            made = made && sql.Run(std::string("DROP INDEX IF EXISTS ") + index);
        made = made && sql.Run("DELETE FROM qx4_callers") && sql.Run("DELETE FROM qx4_numbers") && fillCallers(sql) &&
               sql.Run("UPDATE qx4_counters SET next_id = " + std::to_string(kServerCallers * 3 + 10) +
                       " WHERE name IN ('caller', 'number')") &&
               sql.Commit() && sql.RunAlone("VACUUM ANALYZE");
        if (!made) {
            std::fprintf(stderr, "the server's callers could not be made: %s\n", sql.LastError().c_str());
            sql.Rollback();
            return;
        }
        m_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const auto connecting = std::chrono::steady_clock::now();
        // The indexes are made beside the station's work; then its note tells what the server holds.
        bool connected = m_store.Connect(connection);
        m_store.BuildSearchIndexesBeside();
        while (connected && m_store.BuildingSearchIndexes())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!connected || !m_store.Connect(connection)) {
            std::fprintf(stderr, "the store did not connect again: %s\n", m_store.LastError().c_str());
            return;
        }
        m_indexSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - connecting).count();
        std::fprintf(stderr, "server caller database of %d callers made in %.1f s, its search indexes in %.1f s%s%s\n",
                     kServerCallers, m_seconds, m_indexSeconds, m_store.SearchNote().empty() ? "" : ": ",
                     m_store.SearchNote().c_str());
    }
    ~BenchServer()
    {
        m_store.Disconnect();
        if (!m_state.empty())
            Script("stop");
    }
    sqlwrap::CallerServerStore* Store() { return m_store.IsConnected() ? &m_store : nullptr; }
    double Seconds() const { return m_seconds; }
    double IndexSeconds() const { return m_indexSeconds; }

private:
    bool Script(const char* action) const
    {
        const std::string command = std::string("'") + QX4_PG_SCRIPT + "' " + action + " '" + m_state + "' >/dev/null";
        return std::system(command.c_str()) == 0;
    }

    std::string m_state;
    sqlwrap::CallerServerStore m_store;
    double m_seconds = 0;
    double m_indexSeconds = 0;
};

BenchServer& Server()
{
    static BenchServer server(FillSampleCallers);
    return server;
}

// The trial's callers, with topics of 50 or of 5,000 distinct words.
BenchServer& TrialServer(int distinctWords)
{
    if (distinctWords == 50) {
        static BenchServer few([](sqlwrap::OdbcConnection& sql) { return FillTrialCallers(sql, 50); });
        return few;
    }
    static BenchServer many([](sqlwrap::OdbcConnection& sql) { return FillTrialCallers(sql, 5000); });
    return many;
}

void BM_ServerLookupByNumber(benchmark::State& state)
{
    sqlwrap::CallerServerStore* store = Server().Store();
    if (store == nullptr) {
        state.SkipWithError("no SQL server could be reached or started");
        return;
    }
    const bool timed = TimeLookups(state, kServerCallers, [&](const std::string& number) {
        sqlwrap::IdList ids;
        sqlwrap::CallerRecord record;
        return store->FindCallerIds(number, ids) == 1 && store->ReadCaller(ids[0], record) && record.state != 0;
    });
    if (!timed)
        return;
    state.counters["bound_us"] = 5000;
    state.counters["setup_s"] = Server().Seconds();
    state.counters["index_setup_s"] = Server().IndexSeconds();
}
BENCHMARK(BM_ServerLookupByNumber)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

// The searches an operator types, on the server (bound 100 ms each): the
// file's (see BM_OperatorSearch) and "Müller" (a surname beyond ASCII) and
// "Ö" (a letter beyond ASCII that no name starts with and no topic holds as a
// word: every part of the search finds nothing). Each iteration times a
// batch of nine and takes its median.
// The median of batches of nine of a search on the server, with the bound
// of its counter; a search that fails, or lists fewer or more callers than
// expected, ends the benchmark.
void TimeServerSearch(benchmark::State& state, sqlwrap::CallerServerStore* store, const char* search, std::size_t least,
                      std::size_t most, int boundUs)
{
    if (store == nullptr) {
        state.SkipWithError("no SQL server could be reached or started");
        return;
    }
    constexpr int kBatch = 9;
    std::vector<double> seconds(kBatch);
    for (auto _ : state) {
        for (double& taken : seconds) {
            std::size_t rows = 0;
            const sqlwrap::RowSink sink{&rows, [](void* context, const sqlwrap::Texts&) {
                                            ++*static_cast<std::size_t*>(context);
                                        }};
            const auto start = std::chrono::steady_clock::now();
            store->SearchPhoneBook(search, sink);
            taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!store->LastError().empty() || rows < least || rows > most) {
                state.SkipWithError(
                    ("the search listed " + std::to_string(rows) + " callers: " + store->LastError()).c_str());
                return;
            }
        }
        std::nth_element(seconds.begin(), seconds.begin() + kBatch / 2, seconds.end());
        state.SetIterationTime(seconds[kBatch / 2]);
    }
    state.counters["bound_us"] = boundUs;
}

// The searches an operator types, on the server (bound 100 ms each): the
// file's (see BM_OperatorSearch) and "Müller" (a surname beyond ASCII) and
// "Ö" (a letter beyond ASCII that no name starts with and no topic holds as a
// word: every part of the search finds nothing).
void BM_ServerOperatorSearch(benchmark::State& state, const char* search, std::size_t least, std::size_t most)
{
    TimeServerSearch(state, Server().Store(), search, least, most, 100000);
}
[[maybe_unused]] const bool kServerSearchesRegistered = [] {
    constexpr std::size_t kListed = 101;
    struct Search {
        const char* text;
        std::size_t least;
        std::size_t most;
    };
    for (const Search search :
         {Search{"0171", 90, kListed}, Search{"030", kListed, kListed}, Search{"M", kListed, kListed},
          Search{"Sch", kListed, kListed}, Search{"Schneider", kListed, kListed}, Search{"Müller", kListed, kListed},
          Search{"Hecke", kListed, kListed}, Search{"Ö", 0, 0}})
        benchmark::RegisterBenchmark((std::string("BM_ServerOperatorSearch/") + search.text).c_str(),
                                     BM_ServerOperatorSearch, search.text, search.least, search.most)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

// The same on the trial's callers, whose topics use 50 or 5,000 distinct
// words: a look-up (bound 5 ms), the typed words (100 ms), and words with
// wildcards and number ends of one or two digits (1 s).
void BM_TrialServerLookup(benchmark::State& state)
{
    sqlwrap::CallerServerStore* store = TrialServer(static_cast<int>(state.range(0))).Store();
    if (store == nullptr) {
        state.SkipWithError("no SQL server could be reached or started");
        return;
    }
    const bool timed = TimeLookups(
        state, kServerCallers,
        [&](const std::string& number) {
            sqlwrap::IdList ids;
            sqlwrap::CallerRecord record;
            return store->FindCallerIds(number, ids) == 1 && store->ReadCaller(ids[0], record) && record.state != 0;
        },
        TrialNumber);
    if (timed)
        state.counters["bound_us"] = 5000;
}
BENCHMARK(BM_TrialServerLookup)->Arg(50)->Arg(5000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

void BM_TrialServerSearch(benchmark::State& state, int distinctWords, const char* search, std::size_t least,
                          int boundUs)
{
    TimeServerSearch(state, TrialServer(distinctWords).Store(), search, least, 101, boundUs);
}
[[maybe_unused]] const bool kTrialSearchesRegistered = [] {
    struct Search {
        const char* text;
        std::size_t least;
        int boundUs;
    };
    for (const int words : {50, 5000})
        for (const Search search :
             {Search{"Schneider", 101, 100000}, Search{"Zoe", 101, 100000}, Search{"Müller", 101, 100000},
              Search{"M", 101, 100000}, Search{"Sch", 101, 100000}, Search{"Ö", 101, 100000},
              Search{"0171", 90, 100000}, Search{"030", 101, 100000}, Search{"Hecke", 0, 100000},
              Search{"Stau", 101, 100000}, Search{"*mann", 101, 1000000}, Search{"M*ller", 101, 1000000},
              Search{"5", 101, 1000000}, Search{"17", 101, 1000000}})
            benchmark::RegisterBenchmark(("BM_TrialServerSearch/" + std::to_string(words) + "/" + search.text).c_str(),
                                         BM_TrialServerSearch, words, search.text, search.least, search.boundUs)
                ->UseManualTime()
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
    return true;
}();

void BM_ServerHistoryWrites(benchmark::State& state)
{
    sqlwrap::CallerServerStore* store = Server().Store();
    if (store == nullptr) {
        state.SkipWithError("no SQL server could be reached or started");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        sqlwrap::HistoryRow row;
        row.number = "030" + std::to_string(n);
        row.callerId = n % kServerCallers + 2;
        row.start = 45427.0 + n / 86400.0;
        row.end = row.start + 200.0 / 86400.0;
        row.name = "Caller";
        ++n;
        if (!store->WriteHistory(row)) {
            state.SkipWithError("a history row was not written on the server");
            return;
        }
    }
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ServerHistoryWrites)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
