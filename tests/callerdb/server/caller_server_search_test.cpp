// Phone-book searches of the server back end on a real PostgreSQL server (the
// test fixture's): the same callers as reading every row finds, with the
// trigram index and on a server that lacks it; stations of the earlier
// version beside this one; the search indexes made while other stations work.
#include "callerdb/case_fold.h"
#include "callerdb/sqlwrap/caller_server_expressions.h"
#include "callerdb/sqlwrap/caller_server_store.h"
#include "callerdb/sqlwrap/odbc_connection.h"
#include "support/temp_dir.h"
#include "util/dial_string.h"

#include "server_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Characters = std::vector<char32_t>;

Characters Decode(std::string_view text)
{
    Characters characters;
    for (std::size_t at = 0; at < text.size();)
        characters.push_back(utf8::NextCharacter(text, at));
    return characters;
}

// Capitals of A-Z only: the name keys of the earlier version, and how
// searches compare numbers.
std::string Capitals(std::string_view text)
{
    std::string key(text);
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return key;
}

// The whole text matches the pattern: "*" any run of characters, "?" any one.
bool Matches(const Characters& pattern, const Characters& text)
{
    std::vector<char> row(text.size() + 1, 0);
    row[0] = 1;
    for (const char32_t p : pattern) {
        std::vector<char> next(text.size() + 1, 0);
        if (p == '*') {
            next[0] = row[0];
            for (std::size_t j = 1; j <= text.size(); ++j)
                next[j] = static_cast<char>(next[j - 1] || row[j]);
        } else {
            for (std::size_t j = 1; j <= text.size(); ++j)
                next[j] = static_cast<char>(row[j - 1] && (p == '?' || p == text[j - 1]));
        }
        row.swap(next);
    }
    return row[text.size()] != 0;
}

bool IsTopicSeparator(char32_t c)
{
    return c == '\n' || c == '\r' || c == ' ' || c == ',' || c == '\'';
}

// The topic holds the word as a whole word, letters in any case.
bool HoldsWord(const Characters& topic, const Characters& word)
{
    const std::size_t m = word.size();
    std::vector<char> active(m + 1, 0);
    for (std::size_t j = 0;; ++j) {
        if (j == 0 || IsTopicSeparator(topic[j - 1]))
            active[0] = 1;
        for (std::size_t k = 0; k < m; ++k)
            if (active[k] && word[k] == '*')
                active[k + 1] = 1;
        if (active[m] && (j == topic.size() || IsTopicSeparator(topic[j])))
            return true;
        if (j == topic.size())
            return false;
        std::vector<char> next(m + 1, 0);
        for (std::size_t k = 0; k < m; ++k) {
            if (!active[k])
                continue;
            if (word[k] == '*')
                next[k] = 1;
            else if (word[k] == '?' || case_fold::Fold(word[k]) == case_fold::Fold(topic[j]))
                next[k + 1] = 1;
        }
        active.swap(next);
    }
}

struct Caller {
    std::int32_t id = 0;
    std::string name;
    std::string firstName;
    std::string topic;
    std::vector<std::string> numbers;
};

// A caller as reading every row compares it.
struct ReadCaller {
    std::int32_t id = 0;
    std::string nameKey;
    std::string firstNameKey;
    // As the caller file orders them: A-Z made small.
    std::string fileNameKey;
    std::string fileFirstNameKey;
    Characters name;
    Characters firstName;
    Characters topic;
    std::vector<Characters> numbers;
};

std::vector<ReadCaller> ReadEveryRow(const std::vector<Caller>& callers)
{
    std::vector<ReadCaller> read;
    for (const Caller& caller : callers) {
        const auto small = [](std::string text) {
            std::ranges::transform(text, text.begin(),
                                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
            return text;
        };
        ReadCaller row{caller.id,
                       case_fold::SearchKey(caller.name),
                       case_fold::SearchKey(caller.firstName),
                       small(caller.name),
                       small(caller.firstName),
                       Decode(case_fold::SearchKey(caller.name)),
                       Decode(case_fold::SearchKey(caller.firstName)),
                       Decode(caller.topic),
                       {}};
        for (const std::string& number : caller.numbers)
            row.numbers.push_back(Decode(Capitals(number)));
        read.push_back(std::move(row));
    }
    return read;
}

// The callers a search finds, by reading every caller: a name or first name
// that starts with a word, a number that ends with a word that may be dialled,
// or a topic that holds every word; the first 101 by their folded names, or
// in the caller file's order.
std::vector<std::int32_t> FoundByReadingEveryRow(const std::vector<ReadCaller>& callers, const std::string& text,
                                                 bool fileOrder)
{
    const sqlwrap::Texts words = sqlwrap::CallerServerStore::Split(text, ' ');
    std::vector<std::tuple<std::string, std::string, std::int32_t>> found;
    for (const ReadCaller& caller : callers) {
        bool matches = true;
        for (const std::string& word : words)
            matches = matches && HoldsWord(caller.topic, Decode(word));
        for (const std::string& word : words) {
            const Characters prefix = Decode(case_fold::SearchKey(word) + "*");
            matches = matches || Matches(prefix, caller.name) || Matches(prefix, caller.firstName);
            if (IsValidDialString(word, true))
                for (const Characters& number : caller.numbers)
                    matches = matches || Matches(Decode("*" + Capitals(word)), number);
        }
        if (matches && fileOrder)
            found.emplace_back(caller.fileNameKey, caller.fileFirstNameKey, caller.id);
        else if (matches)
            found.emplace_back(caller.nameKey, caller.firstNameKey, caller.id);
    }
    std::ranges::sort(found);
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < found.size() && i < 101; ++i)
        ids.push_back(std::get<2>(found[i]));
    return ids;
}

std::vector<std::int32_t> Search(sqlwrap::CallerServerStore& store, const std::string& text)
{
    std::vector<std::int32_t> ids;
    const sqlwrap::RowSink sink{&ids, [](void* context, const sqlwrap::Texts& row) {
                                    static_cast<std::vector<std::int32_t>*>(context)->push_back(std::stoi(row.at(0)));
                                }};
    store.SearchPhoneBook(text, sink);
    return ids;
}

// A station's store once the searches' indexes it builds beside are made,
// connected anew so that its note tells what the server holds then.
bool ConnectWithIndexes(sqlwrap::CallerServerStore& store, const std::string& connection)
{
    if (!store.Connect(connection))
        return false;
    store.BuildSearchIndexesBeside();
    return servertest::WaitFor([&] { return !store.BuildingSearchIndexes(); }, 300) && store.Connect(connection);
}

// A connection of the test's own to the fixture's database.
class Tables {
public:
    Tables() { m_db.Connect(servertest::ConnectionString(), 10); }
    bool Run(const std::string& sql, const std::vector<sqlwrap::SqlValue>& values = {})
    {
        sqlwrap::OdbcStatement statement(m_db, sql);
        const bool ok = statement.Execute(values) && m_db.Commit();
        if (!ok)
            m_db.Rollback();
        return ok;
    }
    int Count(const std::string& sql, const std::vector<sqlwrap::SqlValue>& values = {})
    {
        sqlwrap::OdbcStatement query(m_db, sql);
        const int count = query.Execute(values) && query.Fetch() ? query.Int(1) : -1;
        m_db.Commit();
        return count;
    }
    // Stays open until Commit: the transaction of another station.
    bool Begin(const std::string& sql) { return sqlwrap::OdbcStatement(m_db, sql).Execute(); }
    bool Commit() { return m_db.Commit(); }
    const std::string& LastError() const { return m_db.LastError(); }

private:
    sqlwrap::OdbcConnection m_db;
};

// Rows as a station of the earlier version wrote them: the name keys made
// capitals of A-Z only ("ÖZ" for "Öz").
bool WriteAsEarlierVersion(Tables& tables, std::int32_t id, const std::string& name, const std::string& firstName)
{
    return tables.Run("INSERT INTO qx4_callers (caller_id, name, name_key, first_name, first_name_key) "
                      "VALUES (?, ?, ?, ?, ?)",
                      {id, name, Capitals(name), firstName, Capitals(firstName)});
}

// Rows as a station of the version before this one wrote them: the name
// keys folded (case_fold::SearchKey, "öZ" for "Öz").
bool WriteAsPreviousVersion(Tables& tables, std::int32_t id, const std::string& name, const std::string& firstName)
{
    return tables.Run("INSERT INTO qx4_callers (caller_id, name, name_key, first_name, first_name_key) "
                      "VALUES (?, ?, ?, ?, ?)",
                      {id, name, case_fold::SearchKey(name), firstName, case_fold::SearchKey(firstName)});
}

// The search of names as a station of an earlier version sends it: the
// version before this one folds the word as it folded its keys, older ones
// make it capitals of A-Z.
std::vector<std::int32_t> SearchAsEarlierVersion(Tables&, const std::string& word, bool folded = false)
{
    sqlwrap::OdbcConnection db;
    std::vector<std::int32_t> ids;
    if (!db.Connect(servertest::ConnectionString(), 10))
        return ids;
    sqlwrap::OdbcStatement query(db, "SELECT caller_id FROM qx4_callers WHERE caller_id > 1 AND (name_key LIKE ? "
                                     "ESCAPE '!' OR first_name_key LIKE ? ESCAPE '!') ORDER BY name_key, "
                                     "first_name_key, caller_id");
    const std::string prefix = (folded ? case_fold::SearchKey(word) : Capitals(word)) + "%";
    if (query.Execute({prefix, prefix}))
        while (query.Fetch())
            ids.push_back(query.Int(1));
    db.Commit();
    return ids;
}

// A role that may read and write the tables but not add to the database (no
// extension), as a station's login often is.
std::string StationConnection(Tables& tables)
{
    EXPECT_TRUE(tables.Run("DO $$BEGIN CREATE ROLE qx4_station LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; "
                           "END$$"))
        << tables.LastError();
    EXPECT_TRUE(tables.Run("GRANT USAGE ON SCHEMA public TO qx4_station"));
    EXPECT_TRUE(tables.Run("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO qx4_station"));
    return servertest::ServerConfig().serverTexts[0] + ";Database=qx4;UID=qx4_station";
}

const char* const kSearchIndexes[] = {"qx4_callers_folded_name", "qx4_callers_folded_first_name",
                                      "qx4_numbers_reversed", "qx4_callers_topic_folded_words",
                                      "qx4_callers_topic_byte_trigrams"};

const char* const kNames[] = {
    "Müller",   "MÜLLER", "müller", "Mueller",   "Özdemir",     "ÖZTÜRK",      "öz",         "Öz",
    "ÖZ",       "Ö",      "ö",      "Schneider", "SCHNEIDER",   "Straße",      "STRASSE",    "Ωmega",
    "ωμέγα",    "Ärger",  "Zoë",    "Łukasz",    "ǅemal",       "Ǆ",           "İpek",       "Kelvin\u212A",
    "Maier",    "Meier",  "mayer",  "Schmidt",   "O'Neil",      "Smith-Jones", "X",          "x",
    "Æsir",     "æ",      "Ñandú",  "Şahin",     "Ελένη",       "ЖУКОВ",       "жуков",      "Ёлкин",
    "ſchön",    "",       "100%",   "a_b",       "back\\slash", "Hecke",       "Gartenzaun", "Mann",
    "Hoffmann", "µ",
};
const char* const kTopicWords[] = {
    "Hecke",
    "hecke",
    "HECKE",
    "Gartenzaun",
    "ö",
    "Ö",
    "x",
    "X",
    "Müller",
    "MÜLLER",
    "Straße",
    "Konzert",
    "traffic",
    "ωμέγα",
    "Ω",
    "ΩΜΈΓΑ",
    "Hecke-Gartenzaun",
    "a",
    "line",
    "mann",
    "Öz",
    "ÖZ",
    "жуков",
    "µ",
    "Μ",
    "100%",
    "back\\slash",
};
const char* const kTopicSeparators[] = {" ", ", ", "\n", "'", "\r\n", " - ", ".", ",", "  "};
// A word longer than an index entry may be (a pasted address): its topic is
// saved and found as any other. A word longer than the words' index holds,
// but one a search may have, is found in the topics themselves.
const std::string kLongTopicWord = [] {
    std::mt19937 random(3000);
    std::string word = "https://";
    while (word.size() < 3000) // letters that do not compress
        word.push_back(static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(random)));
    return word + "/Ärger";
}();
const std::string kUnindexedTopicWord = std::string(230, 'q') + "Ärger";
const char* const kSearches[] = {
    kUnindexedTopicWord.c_str(),
    "M",
    "m",
    "Ö",
    "ö",
    "öz",
    "ÖZ",
    "Öz",
    "Sch",
    "schneider",
    "Müller",
    "MÜLLER",
    "mül",
    "0171",
    "030",
    "1234",
    "*mann",
    "m?ller",
    "M*R",
    "Hecke",
    "hecke gartenzaun",
    "x",
    "X",
    "ω",
    "Ω",
    "ωμέγα",
    "ж",
    "Ё",
    "ſ",
    "Straße",
    "strasse",
    "*",
    "?",
    "%",
    "_",
    "\\",
    "O'",
    "smith-jones",
    "Æ",
    "æsir",
    "ǆ",
    "ǅ",
    "İ",
    "i",
    "k",
    "Ł",
    "ł",
    "*31#",
    "FLOWERS",
    "0800-flowers",
    "line",
    "Müller Schneider",
    "Hecke Ö",
    "ö x",
    "Hecke-Gartenzaun",
    "µ",
    "μ",
    "100%",
    "a_b",
    "*ller",
    "?",
    // Wildcards beside letters beyond ASCII and a backslash, which the
    // trigram index holds as escapes of their bytes.
    "Ö*",
    "*ÜLLER",
    "ö?",
    "stra?e",
    "*Μέ*",
    "µ?",
    "back\\*",
    "*\\sl*",
};

// Callers of names, first names, topics and numbers in every case and
// script the searches meet, their name keys in any form (the searches must
// not hang on them), written straight into the tables.
std::vector<Caller> WriteCallers(Tables& tables, int count)
{
    std::mt19937 random(91);
    const auto pick = [&](const auto& list) {
        return std::string(list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(random)]);
    };
    const auto below = [&](int n) {
        return std::uniform_int_distribution<int>(0, n - 1)(random);
    };
    std::vector<Caller> callers;
    for (int i = 0; i < count; ++i) {
        Caller caller;
        caller.id = 2 + i;
        caller.name = pick(kNames) + (below(3) == 0 ? std::to_string(i) : std::string());
        caller.firstName = pick(kNames);
        for (int words = below(6), w = 0; w < words; ++w)
            caller.topic += (w == 0 ? std::string() : pick(kTopicSeparators)) + pick(kTopicWords);
        if (i % 97 == 0)
            caller.topic += " " + kLongTopicWord + " Hecke " + kUnindexedTopicWord;
        for (int numbers = below(4), n = 0; n < numbers; ++n) {
            static const char* const kNumberForms[] = {"030 ",          "0171-", "+49 (30) ", "ABC 0171",
                                                       "0800-FLOWERS ", "*31#",  ""};
            caller.numbers.push_back(pick(kNumberForms) + std::to_string(below(100000)));
        }
        callers.push_back(caller);
    }
    const auto key = [&](const std::string& text) {
        switch (below(4)) {
        case 0:
            return Capitals(text);
        case 1:
            return case_fold::SearchKey(text);
        case 2:
            return std::string();
        default:
            return std::string("unrelated");
        }
    };
    constexpr std::size_t kRows = 300;
    for (std::size_t first = 0; first < callers.size(); first += kRows) {
        std::string sql = "INSERT INTO qx4_callers (caller_id, name, name_key, first_name, first_name_key, topic) "
                          "VALUES ";
        std::vector<sqlwrap::SqlValue> values;
        for (std::size_t i = first; i < std::min(callers.size(), first + kRows); ++i) {
            const Caller& c = callers[i];
            sql += i == first ? "(?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?)";
            values.insert(values.end(), {c.id, c.name, key(c.name), c.firstName, key(c.firstName), c.topic});
        }
        EXPECT_TRUE(tables.Run(sql, values)) << tables.LastError();
    }
    std::int32_t numberId = 1;
    std::string sql;
    std::vector<sqlwrap::SqlValue> values;
    const auto flush = [&] {
        if (!values.empty())
            EXPECT_TRUE(tables.Run("INSERT INTO qx4_numbers (number_id, caller_id, number, number_key, type_id, "
                                   "type_text) VALUES " +
                                       sql,
                                   values))
                << tables.LastError();
        sql.clear();
        values.clear();
    };
    for (const Caller& c : callers) {
        for (const std::string& number : c.numbers) {
            sql += values.empty() ? "(?, ?, ?, ?, 1, '')" : ", (?, ?, ?, ?, 1, '')";
            values.insert(values.end(), {numberId++, c.id, number, sqlwrap::CallerServerStore::NumberKey(number)});
        }
        if (values.size() > 1600)
            flush();
    }
    flush();
    EXPECT_TRUE(tables.Run("UPDATE qx4_counters SET next_id = 100000 WHERE name IN ('caller', 'number')"));
    EXPECT_TRUE(tables.Run("ANALYZE"));
    return callers;
}

// Every search finds the callers, in the order, that reading every row finds:
// through the indexes (the topics' trigram index among them), and on a server
// without pg_trgm, whose lack the connection test names with its cost.
TEST(SqlServerSearch, FindsTheCallersThatReadingEveryRowFinds)
{
    Tables tables;
    sqlwrap::CallerServerStore store;
    ASSERT_TRUE(ConnectWithIndexes(store, servertest::ConnectionString())) << store.LastError();
    EXPECT_EQ(store.SearchNote(), "");
    const std::vector<ReadCaller> callers = ReadEveryRow(WriteCallers(tables, 3000));
    EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid WHERE "
                           "c.relname LIKE 'qx4!_%' ESCAPE '!' AND i.indisvalid AND (c.relname LIKE '%folded%' OR "
                           "c.relname LIKE '%reversed' OR c.relname LIKE '%trigrams' OR c.relname LIKE '%words')"),
              5);
    const std::string fileOrderIndex(sqlwrap::kFileOrderIndex);
    const auto hasFileOrderIndex = [&] {
        return tables.Count("SELECT COUNT(*) FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid WHERE "
                            "c.relname = ? AND i.indisvalid",
                            {fileOrderIndex}) == 1;
    };
    std::map<std::string, std::vector<std::int32_t>> expected;
    const auto expect = [&](bool fileOrder) {
        std::size_t listed = 0;
        for (const char* text : kSearches) {
            expected[text] = FoundByReadingEveryRow(callers, text, fileOrder);
            listed += expected[text].size();
        }
        EXPECT_GT(listed, std::size(kSearches) * 20);
    };
    expect(hasFileOrderIndex());
    const auto compare = [&](sqlwrap::CallerServerStore& on, const char* where) {
        for (const char* text : kSearches) {
            EXPECT_EQ(Search(on, text), expected[text]) << where << ": \"" << text << "\"";
            EXPECT_EQ(on.LastError(), "") << text;
        }
    };
    compare(store, "with the trigram index");
    // Every number end and topic word then has more candidates than the
    // search sorts: the callers are read in name order.
    store.SetMostCandidates(3);
    compare(store, "reading the callers in name order");
    // Listed in the caller file's order once the server has its index.
    if (!hasFileOrderIndex())
        ASSERT_TRUE(tables.Run("CREATE INDEX IF NOT EXISTS " + fileOrderIndex + " ON qx4_callers (" +
                               sqlwrap::FileOrder("name") + ", " + sqlwrap::FileOrder("first_name") + ", caller_id)"))
            << tables.LastError();
    expect(true);
    compare(store, "in the file's order, reading the callers in name order");
    store.SetMostCandidates(sqlwrap::CallerServerStore::kMostCandidates);
    compare(store, "in the file's order");
    store.Disconnect();

    ASSERT_TRUE(tables.Run("DROP EXTENSION pg_trgm CASCADE")) << tables.LastError();
    sqlwrap::CallerServerStore station;
    ASSERT_TRUE(station.Connect(StationConnection(tables))) << station.LastError();
    EXPECT_NE(station.SearchNote().find("pg_trgm"), std::string::npos) << station.SearchNote();
    compare(station, "without pg_trgm");
    station.SetMostCandidates(3);
    compare(station, "without pg_trgm, reading the callers in name order");

    // The window's connection test says what the server lacks.
    CSqlDatabase database(servertest::PlainWaits(), QX4_SQLWRAP_LIBRARY);
    CallerDbConfig config = servertest::ServerConfig();
    config.serverTexts[2] = "qx4_station";
    database.ApplyConfig(config, 0);
    std::string message;
    std::string note;
    EXPECT_TRUE(database.TestServerConnection(message, &note)) << message;
    EXPECT_EQ(note, station.SearchNote());
}

// The words the server makes of a topic for its index are the search keys
// of the topic's words (case_fold::SearchKey), character for character: of
// every character the key changes, block by block, and of a topic of ASCII.
TEST(SqlServerSearch, TheServersTopicWordsAreTheWordsSearchKeys)
{
    Tables tables;
    std::string every;
    for (char32_t c = 0x80; c < 0x1F00; ++c) {
        utf8::Append(every, c);
        every += c % 7 == 0 ? " " : "x ";
    }
    every.pop_back(); // a separator at the end leaves an empty word
    const std::string cases[] = {every, "Größe ÖL, Łódź\nЖУКОВ\r\rωμέγα'İpek", "abc Def, x'y\n1"};
    for (const std::string& topic : cases) {
        std::string expected;
        for (const std::string& word : sqlwrap::CallerServerStore::Split(topic, ' '))
            for (const std::string& part : sqlwrap::CallerServerStore::Split(word, ','))
                for (const std::string& line : sqlwrap::CallerServerStore::Split(part, '\n'))
                    for (const std::string& piece : sqlwrap::CallerServerStore::Split(line, '\r'))
                        for (const std::string& name : sqlwrap::CallerServerStore::Split(piece, '\''))
                            expected += (expected.empty() ? "" : "|") + case_fold::SearchKey(name);
        EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM (SELECT CAST(? AS TEXT) AS topic) AS t WHERE array_to_string(" +
                                   sqlwrap::TopicWords() + ", '|') = ?",
                               {topic, expected}),
                  1)
            << topic.substr(0, 40) << " " << tables.LastError();
    }
}

// A site that upgrades its stations one at a time: stations of the oldest
// version write name keys of capitals A-Z only ("ÖZ" for "Öz") and search
// them; those of the version before this one fold them ("öZ"). Once this
// version has connected, and has saved callers of both again, a station of
// either earlier version finds every caller it found before, and those it
// writes; the oldest also finds this version's new callers. This version
// finds them all however they are typed.
TEST(SqlServerSearch, StationsOfTheEarlierVersionBesideThisOneFindEachOthersCallers)
{
    Tables tables;
    sqlwrap::CallerServerStore store;
    ASSERT_TRUE(store.Connect(servertest::ConnectionString())) << store.LastError();
    ASSERT_TRUE(tables.Run("DELETE FROM qx4_callers")) << tables.LastError();
    std::vector<std::int32_t> all;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(WriteAsEarlierVersion(tables, 1000 + i, "Earlier" + std::to_string(i), "Öz"));
        all.push_back(1000 + i);
    }
    const char* const previousNames[] = {"Özdemir", "özil", "ÖZTÜRK", "Özkan"};
    for (int i = 0; i < 36; ++i) {
        ASSERT_TRUE(WriteAsPreviousVersion(tables, 2000 + i, previousNames[i % 4] + std::to_string(i),
                                           i % 2 == 0 ? "Öz" : "Ömer"));
        all.push_back(2000 + i);
    }
    const struct {
        const char* version;
        bool folded;
        std::vector<std::string> typed;
        std::int32_t laterIds;
    } stations[] = {{"oldest", false, {"Öz", "ÖZ"}, 3000}, {"previous", true, {"Öz", "öz", "ÖZ"}, 3100}};
    std::map<std::string, std::vector<std::int32_t>> before;
    for (const auto& station : stations)
        for (const std::string& typed : station.typed)
            before[station.version + typed] = SearchAsEarlierVersion(tables, typed, station.folded);
    EXPECT_EQ(before["previousÖz"].size(), 36U);

    // This version's first connection to the database they used; it saves
    // callers of both again and writes its own.
    ASSERT_TRUE(tables.Run("DELETE FROM qx4_counters WHERE name = 'earlier_keys'"));
    store.Disconnect();
    ASSERT_TRUE(store.Connect(servertest::ConnectionString())) << store.LastError();
    for (const std::int32_t id : {1000, 1001, 2000, 2001, 2002, 2003}) {
        sqlwrap::CallerRecord record;
        ASSERT_TRUE(store.ReadCaller(id, record)) << store.LastError();
        record.street = "Neuer Weg";
        std::int32_t same = id;
        ASSERT_TRUE(store.WriteCaller(same, record)) << store.LastError();
    }
    std::vector<std::int32_t> current;
    for (int i = 0; i < 10; ++i) {
        sqlwrap::CallerRecord record;
        record.name = "Current" + std::to_string(i);
        record.firstName = "Öz";
        ASSERT_TRUE(store.WriteCaller(0, record)) << store.LastError();
        current.push_back(record.callerId);
    }
    all.insert(all.end(), current.begin(), current.end());
    // The earlier stations go on writing beside it.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(WriteAsEarlierVersion(tables, 3000 + i, "Later" + std::to_string(i), "Öz"));
        ASSERT_TRUE(WriteAsPreviousVersion(tables, 3100 + i, "Özer" + std::to_string(i), "Ömer"));
        all.push_back(3000 + i);
        all.push_back(3100 + i);
    }
    std::ranges::sort(all);
    for (const char* typed : {"Öz", "öz", "ÖZ", "öZ"}) {
        std::vector<std::int32_t> found = Search(store, typed);
        std::ranges::sort(found);
        EXPECT_EQ(found, all) << "this version, \"" << typed << "\"";
    }
    for (const auto& station : stations)
        for (const std::string& typed : station.typed) {
            SCOPED_TRACE(std::string(station.version) + " version, \"" + typed + "\"");
            std::vector<std::int32_t> found = SearchAsEarlierVersion(tables, typed, station.folded);
            std::ranges::sort(found);
            std::vector<std::int32_t> expected = before[station.version + typed];
            for (std::int32_t id = station.laterIds; id < station.laterIds + 10; ++id)
                expected.push_back(id);
            if (!station.folded)
                expected.insert(expected.end(), current.begin(), current.end());
            std::ranges::sort(expected);
            EXPECT_TRUE(std::ranges::includes(found, expected)) << found.size() << " found of " << expected.size();
        }
}

// The rows the server removed by the conditions of the plans it logged
// (auto_explain) since `from`: what a statement read beyond what it listed,
// whatever the machine's speed.
long long RowsRemovedSince(std::streamoff from)
{
    std::ifstream state(QX4_PG_STATE_FILE);
    std::string folder;
    std::getline(state, folder);
    std::ifstream log(folder + "/log");
    log.seekg(from);
    static const std::regex kRemoved("Rows Removed by (Filter|Index Recheck): ([0-9]+)");
    long long removed = 0;
    for (std::string line; std::getline(log, line);)
        if (std::smatch match; std::regex_search(line, match, kRemoved))
            removed += std::stoll(match[2]);
    return removed;
}

std::streamoff LogSize()
{
    std::ifstream state(QX4_PG_STATE_FILE);
    std::string folder;
    std::getline(state, folder);
    std::ifstream log(folder + "/log", std::ios::ate);
    return log.tellg();
}

// Topics that repeat a few words, as a call-in show's do, at a site of a
// million callers: the server's figures of the words' index then hold those
// words only, and a word outside them looks held by thousands of callers;
// the rows lie in name order (an import), so reading the callers in that
// order looks cheap. Each part of a search still reads
// only the callers its index finds: a word no topic holds, a name, a number
// end and a word of every topic remove next to no rows from what they read.
TEST(SqlServerSearch, FewDistinctTopicWordsLeaveEveryPartOfASearchToItsIndex)
{
    Tables tables;
    sqlwrap::CallerServerStore store;
    ASSERT_TRUE(ConnectWithIndexes(store, servertest::ConnectionString())) << store.LastError();
    constexpr int kCallers = 30000;
    // In pieces that each keep within the statement limit.
    constexpr int kPiece = 20000;
    for (int first = 2; first < kCallers + 2; first += kPiece) {
        const std::vector<sqlwrap::SqlValue> range{first, std::min(first + kPiece, kCallers + 2) - 1, kCallers + 2};
        ASSERT_TRUE(tables.Run(
            "INSERT INTO qx4_callers (caller_id, name, name_key, first_name, first_name_key, topic) SELECT i, n, "
            "upper(n), f, upper(f), t FROM (SELECT i, (ARRAY['Becker', 'Müller', 'Schneider', 'Weber', "
            "'Özdemir'])[1 + i * 5 / c] AS n, (ARRAY['Anna', 'Jörg', 'Zoe'])[1 + i * 15 / c % 3] AS f, "
            "(ARRAY['Gewinnspiel Verkehr Stau', 'Stau, Verkehr Gewinnspiel', 'Verkehr Stau Gewinnspiel "
            "Wetter'])[1 + i % 3] AS t FROM generate_series(CAST(? AS INTEGER), CAST(? AS INTEGER)) AS i, "
            "CAST(? AS INTEGER) AS c) AS rows",
            range))
            << tables.LastError();
        ASSERT_TRUE(tables.Run("INSERT INTO qx4_numbers (number_id, caller_id, number, number_key, type_id, "
                               "type_text) SELECT i, i, '030' || i, '030' || i, 1, '' FROM "
                               "generate_series(CAST(? AS INTEGER), CAST(? AS INTEGER)) AS i",
                               {range[0], range[1]}))
            << tables.LastError();
    }
    // The server's figures as at a site forty times that size: the planner
    // reckons by callers per page.
    ASSERT_TRUE(tables.Run("ANALYZE"));
    ASSERT_TRUE(tables.Run("UPDATE pg_class SET reltuples = reltuples * 40 WHERE relname = 'qx4_callers'"));
    const std::string station = StationConnection(tables);
    for (const char* setting : {"session_preload_libraries = 'auto_explain'", "auto_explain.log_min_duration = 0",
                                "auto_explain.log_analyze = on", "auto_explain.log_nested_statements = on"})
        ASSERT_TRUE(tables.Run(std::string("ALTER ROLE qx4_station SET ") + setting)) << tables.LastError();
    sqlwrap::CallerServerStore logged;
    ASSERT_TRUE(logged.Connect(station)) << logged.LastError();
    struct Case {
        const char* search;
        std::size_t listed;
    };
    for (const auto& [search, listed] : {Case{"Hecke", 0}, Case{"Schneider", 101}, Case{"Zoe", 101}, Case{"030", 30},
                                         Case{"Stau", 101}, Case{"Stau Wetter", 101}}) {
        const std::streamoff from = LogSize();
        EXPECT_EQ(Search(logged, search).size(), listed) << search << ": " << logged.LastError();
        // A first name listed in the names' order passes the other first
        // names of its first surname (4,000 here); reading every caller
        // removes all 30,000.
        EXPECT_LT(RowsRemovedSince(from), kCallers / 5) << search;
    }
    EXPECT_TRUE(tables.Run("ALTER ROLE qx4_station RESET ALL"));
}

// A station opens at once while the searches' indexes are built beside its
// work (here held by another station's open transaction, as a build over a
// million callers is held by its own work): it looks callers up, writes and
// searches meanwhile, and the connection test says the indexes are being
// built. A station that stops cuts its build short at once; the next one
// makes the index its build left unfinished, and the statistics after it,
// also where a build ended before its statistics were made.
TEST(SqlServerSearch, SearchIndexesAreMadeWhileOtherStationsWriteAndSearch)
{
    Tables tables;
    sqlwrap::CallerServerStore other;
    ASSERT_TRUE(other.Connect(servertest::ConnectionString())) << other.LastError();
    for (const char* index : kSearchIndexes)
        ASSERT_TRUE(tables.Run(std::string("DROP INDEX IF EXISTS ") + index)) << tables.LastError();
    const std::string building = "SELECT COUNT(*) FROM pg_stat_activity WHERE query LIKE 'CREATE INDEX "
                                 "CONCURRENTLY%' AND wait_event_type = 'Lock'";
    const std::string valid = "SELECT COUNT(*) FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid WHERE "
                              "c.relname IN ('qx4_callers_folded_name', 'qx4_callers_folded_first_name', "
                              "'qx4_numbers_reversed', 'qx4_callers_topic_folded_words', "
                              "'qx4_callers_topic_byte_trigrams') "
                              "AND i.indisvalid";
    // As a database of before: no statistics made after a build either.
    const std::string analysed = "SELECT COUNT(*) FROM qx4_counters WHERE name = 'search_statistics'";
    ASSERT_TRUE(tables.Run("DELETE FROM qx4_counters WHERE name = 'search_statistics'"));
    Tables holder;
    ASSERT_TRUE(holder.Begin("INSERT INTO qx4_callers (caller_id, name, first_name) VALUES (500, 'Open', 'Write')"));

    testsupport::TempDir dataFolder;
    testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", dataFolder.Path().string()};
    std::string why;
    std::unique_ptr<CSqlDatabase> station = servertest::OpenDatabase(QX4_SQLWRAP_LIBRARY, why);
    ASSERT_NE(station, nullptr) << why;
    // Open, and its build waiting, at one moment.
    EXPECT_TRUE(servertest::WaitFor([&] { return station->IsOpen() && tables.Count(building) >= 1; }, 60))
        << station->GetLastError();
    CCallerInfo caller;
    caller.m_name = "Beside";
    caller.m_firstName = "Öz";
    caller.m_number = "0309876543";
    ASSERT_TRUE(station->WriteCallerSync(caller)) << station->GetLastError();
    CCallerInfo found;
    EXPECT_TRUE(station->FindCaller(db_lookup::kByNumber, "0309876543", 0, false, 0, found)) << station->GetLastError();
    EXPECT_EQ(found.m_callerId, caller.m_callerId);
    std::vector<TelBookListRow> rows;
    std::string reason;
    EXPECT_TRUE(station->FillTelBookCombo("TEL|beside", rows, reason)) << reason;
    EXPECT_EQ(rows.size(), 1U);
    std::string message;
    std::string note;
    EXPECT_TRUE(station->TestServerConnection(message, &note)) << message;
    EXPECT_NE(note.find("being built"), std::string::npos) << note;
    EXPECT_EQ(Search(other, "beside"), std::vector<std::int32_t>{caller.m_callerId}) << other.LastError();

    // Stopped mid-build: at once, and the server gives the build up.
    const auto begun = std::chrono::steady_clock::now();
    station.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 3s);
    EXPECT_TRUE(servertest::WaitFor(
        [&] { return tables.Count("SELECT COUNT(*) FROM pg_stat_activity WHERE query LIKE 'CREATE INDEX%'") == 0; },
        30));
    EXPECT_LT(tables.Count(valid), 5);
    ASSERT_TRUE(holder.Commit());

    sqlwrap::CallerServerStore next;
    ASSERT_TRUE(ConnectWithIndexes(next, servertest::ConnectionString())) << next.LastError();
    EXPECT_EQ(next.SearchNote(), "");
    EXPECT_EQ(tables.Count(valid), 5);
    EXPECT_EQ(tables.Count(analysed), 1);
    EXPECT_EQ(Search(next, "öz"), (std::vector<std::int32_t>{caller.m_callerId}));

    // An index left unfinished by a station cut off is made anew.
    ASSERT_TRUE(tables.Run("UPDATE pg_index SET indisvalid = false WHERE indexrelid = "
                           "'qx4_callers_folded_name'::regclass"));
    sqlwrap::CallerServerStore later;
    ASSERT_TRUE(ConnectWithIndexes(later, servertest::ConnectionString())) << later.LastError();
    EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM pg_index WHERE indexrelid = 'qx4_callers_folded_name'::regclass "
                           "AND indisvalid"),
              1);
    EXPECT_EQ(Search(later, "beside"), std::vector<std::int32_t>{caller.m_callerId});

    // A build that ended before its statistics (its station killed after
    // the server finished the last index): the next station makes them.
    ASSERT_TRUE(tables.Run("DELETE FROM qx4_counters WHERE name = 'search_statistics'"));
    const std::string analyses = "SELECT analyze_count::integer FROM pg_stat_user_tables WHERE relname = "
                                 "'qx4_callers'";
    const int before = tables.Count(analyses);
    sqlwrap::CallerServerStore last;
    ASSERT_TRUE(ConnectWithIndexes(last, servertest::ConnectionString())) << last.LastError();
    EXPECT_EQ(tables.Count(analysed), 1);
    EXPECT_TRUE(servertest::WaitFor([&] { return tables.Count(analyses) > before; }, 30));
}

} // namespace

// The index of topic words on the earlier fold costs every write of a topic:
// a station drops it once the one that replaces it is made. A station of the
// earlier version makes it again inside its connection whenever it finds it
// missing (minutes at a large site): once it is back, it stays, so that such
// a station is not held up at every connection.
TEST(SqlServerSearch, TheEarlierVersionsWordIndexIsDroppedOnceAndLeftToItsStationsThen)
{
    Tables tables;
    const std::string earlier = "CREATE INDEX IF NOT EXISTS qx4_callers_topic_words ON qx4_callers USING gin "
                                "((string_to_array(upper(topic), ' ')))";
    const std::string present = "SELECT COUNT(*) FROM pg_class WHERE relname = 'qx4_callers_topic_words'";
    sqlwrap::CallerServerStore station;
    ASSERT_TRUE(ConnectWithIndexes(station, servertest::ConnectionString())) << station.LastError();
    ASSERT_TRUE(tables.Run("DELETE FROM qx4_counters WHERE name = 'words_index_retired'")) << tables.LastError();
    ASSERT_TRUE(tables.Run(earlier)) << tables.LastError();
    ASSERT_TRUE(ConnectWithIndexes(station, servertest::ConnectionString())) << station.LastError();
    EXPECT_EQ(tables.Count(present), 0);

    ASSERT_TRUE(tables.Run(earlier)) << tables.LastError();
    for (int connection = 0; connection < 2; ++connection) {
        sqlwrap::CallerServerStore next;
        ASSERT_TRUE(ConnectWithIndexes(next, servertest::ConnectionString())) << next.LastError();
        EXPECT_EQ(next.SearchNote(), "");
    }
    EXPECT_EQ(tables.Count(present), 1);
    ASSERT_TRUE(tables.Run("DROP INDEX qx4_callers_topic_words")) << tables.LastError();
}
