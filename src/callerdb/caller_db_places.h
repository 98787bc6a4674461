#pragma once
// The place tables of the local caller database: countries with their dial
// codes, cities with their area codes, and ZIP codes. A site fills them (the
// program only reads them); together with the home location they let the
// database name the city and country of a number, bring a number into its
// international form, and fill the city, ZIP and country choices.
//
//   QX4_Countries   ID (key), Name, DialCode   (digits without "+", e.g. "49")
//   QX4_Cities      ID (key), Name, AreaCode   (digits without the trunk "0"),
//                   CountryID, Mobile          (1: the code is a mobile network)
//   QX4_ZipCodes    ID (key), ZIP, CityID
//   QX4_Parameters  Name (key), Value          ("HomeCountryCode", "HomeAreaCode")
//
// Search texts are bound and matched literally as prefixes.
#include "callerdb/phone_number_form.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SqliteConnection;

namespace caller_db_places {

// Rows a list gives at most.
inline constexpr int kListLimit = 1000;

// Creates whatever of the tables and their indexes is missing.
extern const char* const kCreateSql;
// The tables and indexes kCreateSql creates.
inline constexpr std::array<std::string_view, 8> kObjects{"QX4_Countries",    "QX4_Countries_Name",  "QX4_Cities",
                                                          "QX4_Cities_Name",  "QX4_Cities_AreaCode", "QX4_ZipCodes",
                                                          "QX4_ZipCodes_ZIP", "QX4_Parameters"};

struct NumberPlace {
    std::string city;    // empty when no area code of the country matches
    std::string country; // empty when no country's dial code matches
    bool mobile = false; // the area code is a mobile network
};

struct FormattedNumber {
    std::string normalised; // "+<digits>"
    std::string formatted;  // "+<country> <area> <subscriber>", as far as they are known
};

// Every function answers false only when the engine failed (its reason is the
// connection's last error). Rows are "|"-joined texts:
// cities "name|area code|country|city id", ordered by name; with byAreaCode the
// search text is an area-code prefix; countryId > 0 keeps that country's cities.
bool ListCities(SqliteConnection& db, std::string_view search, std::int32_t countryId, bool byAreaCode,
                std::vector<std::string>& rows);
// ZIP codes "zip|city|city id", ordered by ZIP; exact: the whole ZIP, else a prefix.
bool ListZipCodes(SqliteConnection& db, std::string_view search, bool exact, std::vector<std::string>& rows);
// Countries "name|dial code|country id", ordered by name.
bool ListCountries(SqliteConnection& db, std::string_view search, std::vector<std::string>& rows);

bool ReadHomeLocation(SqliteConnection& db, HomeLocation& home);
// The country of the longest matching dial code and in it the city of the
// longest matching area code. found: a country matched.
bool LocateNumber(SqliteConnection& db, std::string_view number, NumberPlace& place, bool& found);
// A number without an international form keeps its text in both outputs.
bool FormatNumber(SqliteConnection& db, std::string_view number, FormattedNumber& out);

} // namespace caller_db_places
