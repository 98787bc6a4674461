// The place tables of the local caller database on a real file: the city, ZIP
// and country choices, the city and country of a number, and the
// international form of a number.
#include "caller_db_test_support.h"

#include "callerdb/phone_number_form.h"

#include <gmock/gmock.h>

using namespace caller_db_test;
using ::testing::ElementsAre;

namespace {

// Digits come back without "+" or "00"; std::nullopt means the number can't be completed.
// "089/1234567" at home in 49/30 loses its leading "0" and gets "49" in front, 49891234567, while
// "1234567" has no prefix and gets both codes, 49301234567.
TEST(PhoneNumberForm, InternationalDigitsFollowThePrefixAndTheHomeLocation)
{
    const HomeLocation berlin{"49", "30"};
    // Enough to complete a national number, but not a local one, which needs the area code too.
    const HomeLocation countryOnly{"49", ""};
    struct Case {
        const char* number;
        HomeLocation home;
        std::optional<std::string> digits;
    };
    // An empty home leaves only numbers with "+" or "00" solvable. A prefix with nothing behind it
    // gives no digits, yet "0" at home in Berlin gives "49": the "0" is dropped and the country
    // code alone remains.
    const Case cases[] = {
        {"+44 20 7946 0000", {}, "442079460000"},
        {"0044 (20) 7946-0000", {}, "442079460000"},
        {"089/1234567", berlin, "49891234567"},
        {"1234567", berlin, "49301234567"},
        {"089 1234567", {}, std::nullopt},      // national, no home country
        {"1234567", countryOnly, std::nullopt}, // local, no home area
        {"*31#0301234", berlin, std::nullopt},  // a service code
        {"+49+30", {}, std::nullopt},           // a second "+"
        {"0301234,5", berlin, std::nullopt},    // a pause
        {"+", {}, std::nullopt},
        {"00", {}, std::nullopt},
        {"0", berlin, "49"},
        {"1234", {"4x", "30"}, std::nullopt}, // a home code that is no number
    };
    for (const Case& c : cases)
        EXPECT_EQ(InternationalDigits(c.number, c.home), c.digits) << c.number;
}

// The home codes as a person may write them, in the file's parameters or the
// station's location settings: both back ends read them alike.
TEST(PhoneNumberForm, HomeCodesAreReadAsAPersonWritesThem)
{
    struct Case {
        const char* country;
        const char* area;
        const char* countryCode;
        const char* areaCode;
    };
    // Spaces, brackets, a trailing "-" and the leading "+" or zeros are dropped, but a letter or a
    // second "+" voids the whole code: "4x" becomes empty, not "4". The two codes are judged
    // apart, so "+49+1" leaves no country while "030-" beside it still gives "30".
    const Case cases[] = {
        {"49", "30", "49", "30"},
        {"+49", "030", "49", "30"},
        {"0049", "0 30", "49", "30"},
        {"+ 49", "(030)", "49", "30"},
        {"", "", "", ""},
        {"49", "0", "49", ""},
        {"4x", "3o", "", ""},
        {"+49+1", "030-", "", "30"},
    };
    for (const Case& c : cases) {
        const HomeLocation home = HomeLocationOf(c.country, c.area);
        EXPECT_EQ(home.countryCode, c.countryCode) << c.country;
        EXPECT_EQ(home.areaCode, c.areaCode) << c.area;
    }
}

// The spellings of a number keep its international form: "+490301234" (a
// stray "0" after the country code) is never "00301234", a number in Greece.
TEST(PhoneNumberForm, EverySpellingOfANumberHasItsInternationalForm)
{
    const HomeLocation berlin{"49", "30"};
    struct Case {
        const char* number;
        std::vector<std::string> keys;
    };
    // A national number gets all its forms: "0301234" also stands as "+49301234", "0049301234"
    // and, being in the home area, "1234". Where a "0" follows the country code, or the country is
    // another one ("00301234"), only the "+" and "00" forms are given.
    const Case cases[] = {
        {"+490301234", {"+490301234", "00490301234"}}, {"0301234", {"0301234", "+49301234", "0049301234", "1234"}},
        {"00301234", {"00301234", "+301234"}},         {"+49 30 1234", {"+49301234", "0049301234", "0301234", "1234"}},
        {"0049 0 30", {"0049030", "+49030"}},          {"*31#", {"*31#"}},
    };
    // Vectors are compared element by element, so the order of the keys counts as well, with the
    // spelling asked for first.
    for (const Case& c : cases)
        EXPECT_EQ(SameNumberKeys(c.number, berlin), c.keys) << c.number;
}

class CallerDbPlaces : public CallerDbFixture {
protected:
    void SetUp() override
    {
        // Must run first: the inserts below need tables that nothing in this class creates.
        CallerDbFixture::SetUp();
        // The rows are picked to collide: "Bern%er" and "Bern_er" hold LIKE's wildcards, the ZIP
        // "1011" starts two others, area code "1" also starts "151", and Bergen and Percent_Land
        // have empty codes. No home location is set here.
        ASSERT_TRUE(Sql().Execute(
            "INSERT INTO QX4_Countries (ID, Name, DialCode) VALUES (1, 'Germany', '49'), (2, 'United Kingdom', '44'), "
            "(3, 'Gibraltar', '350'), (4, 'Percent_Land', '');"
            "INSERT INTO QX4_Cities (ID, Name, AreaCode, CountryID, Mobile) VALUES (10, 'Berlin', '30', 1, 0), "
            "(11, 'Bergen', '', 1, 0), (12, 'München', '89', 1, 0), (13, 'Mobile D1', '151', 1, 1), "
            "(14, 'London', '20', 2, 0), (15, 'Bern%er', '1', 1, 0), (16, 'Bern_er', '2', 1, 0);"
            "INSERT INTO QX4_ZipCodes (ZIP, CityID) VALUES ('10115', 10), ('10117', 10), ('80331', 12), "
            "('1011', 14);"));
    }
    void SetHome(const char* country, const char* area)
    {
        SqliteStatement set = Sql().Prepare("INSERT OR REPLACE INTO QX4_Parameters (Name, Value) VALUES (?, ?)");
        ASSERT_TRUE(set.Bind(1, "HomeCountryCode").Bind(2, country).Run());
        // SQLite takes no new bindings on a statement that has run until it is reset.
        set.Reset();
        ASSERT_TRUE(set.Bind(1, "HomeAreaCode").Bind(2, area).Run());
    }
};

TEST_F(CallerDbPlaces, ChoicesListWhatStartsWithTheSearchText)
{
    struct Case {
        const char* search;
        // 0 stands for all countries.
        std::int32_t country;
        bool byAreaCode;
        // Each row reads name, area code, country and ID, parted by "|"; an empty area code leaves
        // "||".
        std::vector<std::string> rows;
    };
    // Only "*" and "?" are wildcards. Were "%" or "_" passed on to LIKE as such, "Bern%" and
    // "Bern_" would each list both Bern cities. "?" stands for one character, so "M?n*" finds the
    // two-byte "ü" of München.
    const Case cities[] = {
        {"ber",
         0,
         false,
         {"Bergen||Germany|11", "Berlin|30|Germany|10", "Bern%er|1|Germany|15", "Bern_er|2|Germany|16"}},
        {"Bern%", 0, false, {"Bern%er|1|Germany|15"}},
        {"Bern_", 0, false, {"Bern_er|2|Germany|16"}},
        {"", 2, false, {"London|20|United Kingdom|14"}},
        {"*", 2, false, {"London|20|United Kingdom|14"}},
        {"M?n*", 0, false, {"München|89|Germany|12"}},
        {"15", 0, true, {"Mobile D1|151|Germany|13"}},
        {"x'; DROP TABLE QX4_Cities; --", 0, false, {}},
    };
    for (const Case& c : cities) {
        // Filled beforehand, so that a call which appends to the list or leaves it alone fails,
        // even where no row is expected.
        std::vector<std::string> rows{"left over"};
        ASSERT_TRUE(store.ListCities(c.search, c.country, c.byAreaCode, rows)) << store.GetLastError();
        EXPECT_EQ(rows, c.rows) << c.search;
    }
    std::vector<std::string> rows;
    ASSERT_TRUE(store.ListZipCodes("1011", false, rows));
    EXPECT_THAT(rows, ElementsAre("1011|London|14", "10115|Berlin|10", "10117|Berlin|10"));
    // With true only the ZIP itself is listed, no longer those that start with it.
    ASSERT_TRUE(store.ListZipCodes("1011", true, rows));
    EXPECT_THAT(rows, ElementsAre("1011|London|14"));
    ASSERT_TRUE(store.ListCountries("g", rows));
    EXPECT_THAT(rows, ElementsAre("Germany|49|1", "Gibraltar|350|3"));
    ASSERT_TRUE(store.ListCountries("*", rows));
    EXPECT_EQ(rows.size(), 4u) << "\"*\" lists every country";
    ASSERT_TRUE(store.ListCountries("Percent_", rows));
    EXPECT_THAT(rows, ElementsAre("Percent_Land||4"));
}

TEST_F(CallerDbPlaces, ANumberIsPlacedAndFormattedByTheLongestCodes)
{
    struct Case {
        const char* number;
        bool found;
        const char* city;
        const char* country;
        bool mobile;
        const char* normalised;
        const char* formatted;
    };
    // "0151 2345" becomes 49 151 2345, which fits area code "1" as well as "151"; the longer wins,
    // hence Mobile D1. Gibraltar has no cities, and the country alone counts as found. "+1 212"
    // stays unplaced although Percent_Land's empty dial code starts every number.
    const Case cases[] = {
        {"1234567", true, "Berlin", "Germany", false, "+49301234567", "+49 30 1234567"},
        {"089 123", true, "München", "Germany", false, "+4989123", "+49 89 123"},
        {"0151 2345", true, "Mobile D1", "Germany", true, "+491512345", "+49 151 2345"},
        {"+44 20 7946 0000", true, "London", "United Kingdom", false, "+442079460000", "+44 20 79460000"},
        {"+350 200 12345", true, "", "Gibraltar", false, "+35020012345", "+350 20012345"},
        {"+1 212 555 0100", false, "", "", false, "+12125550100", "+12125550100"},
        {"*31#", false, "", "", false, "*31#", "*31#"},
    };
    // The home codes as written into the parameters: digits alone, or as a
    // person may write them.
    for (const auto& [country, area] : {std::pair{"49", "30"}, std::pair{"+49", "030"}, std::pair{"0049", "(0)30"}}) {
        SetHome(country, area);
        for (const Case& c : cases) {
            caller_db_places::NumberPlace place;
            // Starts as the opposite of what is expected, so a call that never sets it fails.
            bool found = !c.found;
            // The return value tells whether the look-up ran; a number without a place still
            // returns true, with found false.
            ASSERT_TRUE(store.LocateNumber(c.number, place, found)) << store.GetLastError();
            EXPECT_EQ(found, c.found) << c.number;
            EXPECT_EQ(place.city, c.city) << c.number;
            EXPECT_EQ(place.country, c.country) << c.number;
            EXPECT_EQ(place.mobile, c.mobile) << c.number;
            caller_db_places::FormattedNumber form;
            ASSERT_TRUE(store.FormatNumber(c.number, form)) << store.GetLastError();
            EXPECT_EQ(form.normalised, c.normalised) << c.number;
            EXPECT_EQ(form.formatted, c.formatted) << c.number;
        }
    }
}

TEST_F(CallerDbPlaces, WithoutAHomeLocationOnlyInternationalNumbersArePlaced)
{
    caller_db_places::NumberPlace place;
    bool found = true;
    ASSERT_TRUE(store.LocateNumber("0301234", place, found));
    EXPECT_FALSE(found);
    caller_db_places::FormattedNumber form;
    // Formatting succeeds without a home location too, and hands the number back without a country
    // code.
    ASSERT_TRUE(store.FormatNumber("0301234", form));
    EXPECT_EQ(form.normalised, "0301234");
    // "0049" brings its own country code, so the rest, "301234", is matched to Berlin's area code
    // "30" without any home codes.
    ASSERT_TRUE(store.LocateNumber("004930 1234", place, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(place.city, "Berlin");
}

} // namespace
