/*
 * Checks a caller record: how it finds, selects and adds numbers, how long it stays blocked, what
 * counts as equal, and what it takes over from a line's state block. A number is spread over four
 * lists that share one index: its text, its type text, its type id and its database id, so many
 * checks look at several lists after a single call. CallerWithNumbers fills those lists, and
 * FakeNumberTypes answers the kind of a type id where ordinary, HD or extended numbers are told
 * apart. Tests that depend on time hold a ControlledClock and move it by hand. The table tests
 * build a new record for each row, so the rows do not depend on their order.
 */
#include "callerdb/caller_info.h"

#include "controlled_clock.h"
#include "registers/caller_state_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

using namespace caller_record;
using platform::DateTime;

// Times are counted in days, so a second is 1/86400 of one. Both PlusDays and the clock's Advance
// take this unit.
constexpr double kSecond = 1.0 / 86400.0;

// A number-type map with the kinds a test gives it; unknown ids are kind 0.
class FakeNumberTypes : public NumberTypeKinds {
public:
    explicit FakeNumberTypes(std::map<std::int32_t, int> kinds) : m_kinds(std::move(kinds)) {}
    int GetNumberTypeKind(std::int32_t typeId) const override
    {
        // Looked up with find because the method is const, and operator[] would add a missing id
        // to the map.
        const auto it = m_kinds.find(typeId);
        return it == m_kinds.end() ? 0 : it->second;
    }

private:
    std::map<std::int32_t, int> m_kinds;
};

// One number as it goes into the record: the four values of row i land at index i of the four
// lists. A numberId of 0 means the database has given the number no id yet.
struct NumberRow {
    const char* text;
    const char* type;
    std::int32_t typeId;
    std::int32_t numberId;
};

// A found caller with the numbers as the database hands them over.
CCallerInfo CallerWithNumbers(const std::vector<NumberRow>& rows)
{
    CCallerInfo record;
    record.m_state = kFound;
    record.m_callerId = 100;
    // The two id vectors are written by plain subscript and have twenty entries in a fresh record,
    // so rows must not hold more than twenty. Entries past the last row keep their defaults, type
    // id 1 and number id 0. The current number, m_number, is not set here.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        record.m_numbers.SetPart(static_cast<int>(i), rows[i].text);
        record.m_numberTypes.SetPart(static_cast<int>(i), rows[i].type);
        record.m_typeIds[i] = rows[i].typeId;
        record.m_numberIds[i] = rows[i].numberId;
    }
    return record;
}

// Copies the list into a vector, so that one EXPECT_EQ compares count, order and texts together
// and prints both sides when they differ.
std::vector<std::string> Parts(const CCallerInfo::NumberList& list)
{
    std::vector<std::string> parts;
    for (int i = 0; i < list.GetPartCount(); ++i)
        parts.push_back(list.GetPart(i));
    return parts;
}

TEST(CallerInfo, FreshRecordIsEmptyWithTwentyIdsEach)
{
    const CCallerInfo record;
    EXPECT_EQ(record.m_state, kEmpty);
    EXPECT_EQ(record.m_numbers.GetPartCount(), 0);
    EXPECT_EQ(record.m_typeIds, std::vector<std::int32_t>(20, 1));
    EXPECT_EQ(record.m_numberIds, std::vector<std::int32_t>(20, 0));
    // A number that is not in the list gets the same answers as an unused entry, type 1 and id 0,
    // so a caller of these methods cannot tell the two apart by the result.
    EXPECT_EQ(record.GetNumberTypeId("0301234"), 1);
    EXPECT_EQ(record.GetNumberId("0301234"), 0);
    EXPECT_EQ(record.m_blockedUntil, DateTime(0.0));
    EXPECT_FALSE(record.HasRecord());
    EXPECT_FALSE(record.IsBlocked());
    EXPECT_EQ(record.GetDisplayName(false, "", ""), "Unknown");
}

TEST(CallerInfo, FlagsCountOnlyForARecordState)
{
    // The range runs past both ends of the record states: 3 and 7 must still read as no record,
    // while 4, 5 and 6 count.
    for (std::int32_t state = 0; state <= 7; ++state) {
        CCallerInfo record;
        record.m_state = state;
        record.SetFlag1(true);
        record.SetFlag2(true);
        const bool hasRecord = state >= 4 && state <= 6;
        EXPECT_EQ(record.HasRecord(), hasRecord) << state;
        EXPECT_EQ(record.GetFlag1(), hasRecord) << state;
        EXPECT_EQ(record.GetFlag2(), hasRecord) << state;

        // The setters above ran in the same state, so their result alone would not show whether
        // the getter looks at the state too. With the field forced to 1, a false answer can only
        // come from the getter.
        record.m_flag1 = 1; // set directly, as the block's line display does
        EXPECT_EQ(record.GetFlag1(), hasRecord) << state;
    }
}

class CallerBlocking : public ::testing::Test {
protected:
    // The record is never handed a clock, yet its dates are compared exactly with clock.Now(). The
    // controlled time therefore has to be in place before a record is blocked, and it must stand
    // still between the call and the check.
    ControlledClock clock;
};

TEST_F(CallerBlocking, BlocksForThirtyDaysWithoutADateOfItsOwn)
{
    // In a state that stands for no caller, SetBlocked leaves no trace: the date stays 0.0, so a
    // later change of state cannot bring a block to life.
    CCallerInfo notFound;
    notFound.m_state = kNotFound;
    notFound.SetBlocked(true);
    EXPECT_FALSE(notFound.IsBlocked());
    EXPECT_EQ(notFound.m_blockedUntil, DateTime(0.0));

    CCallerInfo record;
    record.m_state = kFound;
    record.SetBlocked(true);
    EXPECT_EQ(record.m_blockedUntil, clock.Now().PlusDays(30));
    EXPECT_TRUE(record.IsBlocked());

    clock.Advance(30); // at the moment itself still blocked
    EXPECT_TRUE(record.IsBlocked());
    // The end is inclusive: after exactly 30 days now equals the stored date and the block holds,
    // and one second more ends it. Nothing has to clear the date for that, as IsBlocked compares
    // it with the present time.
    clock.Advance(kSecond);
    EXPECT_FALSE(record.IsBlocked());

    record.m_state = kNotFound; // blocked only while it stands for a caller
    // The date is set directly and lies a day ahead, so only the state can be the reason for the
    // false that follows.
    record.m_blockedUntil = clock.Now().PlusDays(1);
    EXPECT_FALSE(record.IsBlocked());
}

TEST_F(CallerBlocking, TakesAGivenDateOnlyWhenItLiesAhead)
{
    const DateTime ahead = clock.Now().PlusDays(3);
    CCallerInfo record;
    record.m_state = kEdited;
    record.SetBlocked(true, ahead);
    EXPECT_EQ(record.m_blockedUntil, ahead);

    // A block that is running is not extended or shortened by a second call: the date stays at 3
    // days, not 100. To change it, the block has to be lifted first.
    record.SetBlocked(true, clock.Now().PlusDays(100)); // already blocked: unchanged
    EXPECT_EQ(record.m_blockedUntil, ahead);

    record.SetBlocked(false);
    EXPECT_FALSE(record.IsBlocked());
    EXPECT_EQ(record.m_blockedUntil, DateTime(0.0));

    // None of these lies ahead: yesterday, the present moment itself, a null date and an invalid
    // one. Each falls back to the thirty days used when no date is given.
    for (const DateTime& until : {clock.Now().PlusDays(-1), clock.Now(), DateTime::Null(), DateTime::Invalid()}) {
        // Lifts the block of the pass before. Without this, SetBlocked(true) would keep the date
        // already there, and the later passes would only see the result of the first.
        record.SetBlocked(false);
        record.SetBlocked(true, until);
        EXPECT_EQ(record.m_blockedUntil, clock.Now().PlusDays(30));
    }
}

TEST(CallerInfo, NumberListLookups)
{
    CCallerInfo record = CallerWithNumbers({{"030 111", "Home", 5, 11}, {"sip:Eva@host", "SIP", 7, 12}});

    EXPECT_EQ(record.GetNumberById(12), "sip:Eva@host");
    EXPECT_EQ(record.GetNumberById(99), "");
    EXPECT_EQ(record.GetNumberTypeId("SIP:eva@HOST"), 7); // numbers are found in any case
    EXPECT_EQ(record.GetNumberId("030 111"), 11);
    EXPECT_EQ(record.GetNumberId("030 112"), 0);
    EXPECT_EQ(record.GetNumberTypeId(""), 1);

    EXPECT_TRUE(record.SelectNumberById(11));
    EXPECT_EQ(record.m_number, "030 111");
    EXPECT_EQ(record.GetCurrentNumberId(), 11);
    // A failed selection does not keep the earlier choice: the current number becomes empty, and
    // with it the current id reads 0.
    EXPECT_FALSE(record.SelectNumberById(13));
    EXPECT_EQ(record.m_number, "");
    EXPECT_EQ(record.GetCurrentNumberId(), 0);

    // Setting a type works only on a listed number; an unlisted one is refused and not added.
    // SetNumberText likewise goes by the database id and replaces the text in place, so the number
    // keeps its position.
    EXPECT_FALSE(record.SetNumberTypeId("0800", 3));
    EXPECT_TRUE(record.SetNumberText(12, "0171 222"));
    EXPECT_FALSE(record.SetNumberText(13, "x"));
    EXPECT_EQ(Parts(record.m_numbers), (std::vector<std::string>{"030 111", "0171 222"}));

    // Id vectors shorter than the list read as type 1 / id 0 and grow on demand.
    record.m_typeIds.clear();
    record.m_numberIds.clear();
    EXPECT_EQ(record.GetNumberTypeId("0171 222"), 1);
    EXPECT_EQ(record.GetNumberId("0171 222"), 0);
    // The number sits at index 1 of the list while the vector is empty, so the vector grows to two
    // entries: index 0 is filled with the default 1 and index 1 takes the 9.
    EXPECT_TRUE(record.SetNumberTypeId("0171 222", 9));
    EXPECT_EQ(record.m_typeIds, (std::vector<std::int32_t>{1, 9}));
}

TEST(CallerInfo, SetCurrentNumber)
{
    struct Case {
        const char* what;
        const char* text;
        std::int32_t numberId;
        std::vector<std::string> numbers;
        std::vector<std::string> types;
        std::vector<std::int32_t> typeIds;   // first entries
        std::vector<std::int32_t> numberIds; // first entries
        const char* current;
    };
    // The second number has id 0, so it is the entry that a text without a database id may
    // overwrite.
    const std::vector<NumberRow> start = {{"030 111", "Home", 5, 11}, {"0555", "?", 1, 0}};
    // The rows show the order of the search. A listed id wins and the text is ignored: "0999" with
    // id 11 selects "030 111". An unlisted id such as 42 adds a third entry with type "?" and type
    // id 1. With id 0 the text is looked for first, and only an unknown text replaces "0555" at
    // index 1, which keeps its type.
    const Case cases[] = {
        {"known id selects its number", "0999", 11, {"030 111", "0555"}, {"Home", "?"}, {5, 1}, {11, 0}, "030 111"},
        {"new id appends", "0999", 42, {"030 111", "0555", "0999"}, {"Home", "?", "?"}, {5, 1, 1}, {11, 0, 42}, "0999"},
        {"no id: the number without a database id takes the text",
         "0999",
         0,
         {"030 111", "0999"},
         {"Home", "?"},
         {5, 1},
         {11, 0},
         "0999"},
        {"no id, known text: the listed number is used as it is",
         "030 111",
         0,
         {"030 111", "0555"},
         {"Home", "?"},
         {5, 1},
         {11, 0},
         "030 111"},
        {"empty text with an unknown id changes nothing",
         "",
         42,
         {"030 111", "0555"},
         {"Home", "?"},
         {5, 1},
         {11, 0},
         ""},
    };
    for (const Case& c : cases) {
        CCallerInfo record = CallerWithNumbers(start);
        record.SetCurrentNumber(c.text, c.numberId);
        EXPECT_EQ(Parts(record.m_numbers), c.numbers) << c.what;
        EXPECT_EQ(Parts(record.m_numberTypes), c.types) << c.what;
        // The id vectors hold twenty entries, so only as many as the row lists are compared; the
        // defaults behind them are not checked here.
        EXPECT_EQ(std::vector<std::int32_t>(record.m_typeIds.begin(), record.m_typeIds.begin() + c.typeIds.size()),
                  c.typeIds)
            << c.what;
        EXPECT_EQ(std::vector<std::int32_t>(record.m_numberIds.begin(),
                                            record.m_numberIds.begin() + c.numberIds.size()),
                  c.numberIds)
            << c.what;
        EXPECT_EQ(record.m_number, c.current) << c.what;
    }

    // Without a number lacking a database id, an unknown text is appended as type "?".
    CCallerInfo record = CallerWithNumbers({{"030 111", "Home", 5, 11}});
    record.SetCurrentNumber("0777", -1);
    EXPECT_EQ(Parts(record.m_numbers), (std::vector<std::string>{"030 111", "0777"}));
    // The id is stored as it was passed, -1, and not turned into 0.
    EXPECT_EQ(record.m_numberIds[1], -1);
}

TEST(CallerInfo, NumbersBeyondTheTwentiethGrowTheIdVectors)
{
    CCallerInfo record;
    // The numbers run from "01" with id 1001 to "021" with id 1021. The last one lands at index
    // 20, one past the twenty entries a record starts with, so both id vectors must grow together
    // to 21.
    for (int i = 1; i <= 21; ++i)
        record.SetCurrentNumber("0" + std::to_string(i), 1000 + i);
    EXPECT_EQ(record.m_numbers.GetPartCount(), 21);
    // An ASSERT, because the subscript 20 below would read past the end of a shorter vector.
    ASSERT_EQ(record.m_numberIds.size(), 21u);
    EXPECT_EQ(record.m_typeIds.size(), 21u);
    EXPECT_EQ(record.m_numberIds[20], 1021);
    EXPECT_EQ(record.GetNumberById(1021), "021");
    EXPECT_EQ(record.GetCurrentNumberId(), 1021);
}

TEST(CallerInfo, EqualityComparesTheCallerButNotTheCarriedValues)
{
    ControlledClock clock;
    CCallerInfo base = CallerWithNumbers({{"030 111", "Home", 5, 11}});
    base.m_name = "Maier";
    base.m_topic = "line one\nline two";
    base.m_number = "030 111";
    base.m_blockedUntil = clock.Now();

    const CCallerInfo copy = base;
    EXPECT_TRUE(copy.IsEqual(base));

    using Change = std::function<void(CCallerInfo&)>;
    // Each change is applied alone to a new copy of the base, so a field left out of the
    // comparison shows up under its own name. A field added to the record belongs either here or
    // in the table of changes that keep records equal.
    const std::pair<const char*, Change> different[] = {
        {"state",
         [](CCallerInfo& r) {
             r.m_state = kEdited;
         }},
        {"caller id",
         [](CCallerInfo& r) {
             r.m_callerId = 101;
         }},
        {"name case",
         [](CCallerInfo& r) {
             r.m_name = "maier";
         }},
        {"first name",
         [](CCallerInfo& r) {
             r.m_firstName = "Eva";
         }},
        {"street",
         [](CCallerInfo& r) {
             r.m_street = "Weg 1";
         }},
        {"zip",
         [](CCallerInfo& r) {
             r.m_zip = "10115";
         }},
        {"town",
         [](CCallerInfo& r) {
             r.m_town = "Berlin";
         }},
        {"topic",
         [](CCallerInfo& r) {
             r.m_topic = "line one";
         }},
        {"number",
         [](CCallerInfo& r) {
             r.m_number = "";
         }},
        {"gender",
         [](CCallerInfo& r) {
             r.m_gender = 1;
         }},
        {"mood",
         [](CCallerInfo& r) {
             r.m_mood = 3;
         }},
        {"blocked-until",
         [&](CCallerInfo& r) {
             // Dates are compared with a tolerance: 0.6 seconds from the base date is a
             // difference, while 0.4 seconds, in the second table, is not.
             r.m_blockedUntil = clock.Now().PlusDays(0.6 * kSecond);
         }},
        {"blocked-until null",
         [](CCallerInfo& r) {
             r.m_blockedUntil = DateTime::Null();
         }},
        {"flag 1",
         [](CCallerInfo& r) {
             r.m_flag1 = 1;
         }},
        {"numbers",
         [](CCallerInfo& r) {
             r.m_numbers.SetPart(1, "0800");
         }},
        {"number types",
         [](CCallerInfo& r) {
             r.m_numberTypes.SetPart(0, "Work");
         }},
        {"type id",
         [](CCallerInfo& r) {
             // Index 19 belongs to no number, as the list has just one. Type ids are compared over
             // the whole vector, unused entries and length included.
             r.m_typeIds[19] = 2;
         }},
        {"type id count",
         [](CCallerInfo& r) {
             r.m_typeIds.push_back(1);
         }},
    };
    for (const auto& [what, change] : different) {
        CCallerInfo changed = base;
        change(changed);
        EXPECT_TRUE(changed.IsDifferent(base)) << what;
    }

    const std::pair<const char*, Change> same[] = {
        {"value 1",
         [](CCallerInfo& r) {
             r.m_value1 = 7;
         }},
        {"value 2",
         [](CCallerInfo& r) {
             r.m_value2 = 99;
         }},
        {"flag 2",
         [](CCallerInfo& r) {
             r.m_flag2 = 1;
         }},
        {"date 1",
         [](CCallerInfo& r) {
             r.m_date1 = DateTime(40000);
         }},
        {"date 3",
         [](CCallerInfo& r) {
             r.m_date3 = DateTime::Null();
         }},
        {"date 4",
         [](CCallerInfo& r) {
             r.m_date4 = DateTime::Invalid();
         }},
        {"number id",
         [](CCallerInfo& r) {
             // Number ids take no part in the comparison, neither their values nor their count.
             // Code that needs them to match has to compare them itself.
             r.m_numberIds[0] = 77;
         }},
        {"number id count",
         [](CCallerInfo& r) {
             r.m_numberIds.resize(3);
         }},
        {"blocked-until within half a second",
         [&](CCallerInfo& r) {
             r.m_blockedUntil = clock.Now().PlusDays(0.4 * kSecond);
         }},
        {"number list grown and shrunk again",
         [](CCallerInfo& r) {
             // The text grows to 500 characters and returns to what it was. Equality must depend
             // on the texts alone, not on the room the list has taken up meanwhile.
             r.m_numbers.SetPart(0, std::string(500, '1'));
             r.m_numbers.SetPart(0, "030 111");
         }},
    };
    for (const auto& [what, change] : same) {
        CCallerInfo changed = base;
        change(changed);
        EXPECT_TRUE(changed.IsEqual(base)) << what;
    }
}

TEST(CallerInfo, CopiesAreIndependent)
{
    CCallerInfo original = CallerWithNumbers({{"030 111", "Home", 5, 11}});
    CCallerInfo copy(original);
    // The copy is changed in all three kinds of storage and the original is read afterwards; a
    // list shared between the two would show the new value there.
    copy.m_numbers.SetPart(0, "0999");
    copy.m_numberTypes.SetPart(0, "HD");
    copy.m_typeIds[0] = 2;
    EXPECT_EQ(original.m_numbers.GetPart(0), "030 111");
    EXPECT_EQ(original.m_numberTypes.GetPart(0), "Home");
    EXPECT_EQ(original.m_typeIds[0], 5);

    CCallerInfo assigned;
    assigned = copy;
    EXPECT_TRUE(assigned.IsEqual(copy));
}

TEST(CallerInfo, DisplayName)
{
    struct Case {
        const char* name;
        const char* firstName;
        const char* ownNumber;
        bool nameOnly;
        const char* number;
        const char* fallback;
        const char* expected;
    };
    // "Unknown" in any case counts as no last name, so "Unknown" with "Eva" gives "Eva", and with
    // nameOnly the result is empty. With neither name set, the order is the fallback text, the
    // record's own number, the number passed in, and at last "Unknown".
    const Case cases[] = {
        {"Maier", "Eva", "", false, "", "", "Eva Maier"},
        {"Maier", "Eva", "", true, "", "", "Maier"},
        {"Unknown", "Eva", "", false, "", "", "Eva"},
        {"unknown", "Eva", "", true, "", "", ""},
        {"", "", "030 111", false, "0999", "Line 2", "Line 2"},
        {"", "", "030 111", false, "0999", "", "030 111"}, // the record's own number first
        {"", "", "", false, "0999", "", "0999"},
        {"", "", "", false, "", "", "Unknown"},
    };
    for (const Case& c : cases) {
        CCallerInfo record;
        record.m_name = c.name;
        record.m_firstName = c.firstName;
        record.m_number = c.ownNumber;
        EXPECT_EQ(record.GetDisplayName(c.nameOnly, c.number, c.fallback), c.expected)
            << c.name << "/" << c.firstName << "/" << c.ownNumber;
    }
}

TEST(CallerInfo, PickByHdNumbers)
{
    // Type 20 has kind 2, which marks HD, and 21 is ordinary. Type 1, used in several rows, is not
    // in the map and so is ordinary as well.
    const FakeNumberTypes database({{20, 2}, {21, 0}});
    struct Case {
        const char* what;
        std::vector<NumberRow> numbers;
        bool clearTypeIds;
        bool includeOrdinary;
        bool includeHd;
        bool expected;
    };
    // A number is HD by the text "HD" in any case or by kind 2. A record without numbers counts as
    // ordinary. From two numbers on, includeHd alone decides: when set, at least one HD number is
    // needed; when not set, at least one ordinary one. So two ordinary numbers are turned down
    // when HD is asked for, even with includeOrdinary true.
    const Case cases[] = {
        {"no number: ordinary", {}, false, true, false, true},
        {"no number, HD only", {}, false, false, true, false},
        {"HD by type text", {{"1", "hd", 1, 0}}, false, false, true, true},
        {"HD by type text, ordinary only", {{"1", "Hd", 1, 0}}, false, true, false, false},
        {"HD by kind", {{"1", "Home", 20, 0}}, false, false, true, true},
        {"kind not consulted without type ids", {{"1", "Home", 20, 0}}, true, false, true, false},
        {"ordinary number", {{"1", "Home", 21, 0}}, false, true, false, true},
        {"two numbers, HD asked, one HD", {{"1", "Home", 21, 0}, {"2", "HD", 1, 0}}, false, false, true, true},
        // With two or more numbers the ordinary flag is not consulted.
        {"two numbers, some ordinary", {{"1", "Home", 21, 0}, {"2", "HD", 1, 0}}, false, false, false, true},
        {"two HD numbers, HD not asked", {{"1", "HD", 1, 0}, {"2", "", 20, 0}}, false, true, false, false},
        {"two ordinary numbers, HD asked", {{"1", "", 21, 0}, {"2", "", 1, 0}}, false, true, true, false},
    };
    for (const Case& c : cases) {
        CCallerInfo record = CallerWithNumbers(c.numbers);
        if (c.clearTypeIds)
            record.m_typeIds.clear();
        EXPECT_EQ(record.PickByHdNumbers(c.includeOrdinary, c.includeHd, &database), c.expected) << c.what;
    }

    // Without a database only the type text marks HD.
    const CCallerInfo byKind = CallerWithNumbers({{"1", "Home", 20, 0}});
    // The type id 20 cannot be resolved without the map, and the text "Home" is not HD, so the
    // number that was HD above is ordinary here.
    EXPECT_TRUE(byKind.PickByHdNumbers(true, false, nullptr));
    EXPECT_FALSE(byKind.PickByHdNumbers(false, true, nullptr));
}

TEST(CallerInfo, HasExtendedNumber)
{
    // Each type id equals its kind, to keep the rows readable. Kinds 3 and 6 count as extended, 2
    // and 7 do not; 4 and 5 are not tried. One such number is enough, and it need not be the
    // first.
    const FakeNumberTypes database({{3, 3}, {6, 6}, {7, 7}, {2, 2}});
    EXPECT_TRUE(CallerWithNumbers({{"1", "", 1, 0}, {"2", "", 3, 0}}).HasExtendedNumber(&database));
    EXPECT_TRUE(CallerWithNumbers({{"1", "", 6, 0}}).HasExtendedNumber(&database));
    EXPECT_FALSE(CallerWithNumbers({{"1", "", 7, 0}, {"2", "", 2, 0}}).HasExtendedNumber(&database));
    EXPECT_FALSE(CallerWithNumbers({{"1", "", 3, 0}}).HasExtendedNumber(nullptr));

    // The type alone does not count: the entry with kind 3 has no text, and the other number is of
    // kind 0.
    CCallerInfo emptyNumber = CallerWithNumbers({{"", "", 3, 0}, {"2", "", 1, 0}});
    EXPECT_FALSE(emptyNumber.HasExtendedNumber(&database));
    CCallerInfo noTypeIds = CallerWithNumbers({{"1", "", 3, 0}});
    noTypeIds.m_typeIds.clear();
    EXPECT_FALSE(noTypeIds.HasExtendedNumber(&database));
}

class CallerLineDisplay : public ::testing::Test {
protected:
    CallerLineDisplay()
    {
        // The ids, mood, gender and the two values all differ from one another, so a value copied
        // into the wrong field fails a check.
        block.SetCallerId(77);
        block.SetNumberId(501);
        block.SetState(kNotFound); // flags are taken even without a record state
        block.SetFlag1Bit(true);
        block.SetFlag2Bit(true);
        block.SetBlockedBit(true);
        block.SetMood(2);
        block.SetGender(1);
        block.SetValue1(9);
        block.SetValue2(100);
        block.SetTexts("0301234", "Maier", "Eva", "Köln", "Topic");
    }
    ControlledClock clock;
    CCallerStateView block = CCallerStateView::CreateOwned();
};

TEST_F(CallerLineDisplay, TakesTheBlockAndTheGivenNumber)
{
    // Two numbers with ids of their own, so that the checks can show both are dropped in favour of
    // the single one given.
    CCallerInfo record = CallerWithNumbers({{"030 111", "Home", 5, 11}, {"0222", "Work", 6, 12}});
    record.m_state = kFound;
    record.m_street = "Weg 1";
    const DateTime until = clock.Now().PlusDays(2);
    record.m_blockedUntil = until;

    record.AssignFromState(block, "0301234");
    EXPECT_EQ(record.m_state, kNotFound);
    EXPECT_EQ(record.m_callerId, 77);
    EXPECT_EQ(record.m_mood, 2);
    EXPECT_EQ(record.m_gender, 1);
    EXPECT_EQ(record.m_value1, 9);
    EXPECT_EQ(record.m_value2, 100);
    EXPECT_EQ(record.m_flag1, 1);
    EXPECT_EQ(record.m_flag2, 1);
    EXPECT_EQ(record.m_name, "Maier");
    EXPECT_EQ(record.m_firstName, "Eva");
    EXPECT_EQ(record.m_town, "Köln");
    EXPECT_EQ(record.m_topic, "Topic");
    EXPECT_EQ(record.m_street, "Weg 1"); // not in the block
    EXPECT_EQ(record.m_number, "0301234");
    EXPECT_EQ(Parts(record.m_numbers), (std::vector<std::string>{"0301234"}));
    EXPECT_EQ(Parts(record.m_numberTypes), (std::vector<std::string>{"Home", "Work"})); // untouched
    // The whole vector is reset, not just its first entry: the given number gets type 1 and the
    // rest become 0, unlike a fresh record, where unused type ids are 1.
    std::vector<std::int32_t> typeIds(20, 0);
    typeIds[0] = 1;
    EXPECT_EQ(record.m_typeIds, typeIds);
    std::vector<std::int32_t> numberIds(20, 0);
    numberIds[0] = 501;
    EXPECT_EQ(record.m_numberIds, numberIds);
    // The block carries only a blocked bit and no date. Although the bit is set, the record keeps
    // the date it had.
    EXPECT_EQ(record.m_blockedUntil, until); // untouched

    // Without a number the record's numbers stay.
    CCallerInfo kept = CallerWithNumbers({{"030 111", "Home", 5, 11}});
    kept.m_number = "030 111";
    kept.AssignFromState(block);
    EXPECT_EQ(kept.m_number, "030 111");
    EXPECT_EQ(Parts(kept.m_numbers), (std::vector<std::string>{"030 111"}));
    // The block's number id, 501, is taken only together with a number; otherwise it would be
    // attached to "030 111", whose id is 11.
    EXPECT_EQ(kept.m_numberIds[0], 11);
}

TEST_F(CallerLineDisplay, LeavesARecordEditedOnThisPcAlone)
{
    CCallerInfo edited = CallerWithNumbers({{"030 111", "Home", 5, 11}});
    edited.m_state = kEdited;
    edited.m_name = "Operator's text";
    const CCallerInfo before = edited;
    edited.AssignFromState(block, "0301234");
    EXPECT_TRUE(edited.IsEqual(before));
    // IsEqual passes over number ids and value 1, so these need checks of their own to show that
    // nothing was taken from the block.
    EXPECT_EQ(edited.m_numberIds, before.m_numberIds);
    EXPECT_EQ(edited.m_value1, before.m_value1);
}

} // namespace
