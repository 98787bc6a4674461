// What the caller windows show and keep, without their widgets: the rows and
// the reload schedule of the last-calls panel, its filters as the store reads
// them, and the numbers the caller form reads back.
#include "callerdb/caller_form.h"
#include "callerdb/history_filter.h"
#include "callerdb/last_calls_view.h"

#include <gtest/gtest.h>

namespace {

TEST(LastCallsView, DurationForms)
{
    // The form grows with the length: minutes and seconds below an hour, hours from 3600 seconds
    // on, and a day count with a dot from 86400 on. 3661 is 1 hour, 1 minute and 1 second. Zero
    // and negative lengths give a dash.
    const struct {
        int seconds;
        const char* text;
    } cases[] = {
        {-1, "\xCE\x94t: -"},       {0, "\xCE\x94t: -"},           {59, "\xCE\x94t: 00:59"},
        {3599, "\xCE\x94t: 59:59"}, {3661, "\xCE\x94t: 01:01:01"}, {86400 + 3600 + 61, "\xCE\x94t: 1.01:01:01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCallDuration(c.seconds), c.text) << c.seconds;
}

TEST(LastCallsView, NameLineFallsBackToNumberThenAnonymous)
{
    // Rows are split at the bars, with the time, number, name and seconds in fields two to five.
    // The number stands beside the title only if it is not the title itself. A name of blanks is
    // not an empty name: it becomes three dashes and does not fall back to the number.
    const struct {
        const char* row;
        const char* title;
        bool numberBeside;
    } cases[] = {
        {"s|12.12.2026 10:00|0301234|Berger|75|0|4", "Berger", true},
        {"s|12.12.2026 10:00|0301234||75|0|0", "0301234", false},
        {"s|12.12.2026 10:00|||75|0|0", "ANONYMOUS", false},
        {"s|12.12.2026 10:00|0301234|   |75|0|0", "---", true},
    };
    for (const auto& c : cases) {
        const LastCallRow row = ParseLastCallRow(c.row);
        EXPECT_EQ(LastCallTitle(row), c.title) << c.row;
        EXPECT_EQ(LastCallShowsNumberBeside(row), c.numberBeside) << c.row;
    }
    const LastCallRow row = ParseLastCallRow("s|12.12.2026 10:00|0301234|Berger|75|128|4");
    // 75 seconds are shown as 01:15, three spaces after the time, which is taken over as text.
    EXPECT_EQ(LastCallDetail(row), "12.12.2026 10:00   \xCE\x94t: 01:15");
    EXPECT_EQ(LastCallArrow(row), "4");
    EXPECT_EQ(LastCallArrow(ParseLastCallRow("s|x|1|n|1|0|0")), "3");
    // A malformed row shows what it has and nothing invented.
    EXPECT_EQ(LastCallDetail(ParseLastCallRow("garbage")), "   \xCE\x94t: -");
}

TEST(LastCallsView, ReportsAddThreeTimerReloadsUpToTheLimit)
{
    LastCallsSchedule schedule;
    // Five reports would add 15, but at 12 pending nothing more is added. The reload itself still
    // happens, so the result stays true.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(schedule.OnReload(true, false));
    EXPECT_EQ(schedule.Pending(), 12);

    LastCallsSchedule eleven;
    for (int i = 0; i < 4; ++i)
        eleven.OnReload(true, false);
    eleven.OnTick(); // 11 due
    EXPECT_EQ(eleven.Pending(), 11);
    // The limit is tested before adding, not after: 11 is below 12, so the full three are added
    // and the count reaches 14.
    eleven.OnReload(true, false);
    EXPECT_EQ(eleven.Pending(), 14);

    // With a filter, another station's record neither reloads nor schedules;
    // this PC's own record (no follow-up) reloads.
    LastCallsSchedule filtered;
    // The first argument asks for follow-up reloads, the second says that a filter is set.
    EXPECT_FALSE(filtered.OnReload(true, true));
    EXPECT_EQ(filtered.Pending(), 0);
    EXPECT_TRUE(filtered.OnReload(false, true));

    LastCallsSchedule ticking;
    ticking.OnReload(true, false);
    EXPECT_TRUE(ticking.OnTick());
    EXPECT_TRUE(ticking.OnTick());
    // One report leaves three reloads pending. The third tick uses up the last one, and false
    // tells the caller that the timer can stop.
    EXPECT_FALSE(ticking.OnTick());
    EXPECT_FALSE(ticking.TimerWanted());
}

TEST(LastCallsView, BackwardsRangeIsSwapped)
{
    PickedRange range;
    range.startDay = platform::DateTime::FromParts(2026, 12, 10);
    range.endDay = platform::DateTime::FromParts(2026, 12, 1);
    // No times are picked yet, so the swapped range covers whole days, from second 0 to 86399, the
    // last second of a day.
    const PickedRange fullDay = OrderPickedRange(range);
    EXPECT_TRUE(fullDay.startDay == platform::DateTime::FromParts(2026, 12, 1));
    EXPECT_EQ(fullDay.startSeconds, 0);
    EXPECT_EQ(fullDay.endSeconds, 86399);

    // The times move together with their days: the range now runs from 1 December 17:00 to 10
    // December 08:00. Swapping the days alone would give a different span.
    range.startSeconds = 8 * 3600;
    range.endSeconds = 17 * 3600;
    const PickedRange timed = OrderPickedRange(range);
    EXPECT_EQ(timed.startSeconds, 17 * 3600);
    EXPECT_EQ(timed.endSeconds, 8 * 3600);
}

TEST(LastCallsView, EveryFilterIsOneBothBackEndsUnderstand)
{
    const platform::DateTime now = platform::DateTime::FromParts(2026, 12, 13, 10, 0, 0);
    // The loop relies on the modes being consecutive numbers from kNone to kCustomRange; a mode
    // added outside these limits would not be tested.
    for (int mode = last_calls_filter::kNone; mode <= last_calls_filter::kCustomRange; ++mode) {
        LastCallsFilter filter;
        filter.mode = mode;
        filter.start = platform::DateTime::FromParts(2026, 12, 1, 8, 30, 0);
        filter.end = platform::DateTime::FromParts(2026, 12, 2, 23, 59, 59);
        const auto range = ParseHistoryFilter(filter.QueryText(false), now);
        // Stops before the range is read below, since an optional without a value must not be
        // dereferenced.
        ASSERT_TRUE(range.has_value()) << filter.QueryText(false);
        EXPECT_EQ(filter.Label().empty(), mode == last_calls_filter::kNone);
        if (mode == last_calls_filter::kCustomRange) {
            EXPECT_TRUE(range->from == filter.start);
            EXPECT_TRUE(range->until == filter.end);
        }
        // The server's text of the same filter means the same range.
        const auto server = ParseHistoryFilter(filter.QueryText(true), now);
        ASSERT_TRUE(server.has_value()) << filter.QueryText(true);
        // A filter may leave an end of its range invalid. Two invalid dates count as the same, and
        // == is only asked when both are valid.
        const auto same = [](const platform::DateTime& a, const platform::DateTime& b) {
            return a.IsValid() == b.IsValid() && (!a.IsValid() || a == b);
        };
        EXPECT_TRUE(same(server->from, range->from) && same(server->until, range->until)) << filter.QueryText(true);
    }
}

// Builds a found caller with predictable entries: for a count of 5, the numbers 0300 to 0304 with
// ids 100 to 104 and type ids 1, 2, 3, 1, 2. The first number is the current one, or none for a
// count of 0.
CCallerInfo CallerWithNumbers(int count)
{
    CCallerInfo record;
    record.m_state = caller_record::kFound;
    record.m_callerId = 7;
    record.m_name = "Berger";
    std::vector<CallerNumberEntry> numbers;
    numbers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        numbers.push_back({"030" + std::to_string(i), "Private", 1 + i % 3, 100 + i});
    SetCallerNumbers(record, numbers);
    record.m_number = numbers.empty() ? "" : numbers.front().number;
    return record;
}

TEST(CallerForm, ReadingTheThreeFieldsKeepsEveryFurtherNumber)
{
    CCallerInfo record = CallerWithNumbers(5);
    // The form has three fields for five numbers. Fields are matched by position, so the edited
    // third number keeps id 102, and the entries after it are carried over untouched.
    ReadCallerFormNumbers(record, {{{"0300", "Private"}, {"0301", "Private"}, {"0302b", "Private"}}}, nullptr);
    const std::vector<CallerNumberEntry> numbers = CallerNumbers(record);
    ASSERT_EQ(numbers.size(), 5U);
    EXPECT_EQ(numbers[2].number, "0302b");
    EXPECT_EQ(numbers[2].numberId, 102);
    EXPECT_EQ(numbers[3].number, "0303");
    EXPECT_EQ(numbers[3].numberId, 103);
    // The fifth entry has type id 1 + 4 % 3 = 2 and keeps it, because types are looked up only for
    // the numbers in the fields.
    EXPECT_EQ(numbers[4].typeId, 2);
    EXPECT_EQ(record.m_number, "0300");
}

TEST(CallerForm, AnEmptiedFieldMovesTheOthersUpWithTheirIds)
{
    CCallerInfo record = CallerWithNumbers(3);
    // Ids follow their field, not the final position: 0301 moves to the front and still has id
    // 101.
    ReadCallerFormNumbers(record, {{{"", "Private"}, {"0301", "Mobile"}, {"0302", "Office"}}}, nullptr);
    const std::vector<CallerNumberEntry> numbers = CallerNumbers(record);
    ASSERT_EQ(numbers.size(), 2U);
    EXPECT_EQ(numbers[0].number, "0301");
    EXPECT_EQ(numbers[0].numberId, 101);
    EXPECT_EQ(numbers[0].typeText, "Mobile");
    EXPECT_EQ(numbers[0].typeId, 1); // without a database every type is 1
    // The removed current number gives way to the first one.
    EXPECT_EQ(record.m_number, "0301");
}

TEST(CallerForm, RemovingNumbersInUseTakesTheirIdsAlong)
{
    CCallerInfo record = CallerWithNumbers(4);
    CCallerInfo::NumberList inUse;
    inUse.AppendPart("0300");
    inUse.AppendPart("0302");
    // Numbers are found by their text, and ids 100 and 102 go with them. As 0300 was the current
    // number, the first one left takes over.
    RemoveCallerNumbers(record, inUse);
    const std::vector<CallerNumberEntry> numbers = CallerNumbers(record);
    ASSERT_EQ(numbers.size(), 2U);
    EXPECT_EQ(numbers[0].numberId, 101);
    EXPECT_EQ(numbers[1].numberId, 103);
    EXPECT_EQ(record.m_number, "0301");
}

TEST(CallerForm, EditedStateAndJoinedTexts)
{
    CCallerInfo before = CallerWithNumbers(1);
    CCallerInfo after = before;
    EXPECT_EQ(EditedCallerState(after, before), caller_record::kFound);
    after.m_topic = "new";
    EXPECT_EQ(EditedCallerState(after, before), caller_record::kEdited);
    // The empty name outweighs the changed topic, so the state is empty and not edited.
    after.m_name.clear();
    EXPECT_EQ(EditedCallerState(after, before), caller_record::kEmpty);

    EXPECT_EQ(JoinWithAnd({"a"}), "a");
    EXPECT_EQ(JoinWithAnd({"a", "b"}), "a and b");
    EXPECT_EQ(JoinWithAnd({"a", "b", "c"}), "a, b and c");
}

} // namespace
