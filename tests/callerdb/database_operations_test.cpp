// The caller database's operations against a back end without storage: what
// each sends, and what the asker gets back, above all when the write failed.
#include "callerdb/call_history_text.h"
#include "fake_worker_database.h"
#include "wait_plainly.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Requests to a closed database are refused, so the tests start from a running worker that has
// reported itself open. They can set handler after that, before they send the first request that
// uses it.
class CallerDbOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so no test runs against
        // a worker that did not start or open.
        ASSERT_TRUE(db.Start());
        ASSERT_TRUE(WaitPlainly([&] { return db.IsOpen(); }));
    }

    FakeWorkerDatabase db;
};

CCallerInfo NamedCaller()
{
    CCallerInfo caller;
    caller.m_name = "Berger";
    caller.m_number = "0301234";
    return caller;
}

TEST_F(CallerDbOperations, WriteReportsTheHandlersFailure)
{
    // One round with a handler that succeeds and one with a handler that fails. Both handlers put
    // 42 into the record, so the expected id 0 of the failing round shows that a failed answer's
    // record does not reach the asker.
    struct Case {
        bool handlerResult;
        bool expected;
        std::int32_t idAfter;
        std::int32_t stateAfter;
    };
    for (const Case c : {Case{true, true, 42, caller_record::kFound}, Case{false, false, 0, caller_record::kEmpty}}) {
        // The handler refers to this round's c from the worker's thread. Both operations below
        // wait for their answer, so c is still there when the handler reads it.
        db.handler = [&c](CDbMessageData& request) {
            request.m_record.m_callerId = 42;
            return c.handlerResult;
        };
        CCallerInfo caller = NamedCaller();
        EXPECT_EQ(db.WriteCallerSync(caller), c.expected);
        EXPECT_EQ(caller.m_callerId, c.idAfter);
        EXPECT_EQ(caller.m_state, c.stateAfter);

        CCallerInfo saved = NamedCaller();
        EXPECT_EQ(db.SaveCaller(saved), c.expected);
        EXPECT_EQ(saved.m_state, c.stateAfter);
    }
}

// What arrives at the back end for each subtype: subtype 1 sends the number, with -1 or 1
// depending on the flag; subtype 2 sends the text and 0; subtype 3 sends the caller id 9 as the
// value and drops the text.
TEST_F(CallerDbOperations, LookupArgumentsFollowTheSubtype)
{
    std::vector<std::tuple<int, std::string, int>> seen;
    // Runs on the worker's thread and fills a vector of the test. The vector is read after the
    // last FindCaller has returned, so it needs no lock.
    db.handler = [&seen](CDbMessageData& request) {
        seen.emplace_back(request.m_subtype, request.m_text, request.m_value);
        return true;
    };
    CCallerInfo record;
    db.FindCaller(db_lookup::kByNumber, "0301234", 9, true, 6, record);
    db.FindCaller(db_lookup::kByNumber, "0301234", 9, false, 6, record);
    db.FindCaller(db_lookup::kByText, "Berger", 9, false, 6, record);
    db.FindCaller(db_lookup::kByCallerId, "ignored", 9, false, 6, record);
    EXPECT_EQ(seen, (std::vector<std::tuple<int, std::string, int>>{
                        {1, "0301234", -1}, {1, "0301234", 1}, {2, "Berger", 0}, {3, "", 9}}));
}

// A text that is not a dial string comes back unchanged in both outputs and still counts as
// success. The empty Handled() list proves that the answer was made without the worker.
TEST_F(CallerDbOperations, NormalizingAnythingButADialStringAsksNobody)
{
    std::string normalised, formatted;
    EXPECT_TRUE(db.NormalizeNumber("sip:studio@example", 6, 0, normalised, formatted));
    EXPECT_EQ(normalised, "sip:studio@example");
    EXPECT_EQ(formatted, "sip:studio@example");
    EXPECT_TRUE(db.Handled().empty());
}

TEST_F(CallerDbOperations, ClosedDatabaseRefusesEveryOperation)
{
    db.Stop();
    // Values that would show a change: a refused PostRequest leaves the id at 5, and a refused
    // FindCallers leaves the two list entries alone, because the refusal comes before the list is
    // emptied.
    std::int32_t id = 5;
    CCallerInfo record;
    std::list<CCallerInfo> callers(2);
    std::vector<TelBookListRow> rows(1);
    EXPECT_FALSE(db.PostRequest(db_lookup::kByNumber, "1", 0, false, 0, id));
    EXPECT_EQ(id, 5);
    EXPECT_FALSE(db.FindCallers(db_lookup::kByNumber, "1", 0, false, 0, record, callers));
    EXPECT_EQ(callers.size(), 2u);
    EXPECT_FALSE(db.FillTelBookCombo("x", rows));
    EXPECT_FALSE(db.PostCallHistory(CallHistoryRecord{}));
    // A refused request must not stay behind in the queue either, where a later start could run
    // it.
    EXPECT_EQ(db.GetQueuedCount(), 0u);
}

// The answer's records become rows of "name, first name" with the caller id. The old row has to
// go, so the list is replaced and not extended.
TEST_F(CallerDbOperations, TelBookRowsNameTheCallers)
{
    db.handler = [](CDbMessageData& request) {
        CCallerInfo a = NamedCaller();
        a.m_firstName = "Anna";
        a.m_callerId = 12;
        request.m_results.push_back(a);
        return true;
    };
    std::vector<TelBookListRow> rows{{"old", 1}};
    ASSERT_TRUE(db.FillTelBookCombo("Ber", rows));
    EXPECT_EQ(rows, (std::vector<TelBookListRow>{{"Berger, Anna", 12}}));
}

// The text holds a name and up to three numbers, divided by bars. Missing or unreadable numbers
// become 0, and the return value tells whether there was a name; the numbers are read even without
// one. Kind 258 comes back as 2, its low byte (258 - 256). The kinds 3 and 6 gain high bits in
// their flags: 0 becomes 2 << 20 = 2097152, and 15 keeps its low bits beside 0x3E << 20.
TEST(CallerDbNumberTypes, TextsParseAsTheyAreWritten)
{
    struct Case {
        const char* text;
        bool named;
        NumberTypeInfo expected;
    };
    const Case cases[] = {
        {"Mobile|0|0|0", true, {"Mobile", 0, 0, 0}},
        {"Fax|3|0|16", true, {"Fax", 3, 2 << 20, 16}},
        {"Fax|6|15|-16", true, {"Fax", 6, 15 | (0x3E << 20), -16}},
        {"Studio|4|255|16", true, {"Studio", 4, 255, 16}},
        {"HD", true, {"HD", 0, 0, 0}},
        {"Wide|258|x", true, {"Wide", 2, 0, 0}},
        {"|2|0|0", false, {"", 2, 0, 0}},
    };
    for (const Case& c : cases) {
        NumberTypeInfo info;
        EXPECT_EQ(ParseNumberTypeText(c.text, info), c.named) << c.text;
        EXPECT_EQ(info.name, c.expected.name) << c.text;
        EXPECT_EQ(info.kind, c.expected.kind) << c.text;
        EXPECT_EQ(info.flags, c.expected.flags) << c.text;
        EXPECT_EQ(info.extra, c.expected.extra) << c.text;
    }
    // Writing puts out all three numbers, zeros included, although the parser also takes the bare
    // name.
    EXPECT_EQ(FormatNumberTypeText("HD", 2, 0, 0), "HD|2|0|0");
}

// The names get the ids 1 to 4 in the order of the list. The database is not started here, since
// these maps need no worker. An unknown id gives "?", an unknown name gives id 1, and names are
// compared without regard to case.
TEST(CallerDbNumberTypes, OneMapOfIdsOneToFour)
{
    FakeWorkerDatabase db;
    CallerDbConfig config;
    config.numberTypeNames = {"Home", "Mobile", "Office", "HD"};
    ASSERT_TRUE(db.ApplyNumberTypes(config, 0, 0));
    EXPECT_EQ(db.GetNumberTypeName(number_type_id::kPrivate), "Home");
    EXPECT_EQ(db.GetNumberTypeName(number_type_id::kHd), "HD");
    EXPECT_EQ(db.GetNumberTypeKind(number_type_id::kHd), number_type_kind::kHd);
    EXPECT_EQ(db.GetNumberTypeName(0), "?");
    EXPECT_EQ(db.FindNumberTypeIdByName("office"), number_type_id::kOffice);
    EXPECT_EQ(db.FindNumberTypeIdByName("Pager"), 1);

    std::vector<NumberTypeMenuEntry> menu;
    // Type 2 is selected and carries 5 where the others carry 0. The HD type is left out here
    // because both flags are off and it is not the selected one.
    ASSERT_TRUE(db.FillNumberTypeList(2, false, false, 0, 1, 5, menu));
    EXPECT_EQ(menu, (std::vector<NumberTypeMenuEntry>{{1, 0, 1, "Home"}, {2, 5, 1, "Mobile"}, {3, 0, 1, "Office"}}));
    ASSERT_TRUE(db.FillNumberTypeList(4, false, false, 0, 1, 5, menu));
    EXPECT_EQ(menu.back(), (NumberTypeMenuEntry{4, 5, 1, "HD"})); // the selected HD type stays offered

    // A caller's HD number counts as HD by its id as well as by its text.
    CCallerInfo caller;
    caller.m_numbers.AppendPart("0301234");
    caller.m_typeIds[0] = number_type_id::kHd;
    EXPECT_TRUE(caller.PickByHdNumbers(false, true, &db));
}

TEST(CallerDbNumberTypes, SearchFilterKeepsOrdinaryWhenNothingIsAsked)
{
    FakeWorkerDatabase db;
    // With neither kind asked for, ordinary numbers stay in. Asking for HD alone, as below, does
    // switch them off, so the fallback covers just the case of two false flags.
    db.SetSearchFilter(false, false);
    EXPECT_TRUE(db.IncludesOrdinary());
    EXPECT_FALSE(db.IncludesHd());
    db.SetSearchFilter(false, true);
    EXPECT_FALSE(db.IncludesOrdinary());
}

// Writes a record as thirteen fields, each closed by a bar, and reads it back. The duration is not
// in the text but follows from the two times: 10:32:05 less 10:30:00 is 2 * 60 + 5 = 125 seconds.
TEST(CallHistoryText, RecordTravelsWithItsDuration)
{
    CallHistoryRecord record;
    record.number = "0301234";
    record.recordId = 12;
    record.line = 2;
    record.lineKind = 6;
    record.start = platform::DateTime::FromParts(2024, 5, 17, 10, 30, 0);
    record.end = platform::DateTime::FromParts(2024, 5, 17, 10, 32, 5);
    record.value = 1;
    record.name = "Anna Berger";
    const std::string text = FormatCallHistoryText(record);
    EXPECT_EQ(text, "0301234|12|2|0|6|0|2024/05/17 10:30:00|2024/05/17 10:32:05|1|0|0|0|Anna Berger|");
    const CallHistoryFields row = ParseCallHistoryText(text);
    EXPECT_EQ(row.number, "0301234");
    EXPECT_EQ(row.callerId, 12);
    EXPECT_TRUE(row.flag);
    EXPECT_EQ(row.name, "Anna Berger");
    EXPECT_EQ(row.DurationSeconds(), 125);

    // This text ends after nine fields, with an unreadable id, an unreadable start and an empty
    // end. Parsing still gives a row: the id falls back to 0, and without valid times the duration
    // is 0.
    const CallHistoryFields broken = ParseCallHistoryText("1|x|2|0|6|0|yesterday||0");
    EXPECT_EQ(broken.callerId, 0);
    EXPECT_FALSE(broken.start.IsValid());
    EXPECT_EQ(broken.DurationSeconds(), 0);
}

} // namespace
