/*
 * Answers place questions from the country, city and ZIP tables. The list functions bind a search
 * pattern, run one query and leave it to CollectRows to join the columns into texts. LocateNumber
 * and FormatNumber both go through MatchNumber, which reads the home location, brings the number
 * into international digits and has MatchDigits look up first the country, then a city within it.
 * An unknown place is a normal answer, kept apart from an engine failure.
 */
#include "callerdb/caller_db_places.h"

#include "callerdb/like_pattern.h"
#include "callerdb/search_words.h"
#include "callerdb/sqlite_connection.h"
#include "platform/format.h"

namespace caller_db_places {

// An object added here belongs in kObjects in the header too. No foreign keys are declared, so a
// city may name a country that has no row, and a ZIP code a city that has none; the list queries
// allow for that.
const char* const kCreateSql =
    "CREATE TABLE IF NOT EXISTS QX4_Countries (ID INTEGER PRIMARY KEY, Name TEXT NOT NULL COLLATE NOCASE, "
    "DialCode TEXT NOT NULL DEFAULT '');"
    "CREATE INDEX IF NOT EXISTS QX4_Countries_Name ON QX4_Countries(Name);"
    "CREATE TABLE IF NOT EXISTS QX4_Cities (ID INTEGER PRIMARY KEY, Name TEXT NOT NULL COLLATE NOCASE, "
    "AreaCode TEXT NOT NULL DEFAULT '', CountryID INTEGER NOT NULL DEFAULT 0, Mobile INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS QX4_Cities_Name ON QX4_Cities(Name);"
    "CREATE INDEX IF NOT EXISTS QX4_Cities_AreaCode ON QX4_Cities(CountryID, AreaCode);"
    "CREATE TABLE IF NOT EXISTS QX4_ZipCodes (ID INTEGER PRIMARY KEY, ZIP TEXT NOT NULL COLLATE NOCASE, "
    "CityID INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS QX4_ZipCodes_ZIP ON QX4_ZipCodes(ZIP);"
    "CREATE TABLE IF NOT EXISTS QX4_Parameters (Name TEXT PRIMARY KEY COLLATE NOCASE, Value TEXT);";

namespace {

// What the place tables know of a number in its international form.
struct Match {
    // Set apart from the texts, since a number may match a country and still no city.
    bool country = false;
    std::string countryName;
    std::string dialCode;
    std::string cityName;
    std::string areaCode;
    bool mobile = false;
};

// For "4930123456", with a country "49" and in it an area code "30", the country query compares
// the first two digits with "49", and the city query then gets "30123456". The empty codes are
// left out because an empty text starts every number. Of equally long codes the lowest ID wins.
bool MatchDigits(SqliteConnection& db, const std::string& digits, Match& match)
{
    // The longest code that starts the digits wins; codes are compared as
    // plain text, never as patterns.
    SqliteStatement country =
        db.Prepare("SELECT ID, Name, DialCode FROM QX4_Countries WHERE DialCode <> '' AND "
                   "substr(?1, 1, length(DialCode)) = DialCode ORDER BY length(DialCode) DESC, ID LIMIT 1");
    country.Bind(1, digits);
    // No row means no known country: that succeeds with match left as it was, and no city is
    // looked up.
    if (!country.Step())
        return !country.Failed();
    match.country = true;
    match.countryName = country.Text(1);
    match.dialCode = country.Text(2);
    SqliteStatement city =
        db.Prepare("SELECT Name, AreaCode, Mobile FROM QX4_Cities WHERE CountryID = ?1 AND AreaCode <> '' AND "
                   "substr(?2, 1, length(AreaCode)) = AreaCode ORDER BY length(AreaCode) DESC, ID LIMIT 1");
    // The country statement still stands on its row here, so its ID can be read. The dial code is
    // known to start the digits, so the cut never goes past their end.
    city.Bind(1, country.Int(0)).Bind(2, digits.substr(match.dialCode.size()));
    if (city.Step()) {
        match.cityName = city.Text(0);
        match.areaCode = city.Text(1);
        match.mobile = city.Int(2) != 0;
    }
    return !city.Failed();
}

// The number's international digits (none when it has no such form) and what
// the tables know of them.
bool MatchNumber(SqliteConnection& db, std::string_view number, std::optional<std::string>& digits, Match& match)
{
    // Read anew for each number, so a changed home code counts from the next call on.
    HomeLocation home;
    if (!ReadHomeLocation(db, home))
        return false;
    digits = InternationalDigits(number, home);
    return !digits || MatchDigits(db, *digits, match);
}

// Runs a list query whose parameters are already bound; one text per row from
// its columns, the last one a number.
bool CollectRows(SqliteStatement& query, int textColumns, std::vector<std::string>& rows)
{
    // The query must select textColumns texts and then the number, which is therefore at index
    // textColumns. With 3, a city row becomes "Berlin|30|Germany|7". The size is tested before
    // Step, so no row beyond the limit is fetched.
    rows.clear();
    while (static_cast<int>(rows.size()) < kListLimit && query.Step()) {
        std::string row;
        for (int column = 0; column < textColumns; ++column)
            row += query.Text(column) + "|";
        row += platform::Format("%d", static_cast<int>(query.Int(textColumns)));
        rows.push_back(std::move(row));
    }
    return !query.Failed();
}

// What starts with the search text; "*" and "?" in it are the search's
// wildcards ("*" alone lists every place), as in the phone book.
std::string Prefix(std::string_view search)
{
    // The escape character must be the one named in the ESCAPE clause of the queries that bind
    // this pattern.
    return SearchWordLikePattern(search, '\\') + "%";
}

} // namespace

bool ListCities(SqliteConnection& db, std::string_view search, std::int32_t countryId, bool byAreaCode,
                std::vector<std::string>& rows)
{
    // Only a fixed column name and the limit are formatted into the statement; the search text is
    // bound. A countryId of 0 or less switches the country condition off. The left join keeps a
    // city without a country row, with an empty country name.
    SqliteStatement query = db.Prepare(platform::Format(
        "SELECT c.Name, c.AreaCode, IFNULL(n.Name, ''), c.ID FROM QX4_Cities c LEFT JOIN QX4_Countries n ON "
        "n.ID = c.CountryID WHERE c.%s LIKE ?1 ESCAPE '\\' AND (?2 <= 0 OR c.CountryID = ?2) "
        "ORDER BY c.Name, c.ID LIMIT %d",
        byAreaCode ? "AreaCode" : "Name", kListLimit));
    query.Bind(1, Prefix(search)).Bind(2, countryId);
    return CollectRows(query, 3, rows);
}

bool ListZipCodes(SqliteConnection& db, std::string_view search, bool exact, std::vector<std::string>& rows)
{
    SqliteStatement query = db.Prepare(platform::Format(
        "SELECT z.ZIP, IFNULL(c.Name, ''), z.CityID FROM QX4_ZipCodes z LEFT JOIN QX4_Cities c ON c.ID = z.CityID "
        "WHERE z.ZIP LIKE ?1 ESCAPE '\\' ORDER BY z.ZIP, c.Name, z.ID LIMIT %d",
        kListLimit));
    // The exact search is still a LIKE, but its text is escaped and gets no trailing "%", so it
    // must cover the whole ZIP. One ZIP may give several rows, one for each of its cities.
    query.Bind(1, exact ? EscapeLike(search) : Prefix(search));
    return CollectRows(query, 2, rows);
}

bool ListCountries(SqliteConnection& db, std::string_view search, std::vector<std::string>& rows)
{
    SqliteStatement query = db.Prepare(platform::Format(
        "SELECT Name, DialCode, ID FROM QX4_Countries WHERE Name LIKE ?1 ESCAPE '\\' ORDER BY Name, ID LIMIT %d",
        kListLimit));
    query.Bind(1, Prefix(search));
    return CollectRows(query, 2, rows);
}

bool ReadHomeLocation(SqliteConnection& db, HomeLocation& home)
{
    home = {};
    // The codes as a person may have written them ("+49", "030"): read as a
    // caller server reads the station's location settings.
    std::string country;
    // A code without a row stays empty and is passed on to HomeLocationOf like that.
    std::string area;
    SqliteStatement query = db.Prepare("SELECT Name, Value FROM QX4_Parameters WHERE Name IN "
                                       "('HomeCountryCode', 'HomeAreaCode')");
    while (query.Step()) {
        const std::string name = query.Text(0);
        (name == "HomeCountryCode" ? country : area) = query.Text(1);
    }
    home = HomeLocationOf(country, area);
    return !query.Failed();
}

bool LocateNumber(SqliteConnection& db, std::string_view number, NumberPlace& place, bool& found)
{
    // Cleared before the look-up, so a failure leaves an empty place and found false.
    place = {};
    found = false;
    std::optional<std::string> digits;
    Match match;
    if (!MatchNumber(db, number, digits, match))
        return false;
    // A number without an international form also ends here, with found false and the result true.
    // A found country may come with an empty city.
    found = match.country;
    place.city = match.cityName;
    place.country = match.countryName;
    place.mobile = match.mobile;
    return true;
}

bool FormatNumber(SqliteConnection& db, std::string_view number, FormattedNumber& out)
{
    // Set before anything can fail: on an engine error, or without an international form, both
    // outputs keep the text as given.
    out.normalised = std::string(number);
    out.formatted = std::string(number);
    std::optional<std::string> digits;
    Match match;
    if (!MatchNumber(db, number, digits, match))
        return false;
    if (!digits)
        return true;
    out.normalised = "+" + *digits;
    if (!match.country) {
        out.formatted = out.normalised;
        return true;
    }
    // With dial code "49" and area code "30", "4930123456" becomes "+49 30 123456"; without a
    // matching area code it becomes "+49 30123456".
    std::string rest = digits->substr(match.dialCode.size());
    out.formatted = "+" + match.dialCode;
    if (!match.areaCode.empty()) {
        out.formatted += " " + match.areaCode;
        // The area code was matched at the start of these same digits, so exactly its length is
        // removed.
        rest.erase(0, match.areaCode.size());
    }
    // Nothing is left when the number consists of its codes alone; the test avoids a trailing
    // blank.
    if (!rest.empty())
        out.formatted += " " + rest;
    return true;
}

} // namespace caller_db_places
