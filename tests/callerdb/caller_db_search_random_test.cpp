// Random callers and random search words over a German alphabet (umlauts, "ß",
// "?", "*", the separators of topic words, stray continuation bytes in the
// words): the search through the index finds
// exactly what reading every row finds, while the index is filled, while
// another program's changes are only noted, and once they are caught up.
// A few callers have texts longer than the index keeps (another program
// stored them), with words before, across and beyond the kept part.
// Another program stores values of every kind in the text columns: numbers,
// reals, blobs, NULL, and texts and blobs with a zero byte in them.
// QX4_SEARCH_SEED=<n> runs the seed a failure printed.
#include "caller_db_test_support.h"

#include "callerdb/caller_db_search_upkeep.h"
#include "platform/format.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>

using namespace caller_db_test;

namespace {

// Letters of German names and topics, a few of them more than one byte long,
// and a letter of four bytes.
constexpr std::string_view kLetters[] = {"a", "e", "r", "l", "m", "M", "z", "b",  "A", "ü", "Ü",
                                         "ä", "Ä", "ö", "Ö", "ß", "é", "€", "中", "?", "*", "𝄞"};
// Topic words are separated by these, and by the characters beside them that separate nothing.
constexpr std::string_view kSeparators[] = {" ", ", ", "'", "\n", "\r\n", "-", "."};
constexpr std::string_view kDigits = "0147*#";

class RandomSearch {
public:
    explicit RandomSearch(unsigned seed) : m_random(seed) {}

    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    bool Chance(int percent) { return Below(100) < percent; }

    std::string Letters(int least, int most)
    {
        std::string text;
        for (int i = least + Below(most - least + 1); i > 0; --i)
            text += kLetters[static_cast<std::size_t>(Below(static_cast<int>(std::size(kLetters))))];
        return text;
    }

    std::string Number()
    {
        std::string number;
        for (int i = 3 + Below(4); i > 0; --i)
            number.push_back(kDigits[static_cast<std::size_t>(Below(static_cast<int>(kDigits.size())))]);
        return number;
    }

    std::string Topic()
    {
        std::string topic;
        for (int i = Below(6); i > 0; --i) {
            topic += Letters(1, 7);
            if (i > 1)
                topic += kSeparators[static_cast<std::size_t>(Below(static_cast<int>(std::size(kSeparators))))];
        }
        return topic;
    }

    // Topic words beyond kIndexedChars characters: the words around the
    // cut stand before it, across it and after it.
    std::string LongTopic()
    {
        std::string topic = Topic();
        while (CharactersOf(topic) <= static_cast<std::size_t>(caller_db_search_index::kIndexedChars) + 3000)
            topic +=
                std::string(kSeparators[static_cast<std::size_t>(Below(static_cast<int>(std::size(kSeparators))))]) +
                Topic();
        return topic;
    }

    CCallerInfo Caller()
    {
        std::vector<std::string> numbers;
        for (int i = Below(3); i > 0; --i)
            numbers.push_back(Number());
        CCallerInfo caller = MakeCaller(Letters(1, 6), Letters(0, 4), numbers);
        caller.m_topic = Chance(3) ? LongTopic() : Topic();
        return caller;
    }

    // A value of any kind another program may store in a text column, as an
    // expression over ?1 and the text to bind to it: a text, a number, a real,
    // a blob, NULL, or a text or blob with a zero byte in it, and words after
    // the zero.
    std::pair<std::string, std::string> StoredValue(const std::string& text)
    {
        const std::string zeroInside = text + std::string(1, '\0') + Topic();
        switch (Below(10)) {
        case 0:
            return {"CAST(?1 AS INTEGER)", std::to_string(Below(100000))};
        case 1:
            return {"CAST(?1 AS REAL)", std::to_string(Below(1000)) + ".5"};
        case 2:
            return {"CAST(?1 AS BLOB)", text};
        case 3:
            return {"nullif(?1, ?1)", text};
        case 4:
            return {"?1", zeroInside};
        case 5:
        case 6:
            return {"CAST(?1 AS BLOB)", zeroInside};
        default:
            return {"?1", text};
        }
    }

    // A piece of one of the texts (whole characters) or random letters, with
    // wildcards put in.
    std::string Word(const std::vector<std::string>& texts)
    {
        std::vector<std::string> characters;
        const std::string source = Chance(75) && !texts.empty()
                                       ? texts[static_cast<std::size_t>(Below(static_cast<int>(texts.size())))]
                                       : Letters(1, 5);
        for (std::size_t i = 0; i < source.size();) {
            std::size_t end = i + 1;
            while (end < source.size() && (static_cast<unsigned char>(source[end]) & 0xC0) == 0x80)
                ++end;
            characters.push_back(source.substr(i, end - i));
            i = end;
        }
        const int length = 1 + Below(4);
        const int start = characters.size() > static_cast<std::size_t>(length)
                              ? Below(static_cast<int>(characters.size()) - length + 1)
                              : 0;
        std::string word = Chance(30) ? "*" : "";
        for (int i = start; i < start + length && i < static_cast<int>(characters.size()); ++i) {
            const std::string& c = characters[static_cast<std::size_t>(i)];
            if (c == " " || c == "," || c == "'" || c == "\n" || c == "\r")
                break;
            // Now and then only the continuation bytes of a letter (text from
            // elsewhere than the search box): after a wildcard they may end a
            // letter of the text.
            word += Chance(12) ? "?" : c.size() > 1 && Chance(8) ? c.substr(1) : c;
            if (Chance(5))
                word += "*";
        }
        if (word.empty() || Chance(35))
            word += "*";
        return word;
    }

private:
    static std::size_t CharactersOf(std::string_view text)
    {
        return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    }

    std::mt19937 m_random;
};

std::vector<std::string> FoundIds(CallerDbStore& store, const std::string& search, bool hd)
{
    TestNumberTypes types;
    std::list<CCallerInfo> results;
    EXPECT_TRUE(store.SearchPhoneBook(search, !hd, hd, &types, results)) << store.GetLastError();
    std::vector<std::string> found;
    for (const CCallerInfo& caller : results)
        found.push_back(std::to_string(caller.m_callerId));
    return found;
}

// The names, first names, topic words and numbers of every caller.
std::vector<std::string> Texts(SqliteConnection& sql)
{
    using caller_db_search_index::kIndexedChars;
    constexpr int kEndsFrom = kIndexedChars - 100;
    std::vector<std::string> texts;
    SqliteStatement rows = sql.Prepare("SELECT Name FROM QX4_Anrufer UNION ALL SELECT Vorname FROM QX4_Anrufer UNION "
                                       "ALL SELECT Thema FROM QX4_Anrufer UNION ALL SELECT PhoneNumber FROM "
                                       "QX4_PhoneNumbers");
    while (rows.Step()) {
        // The pieces on either side of a zero byte, each a text to search for;
        // those after one count many times, as few of the texts hold one.
        const std::string text = rows.Text(0);
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find('\0', start), text.size());
            for (int copies = start == 0 ? 1 : 20; end > start && copies > 0; --copies)
                texts.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
    // The ends of long texts on their own, so that many words stand across
    // and beyond the part the index keeps.
    SqliteStatement ends = sql.Prepare(platform::Format(
        "SELECT substr(Name, %d) FROM QX4_Anrufer WHERE length(Name) > %d UNION ALL SELECT substr(Thema, %d) FROM "
        "QX4_Anrufer WHERE length(Thema) > %d",
        kEndsFrom, kIndexedChars, kEndsFrom, kIndexedChars));
    while (ends.Step())
        texts.push_back(ends.Text(0));
    return texts;
}

TEST_F(CallerDbFixture, RandomSearchesFindWhatReadingEveryRowFinds)
{
    constexpr int kCallers = 150;
    constexpr int kSearchesPerPhase = 300;
    const char* chosen = std::getenv("QX4_SEARCH_SEED");
    const unsigned seed = chosen != nullptr ? static_cast<unsigned>(std::strtoul(chosen, nullptr, 10)) : 20261215u;
    SCOPED_TRACE(platform::Format("seed %u (QX4_SEARCH_SEED)", seed));
    RandomSearch random(seed);
    for (int i = 0; i < kCallers; ++i) {
        CCallerInfo caller = random.Caller();
        ASSERT_TRUE(store.WriteCaller(caller)) << store.GetLastError();
    }
    // Another program stores values of other kinds in some of them.
    SqliteConnection& other = Sql();
    const auto storeValue = [&](const std::string& statement, const std::string& text) {
        const auto [value, bound] = random.StoredValue(text);
        std::string sql = statement;
        sql.replace(sql.find("{v}"), 3, value);
        SqliteStatement change = other.Prepare(sql);
        change.Bind(1, std::string_view(bound));
        EXPECT_TRUE(change.Run()) << sql << ": " << other.LastError();
    };
    for (int i = 0; i < kCallers / 2; ++i) {
        const std::string id = std::to_string(2 + random.Below(kCallers));
        const char* column = random.Chance(60) ? "Thema" : random.Chance(50) ? "Name" : "Telefon";
        storeValue(platform::Format("UPDATE QX4_Anrufer SET %s = {v} WHERE AnruferID = %s", column, id),
                   random.Topic());
        storeValue("UPDATE QX4_PhoneNumbers SET PhoneNumber = {v} WHERE AnruferID = " + id, random.Number());
    }
    CallerDbStore plain;
    ASSERT_EQ(plain.Open(File(), false), CallerDbOpenStatus::Opened);
    plain.IgnoreSearchIndex();
    const auto compare = [&](const char* phase) {
        const std::vector<std::string> texts = Texts(Sql());
        int mismatches = 0;
        for (int i = 0; i < kSearchesPerPhase && mismatches < 5; ++i) {
            std::string search = random.Word(texts);
            if (random.Chance(20))
                search += " " + random.Word(texts);
            const bool hd = random.Chance(10);
            const std::vector<std::string> indexed = FoundIds(store, search, hd);
            if (indexed != FoundIds(plain, search, hd)) {
                ++mismatches;
                ADD_FAILURE() << "seed " << seed << ", " << phase << ": the search \"" << search
                              << "\" finds other callers through the index than by reading every row";
            }
        }
    };
    // A topic longer than the index keeps, whatever the seed made; a name
    // longer than the index keeps, and a text with a zero byte, which the
    // index's texts end at while reading the row reads past it.
    SqliteStatement longTopic = other.Prepare("UPDATE QX4_Anrufer SET Thema = ?1 WHERE AnruferID = ?2");
    ASSERT_TRUE(longTopic.Bind(1, random.LongTopic()).Bind(2, 2 + random.Below(kCallers)).Run()) << other.LastError();
    ASSERT_TRUE(Sql().Execute("UPDATE QX4_Anrufer SET Name = Name || ' ' || substr(Thema, 1, 40000) WHERE "
                              "AnruferID = (SELECT MIN(AnruferID) FROM QX4_Anrufer WHERE length(Thema) > " +
                              std::to_string(caller_db_search_index::kIndexedChars) +
                              "); UPDATE QX4_Anrufer SET Thema = CAST(CAST(Name AS BLOB) || x'00' || CAST(Thema AS "
                              "BLOB) AS TEXT) WHERE AnruferID = (SELECT MAX(AnruferID) FROM QX4_Anrufer)"))
        << Sql().LastError();
    ASSERT_NE(Column("SELECT COUNT(*) FROM QX4_Anrufer WHERE length(Thema) > " +
                     std::to_string(caller_db_search_index::kIndexedChars))
                  .at(0),
              "0");
    CatchUpSearchIndex(store);
    compare("index filled");

    // Another program changes callers and numbers: the index only notes them.
    for (int i = 0; i < kCallers / 5; ++i) {
        const std::string id = std::to_string(2 + random.Below(kCallers));
        const std::string statements[] = {
            "UPDATE QX4_Anrufer SET Thema = {v} WHERE AnruferID = " + id,
            "UPDATE QX4_Anrufer SET Name = {v} WHERE AnruferID = " + id,
            "INSERT OR REPLACE INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) VALUES (" + id +
                ", '0471', 'Neu', ?1, {v})",
            "INSERT INTO QX4_Anrufer (Telefon, Name, Vorname, Thema) VALUES (NULL, ?1, '', {v})",
            "UPDATE QX4_PhoneNumbers SET PhoneNumber = {v} WHERE AnruferID = " + id,
            "UPDATE QX4_PhoneNumbers SET AnruferID = " + id +
                " WHERE ID = (SELECT MAX(ID) FROM QX4_PhoneNumbers) "
                "AND ?1 IS NOT NULL",
            "DELETE FROM QX4_Anrufer WHERE AnruferID = " + id + " AND ?1 IS NOT NULL",
        };
        const std::size_t which = static_cast<std::size_t>(random.Below(static_cast<int>(std::size(statements))));
        const std::string text = which == 4 ? random.Number() : random.Chance(15) ? random.LongTopic() : random.Topic();
        if (statements[which].find("{v}") != std::string::npos) {
            storeValue(statements[which], text);
            continue;
        }
        SqliteStatement change = other.Prepare(statements[which]);
        change.Bind(1, text);
        ASSERT_TRUE(change.Run()) << statements[which] << ": " << other.LastError();
    }
    ASSERT_NE(Column("SELECT COUNT(*) FROM QX4_SearchChanges").at(0), "0");
    compare("changes noted");

    CatchUpSearchIndex(store);
    ASSERT_EQ(Column("SELECT COUNT(*) FROM QX4_SearchChanges").at(0), "0");
    compare("caught up");
}

} // namespace
