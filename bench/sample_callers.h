#pragma once
// Callers as a station's file holds them, for the caller database's
// benchmarks and measuring tools: realistic names, numbers and topics.
#include "callerdb/caller_db_store.h"
#include "callerdb/sqlite_connection.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sample_callers {

// Names and topics as a German station's listeners have them: common German
// and English surnames and first names, each caller one of each; a topic of
// one or two sentences of German or English prose, and every thousandth
// caller a topic of 20,000 characters of that prose. So the searches meet
// names that end in "mann" (Hoffmann, Neumann ...) and names and topic words
// that hold "a", "b" and "c" in turn (Albrecht, Nachbarschaft ...), and the
// letters as often as such text has them.
constexpr const char* kSurnames[] = {
    "Müller",    "Schmidt",    "Schneider",  "Fischer",  "Weber",    "Meyer",    "Wagner",    "Becker",     "Schulz",
    "Hoffmann",  "Schäfer",    "Koch",       "Bauer",    "Richter",  "Klein",    "Wolf",      "Schröder",   "Neumann",
    "Schwarz",   "Zimmermann", "Braun",      "Krüger",   "Hofmann",  "Hartmann", "Lange",     "Schmitt",    "Werner",
    "Schmitz",   "Krause",     "Meier",      "Lehmann",  "Schmid",   "Schulze",  "Maier",     "Köhler",     "Herrmann",
    "König",     "Walter",     "Mayer",      "Huber",    "Kaiser",   "Fuchs",    "Peters",    "Lang",       "Scholz",
    "Möller",    "Weiß",       "Jung",       "Hahn",     "Schubert", "Vogel",    "Friedrich", "Keller",     "Günther",
    "Frank",     "Berger",     "Winkler",    "Roth",     "Beck",     "Lorenz",   "Baumann",   "Franke",     "Albrecht",
    "Schuster",  "Simon",      "Ludwig",     "Böhm",     "Winter",   "Kraus",    "Martin",    "Schumacher", "Krämer",
    "Vogt",      "Stein",      "Jäger",      "Otto",     "Sommer",   "Groß",     "Seidel",    "Heinrich",   "Brandt",
    "Haas",      "Schreiber",  "Graf",       "Schulte",  "Dietrich", "Ziegler",  "Kuhn",      "Kühn",       "Pohl",
    "Engel",     "Horn",       "Busch",      "Bergmann", "Thomas",   "Voigt",    "Sauer",     "Arnold",     "Wolff",
    "Pfeiffer",  "Ernst",      "Lindner",    "Hübner",   "Kramer",   "Franz",    "Jansen",    "Peter",      "Hess",
    "Schilling", "Fink",       "Barth",      "Lorenzen", "Wendt",    "Kroll",    "Ott",       "Brinkmann",  "Dörr",
    "Kessler",   "Rieger",     "Stark",      "Smith",    "Johnson",  "Williams", "Brown",     "Jones",      "Miller",
    "Davis",     "Wilson",     "Taylor",     "Clark",    "Anderson", "Thompson", "White",     "Harris",     "Martinez",
    "Robinson",  "Lewis",      "Walker",     "Hall",     "Allen",    "Young",    "King",      "Wright",     "Scott",
    "Green",     "Baker",      "Adams",      "Nelson",   "Hill",     "Campbell", "Mitchell",  "Roberts",    "Carter",
    "Phillips",  "Evans",      "Turner",     "Parker",   "Collins",  "Edwards",  "Stewart",   "Morris",     "Murphy",
    "Cook",      "Rogers",     "Morgan",     "Cooper",   "Peterson", "Bailey",   "Reed",      "Kelly",      "Howard",
    "Cox",       "Ward",       "Richardson", "Watson",   "Brooks",   "Wood",     "James",     "Bennett",    "Gray",
    "Hughes",    "Price",      "Sanders",    "Myers",    "Long",     "Ross",     "Foster",    "Powell",     "Jenkins",
    "Perry",     "Russell",    "Sullivan",   "Bell",     "Coleman",  "Butler",   "Henderson", "Barnes",     "Fisher",
    "Graham",    "Murray",
};
constexpr const char* kFirstNames[] = {
    "Anna",    "Andreas",  "Barbara",   "Bernd",   "Christian", "Claudia", "Daniel", "Doris",    "Elisabeth", "Erik",
    "Frank",   "Gabriele", "Georg",     "Hans",    "Heike",     "Ingrid",  "Jakob",  "Jörg",     "Julia",     "Jürgen",
    "Karin",   "Klaus",    "Lena",      "Lukas",   "Maria",     "Markus",  "Monika", "Niklas",   "Petra",     "Ralf",
    "Renate",  "Sabine",   "Sebastian", "Stefan",  "Thomas",    "Ursula",  "Uwe",    "Wolfgang", "Yvonne",    "Zoe",
    "Alice",   "Benjamin", "Charlotte", "David",   "Emily",     "George",  "Hannah", "Isabella", "Jack",      "Jacob",
    "Jessica", "Liam",     "Lucy",      "Matthew", "Michael",   "Oliver",  "Olivia", "Rebecca",  "Sophie",    "William",
};

constexpr const char* kTopicSentences[] = {
    "Ruft wegen des Gewinnspiels an und möchte die Karten für das Konzert abholen.",
    "Beschwerde über die Musikauswahl am Samstagabend, zu viel Schlager.",
    "Erzählt vom Streit in der Nachbarschaft über die Hecke am Gartenzaun.",
    "Der Feuerwehrmann aus dem Nachbarort berichtet vom Einsatz in der Nacht.",
    "Fragt nach dem Titel des Liedes, das gestern kurz nach acht lief.",
    "Hat einen Stau auf der Autobahn zwischen Kassel und Göttingen gemeldet.",
    "Möchte seiner Frau zum Hochzeitstag einen Gruß schicken.",
    "Arbeitsrecht: hat eine Frage an den Anwalt in der Sprechstunde.",
    "Kaufmann im Ruhestand, ruft gern bei den Rätseln an.",
    "Abschied vom Moderator, der nach zwanzig Jahren aufhört.",
    "Lobt die Sendung über den Umbau des Bahnhofs.",
    "Zimmermann auf der Walz, erzählt von seiner Reise durch Bayern.",
    "Will beim Quiz mitmachen, kennt die Antwort auf die Frage zum Fußball.",
    "Schimpft über den Blitzer an der Bundesstraße hinter dem Ortsschild.",
    "Calls about the traffic report on the ring road this morning.",
    "Wants to dedicate a song to her grandmother who turns ninety today.",
    "Complains that the weather forecast was wrong again about the rain.",
    "Asked about the backstage tickets and the absence of the band.",
    "Retired fireman, talks about the old fire station in the village.",
    "Regular caller, always has a joke about the football club.",
    "Won the breakfast voucher last week and calls to say thank you.",
    "Reports a lost dog near the playground behind the church.",
    "Hausmann mit drei Kindern, ruft aus der Küche an.",
    "Fragt, ob der Weihnachtsmarkt wegen des Sturms abgesagt wird.",
};

class NoNumberTypes : public CallerDbNumberTypes {
public:
    int GetNumberTypeKind(std::int32_t) const override { return 0; }
    std::int32_t FindNumberTypeIdByName(std::string_view) const override { return 1; }
};

// The texts as a JSON array (none of them holds a quote or a backslash).
template <std::size_t N>
std::string JsonList(const char* const (&texts)[N])
{
    std::string json = "[";
    for (const char* text : texts)
        json += std::string(json.size() > 1 ? ",\"" : "\"") + text + "\"";
    return json + "]";
}

// The SQL that adds the callers 2 .. callers + 1, each with a surname and a
// first name of the lists, a topic of one or two of the sentences (every
// thousandth caller 20,000 characters of them) and three numbers: "030",
// "0171" and "089" followed by the caller's id ("030<id>" is also its
// "Telefon").
inline std::string SampleCallersSql(int callers)
{
    return std::string(
        "CREATE TEMP TABLE Surnames (k INTEGER PRIMARY KEY, v TEXT);"
        "CREATE TEMP TABLE FirstNames (k INTEGER PRIMARY KEY, v TEXT);"
        "CREATE TEMP TABLE Sentences (k INTEGER PRIMARY KEY, v TEXT);"
        "INSERT INTO Surnames SELECT key, value FROM json_each('" +
        JsonList(kSurnames) +
        "');"
        "INSERT INTO FirstNames SELECT key, value FROM json_each('" +
        JsonList(kFirstNames) +
        "');"
        "INSERT INTO Sentences SELECT key, value FROM json_each('" +
        JsonList(kTopicSentences) +
        "');"
        "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(callers + 1) +
        ") "
        "INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Ort, Thema) "
        "SELECT i, '030' || i, (SELECT v FROM Surnames WHERE k = i % " +
        std::to_string(std::size(kSurnames)) + "), (SELECT v FROM FirstNames WHERE k = i / 7 % " +
        std::to_string(std::size(kFirstNames)) +
        "), 'Berlin', CASE WHEN i % 1000 = 0 THEN substr(replace(hex(zeroblob(20)), '00', "
        "(SELECT group_concat(v, ' ') FROM Sentences)), 1, 20000) "
        "WHEN i % 3 = 0 THEN (SELECT v FROM Sentences WHERE k = i / 11 % " +
        std::to_string(std::size(kTopicSentences)) + ") || ' ' || (SELECT v FROM Sentences WHERE k = i / 13 % " +
        std::to_string(std::size(kTopicSentences)) + ") ELSE (SELECT v FROM Sentences WHERE k = i / 11 % " +
        std::to_string(std::size(kTopicSentences)) +
        ") END FROM n;"
        "INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) "
        "SELECT '030' || AnruferID, 'Private', AnruferID FROM QX4_Anrufer;"
        "INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) "
        "SELECT '0171' || AnruferID, 'Mobile', AnruferID FROM QX4_Anrufer;"
        "INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) "
        "SELECT '089' || AnruferID, 'Office', AnruferID FROM QX4_Anrufer;");
}

// Adds those callers to a file the store made, as an import does: without the
// tables' indexes and the search index's change notes the rows go in fast.
// The indexes are made again after the load, as a file in use has them; the
// next open of the store makes the search index anew (its triggers are not
// what it makes) and fills it. False when the engine failed.
inline bool LoadSampleCallers(SqliteConnection& sql, int callers)
{
    constexpr const char* kLoadIndexes = "'QX4_Anrufer_Telefon', 'QX4_Anrufer_Name', "
                                         "'QX4_PhoneNumbers_PhoneNumber', 'QX4_PhoneNumbers_AnruferID', "
                                         "'QX4_PhoneNumbers_PhoneNumberEnd'";
    SqliteStatement indexes = sql.Prepare(
        std::string("SELECT group_concat(sql, ';') FROM sqlite_master WHERE name IN (") + kLoadIndexes + ")");
    const std::string makeIndexes = indexes.Step() ? indexes.Text(0) : std::string();
    indexes = SqliteStatement();
    return !makeIndexes.empty() &&
           sql.Execute(
               "PRAGMA synchronous=OFF; PRAGMA cache_size=-262144;"
               "DROP INDEX QX4_Anrufer_Telefon; DROP INDEX QX4_Anrufer_Name; DROP INDEX QX4_PhoneNumbers_PhoneNumber;"
               "DROP INDEX QX4_PhoneNumbers_AnruferID; DROP INDEX QX4_PhoneNumbers_PhoneNumberEnd;"
               "DROP TRIGGER QX4_SearchChanges_CallerInsert;"
               "DROP TRIGGER QX4_SearchChanges_NumberInsert; DROP TRIGGER QX4_SearchWordChanges_CallerInsert; BEGIN;" +
               SampleCallersSql(callers) + "COMMIT;") &&
           sql.Execute(makeIndexes);
}

// Notes pasted in from elsewhere, as a station's file has them: every
// 10,000th caller's topic 100,000 characters of the prose, longer than the
// search index keeps whole.
inline constexpr const char* kLongTopicsSql =
    "UPDATE QX4_Anrufer SET Thema = substr(replace(hex(zeroblob(60)), '00', (SELECT group_concat(v, ' ') FROM "
    "Sentences)), 1, 100000) WHERE AnruferID % 10000 = 0";

// A station whose topics often start with the same word: every tenth topic
// starts "Über ", so that many topics start with a letter beyond ASCII.
inline constexpr const char* kUeberTopicsSql =
    "UPDATE QX4_Anrufer SET Thema = 'Über ' || Thema WHERE AnruferID % 10 = 0";

} // namespace sample_callers
