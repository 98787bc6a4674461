// callerdb_search_watch FILE SECONDS [WARM_UP_SECONDS]: a station of this
// version on a caller file that others use too, its phone-book searches timed.
// It does what the database's worker does (an upkeep step, its checkpoint,
// the pause after it; when there is nothing left, a step after each request
// or two idle seconds) and every 0.5-1 s searches a name, a first name, a
// number's end, topic words or a wildcard word. Each search is compared with
// the same search reading every row. First it lets the upkeep finish (at
// most WARM_UP_SECONDS, default 600) and prints "measuring", then each search's
// time and words, and at the end the
// searches' median, 95th percentile and longest time, the searches that
// found other callers than reading every row, those made while a set of the
// index was not ready, the sets' falls out of use and the tables discarded.
#include "callerdb/caller_db_search_upkeep.h"
#include "callerdb/caller_db_store.h"
#include "callerdb/sqlite_connection.h"
#include "sample_callers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <list>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using caller_db_search_index::SearchIndex;

double MillisecondsSince(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

constexpr SearchIndex kSets[] = {SearchIndex::NumbersAndTopics, SearchIndex::NamesAndLetters, SearchIndex::TopicParts};
constexpr const char* kSetNames[] = {"numbers and topics", "names", "parts of long topics"};

// Words an operator types: surnames and their starts, first names, numbers'
// ends, topic words, two words, wildcards.
std::string NextSearch(std::mt19937& random)
{
    using namespace sample_callers;
    static const char* const kWords[] = {"Hecke", "Stau",  "Gewinnspiels", "grandmother",      "Feuerwehrmann",
                                         "*mann", "Haus*", "Kass?l",       "Hecke Gartenzaun", "Zimmermann Bayern"};
    const auto pick = [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    switch (pick(5)) {
    case 0:
        return kSurnames[pick(std::size(kSurnames))];
    case 1: {
        const std::string name = kSurnames[pick(std::size(kSurnames))];
        return name.substr(0, std::min<std::size_t>(name.size(), 3 + pick(3)));
    }
    case 2:
        return kFirstNames[pick(std::size(kFirstNames))];
    case 3:
        return std::to_string(std::uniform_int_distribution<int>(100, 99999)(random));
    default:
        return kWords[pick(std::size(kWords))];
    }
}

bool Search(CallerDbStore& store, const std::string& text, std::vector<std::int32_t>& ids)
{
    sample_callers::NoNumberTypes types;
    std::list<CCallerInfo> results;
    ids.clear();
    if (!store.SearchPhoneBook(text, true, false, &types, results))
        return false;
    for (const CCallerInfo& caller : results)
        ids.push_back(caller.m_callerId);
    return true;
}

double Percentile(std::vector<double> values, int percent)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * percent / 100)];
}

// One station's worker on the store: an upkeep step when one is due, and the
// checkpoint and pause after it.
class Worker {
public:
    explicit Worker(CallerDbStore& store) : m_store(store) {}
    // A request was served: with nothing left, a step follows at once.
    void Served()
    {
        if (!m_more)
            m_next = Clock::now();
    }
    Clock::time_point NextStep() const { return m_next; }
    bool More() const { return m_more; }
    void Step()
    {
        const auto start = Clock::now();
        m_more = m_store.MaintainSearchIndex();
        m_longest = std::max(m_longest, MillisecondsSince(start));
        ++m_steps;
        const auto pause =
            m_store.IsCheckpointRunning() ? std::chrono::milliseconds(10) : std::chrono::milliseconds(120);
        m_next = Clock::now() + (m_more ? pause : std::chrono::milliseconds(2000));
        m_store.CheckpointAfterUpkeep();
    }
    int Steps() const { return m_steps; }
    double LongestMilliseconds() const { return m_longest; }

private:
    CallerDbStore& m_store;
    bool m_more = true;
    Clock::time_point m_next = Clock::now();
    int m_steps = 0;
    double m_longest = 0;
};

// What another connection sees of the index: each set ready or not, the
// discarded tables (ever seen) and the file's schema versions.
class IndexWatch {
public:
    bool Open(const std::filesystem::path& file) { return m_sql.OpenReadOnly(file.string()); }
    void Look()
    {
        for (std::size_t set = 0; set < std::size(kSets); ++set) {
            const bool ready = caller_db_search_index::IsReady(m_sql, kSets[set]);
            if (!ready)
                ++m_notReady[set];
            if (m_wasReady[set] && !ready)
                ++m_falls[set];
            m_wasReady[set] = ready;
        }
        SqliteStatement discarded =
            m_sql.Prepare("SELECT name FROM sqlite_master WHERE substr(name, 1, 19) = 'QX4_SearchDiscarded'");
        while (discarded.Step())
            m_discarded.insert(discarded.Text(0));
        SqliteStatement version = m_sql.Prepare("PRAGMA schema_version");
        if (version.Step())
            m_versions.insert(version.Int(0));
    }
    bool IndexReady() const { return m_wasReady[0] && m_wasReady[1]; }
    // Every set ready now (nothing counted).
    bool AllReady()
    {
        return std::all_of(std::begin(kSets), std::end(kSets),
                           [this](SearchIndex set) { return caller_db_search_index::IsReady(m_sql, set); });
    }
    void Print() const
    {
        for (std::size_t set = 0; set < std::size(kSets); ++set)
            std::printf("  %s: not ready at %d searches, fell out of use %d times\n", kSetNames[set], m_notReady[set],
                        m_falls[set]);
        std::printf("  tables discarded (seen): %zu; schema versions seen: %zu\n", m_discarded.size(),
                    m_versions.size());
    }

private:
    SqliteConnection m_sql;
    bool m_wasReady[std::size(kSets)] = {true, true, true};
    int m_notReady[std::size(kSets)] = {};
    int m_falls[std::size(kSets)] = {};
    std::set<std::string> m_discarded;
    std::set<std::int64_t> m_versions;
};

int Watch(const std::filesystem::path& file, int seconds, int warmUpSeconds)
{
    CallerDbStore store;
    if (store.Open(file, false) != CallerDbOpenStatus::Opened) {
        std::fprintf(stderr, "%s\n", store.GetLastError().c_str());
        return 1;
    }
    store.SetSearchUpkeepBudget(caller_db_search_index::StationStepBudget());
    Worker worker(store);
    IndexWatch watch;
    if (!watch.Open(file)) {
        std::fprintf(stderr, "the file could not be opened again\n");
        return 1;
    }
    // A step with nothing left to do may also wait for a busy file or a
    // failed remake's pause: the index must be ready too.
    const auto opened = Clock::now();
    while ((worker.More() || !watch.AllReady()) && MillisecondsSince(opened) < warmUpSeconds * 1000.0) {
        std::this_thread::sleep_until(worker.NextStep());
        worker.Step();
    }
    CallerDbStore plain;
    if (plain.Open(file, false) != CallerDbOpenStatus::Opened) {
        std::fprintf(stderr, "the file could not be opened again\n");
        return 1;
    }
    plain.IgnoreSearchIndex();
    watch.Look();
    std::printf("upkeep done after %.1f s (%d steps, %s); measuring\n", MillisecondsSince(opened) / 1000,
                worker.Steps(), watch.IndexReady() ? "index ready" : "INDEX NOT READY");
    std::fflush(stdout);

    std::mt19937 random(81);
    std::uniform_int_distribution<int> gap(500, 1000);
    std::vector<double> times;
    std::vector<double> minute;
    int mismatches = 0;
    int failures = 0;
    const auto started = Clock::now();
    auto nextSearch = started;
    while (MillisecondsSince(started) < seconds * 1000.0) {
        std::this_thread::sleep_until(std::min(nextSearch, worker.NextStep()));
        if (Clock::now() >= nextSearch) {
            watch.Look();
            const std::string text = NextSearch(random);
            std::vector<std::int32_t> indexed;
            std::vector<std::int32_t> everyRow;
            const auto searching = Clock::now();
            const bool found = Search(store, text, indexed);
            const double took = MillisecondsSince(searching);
            if (!found || !Search(plain, text, everyRow)) {
                ++failures;
                std::printf("the search \"%s\" failed: %s\n", text.c_str(), store.GetLastError().c_str());
            } else if (indexed != everyRow) {
                ++mismatches;
                std::printf("the search \"%s\" found %zu callers, reading every row %zu\n", text.c_str(),
                            indexed.size(), everyRow.size());
            }
            std::printf("search %7.1f ms%s \"%s\"\n", took, watch.IndexReady() ? "" : " (index not ready)",
                        text.c_str());
            times.push_back(took);
            minute.push_back(took);
            if (minute.size() == 80 || MillisecondsSince(started) >= seconds * 1000.0) {
                std::printf("%.0f s: last %zu searches median %.1f ms, 95th percentile %.1f ms, max %.1f ms\n",
                            MillisecondsSince(started) / 1000, minute.size(), Percentile(minute, 50),
                            Percentile(minute, 95), Percentile(minute, 100));
                std::fflush(stdout);
                minute.clear();
            }
            nextSearch = Clock::now() + std::chrono::milliseconds(gap(random));
            worker.Served();
        }
        if (Clock::now() >= worker.NextStep())
            worker.Step();
    }
    watch.Look();
    std::printf("%zu searches over %d s: median %.1f ms, 95th percentile %.1f ms, max %.1f ms; %d found other "
                "callers than reading every row, %d failed\n",
                times.size(), seconds, Percentile(times, 50), Percentile(times, 95), Percentile(times, 100), mismatches,
                failures);
    watch.Print();
    std::printf("  upkeep steps: %d, the longest %.0f ms\n", worker.Steps(), worker.LongestMilliseconds());
    return mismatches == 0 && failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s FILE SECONDS [WARM_UP_SECONDS]\n", argv[0]);
        return 2;
    }
    return Watch(argv[1], std::atoi(argv[2]), argc == 4 ? std::atoi(argv[3]) : 600);
}
