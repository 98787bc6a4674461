// The main window drains the caller database's notices and frees every record
// with what it carries.
#include "ui/operator/caller_db_notifications.h"

#include "caller_db_test_records.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using testsupport::CountedPayload;
using Source = testsupport::NotificationList<>;

// Records what the handler asks for, so that a test can compare the calls afterwards.
// RestartDatabase also checks an order: a message must already have been recorded when it is
// called.
class Target : public ICallerDbNotificationTarget {
public:
    int lookups = 0;
    std::vector<std::uint32_t> merged;
    std::vector<std::string> messages;
    int restarts = 0;
    void RequestCallerLookupOnAllLines() override { ++lookups; }
    void RestartDatabase() override
    {
        // The operator has read the failure before the database starts again.
        EXPECT_FALSE(messages.empty());
        ++restarts;
    }
    int mergedKind = 0;
    void MergeCallerRecord(std::uint32_t requestId, int kind, const CCallerInfo&) override
    {
        merged.push_back(requestId);
        mergedKind = kind;
    }
    void ShowDatabaseMessage(const std::string& text) override { messages.push_back(text); }
};

// The payload counts itself in alive, which shows whether a record was freed. It refers to the
// caller's counter, so the counter must outlive the records; the tests declare it before the
// source.
CallerDbNotification Record(int type, int& alive)
{
    CallerDbNotification record;
    record.type = type;
    record.payload = std::make_unique<CountedPayload>(alive);
    return record;
}

// Every row gets the same request id, subtype and text, whatever its type. A type that acted on a
// field not meant for it would therefore show up in one of the lists that should be empty. The
// unknown type 99 does nothing but is still counted and freed.
TEST(CallerDbNotifications, EachTypeActsAndEveryRecordIsFreedWithItsPayload)
{
    struct Case {
        const char* what;
        int type;
        int state;
        int lookups;
        std::vector<std::uint32_t> merged;
        std::vector<std::string> messages;
        int restarts = 0;
    };
    const std::vector<Case> cases = {
        {"state open", 1, 1, 1, {}, {}},
        {"state closed", 1, 0, 0, {}, {}},
        {"caller data", 2, 0, 0, {42}, {}},
        {"error", 17, 0, 0, {}, {"disk full"}},
        {"payload of a request", 19, 0, 0, {}, {}},
        {"fatal failure is shown, then a restart asked for", 20, 0, 0, {}, {"Database Disaster! disk full"}, 1},
        {"an unknown type", 99, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int alive = 0;
        Source source;
        CallerDbNotification record = Record(c.type, alive);
        record.state = c.state;
        record.requestId = 42;
        record.subtype = 3; // a look-up by caller id
        record.text = "disk full";
        // Only the caller data type carries a caller; the other types must be handled with that
        // pointer empty.
        if (c.type == 2)
            record.caller = std::make_unique<CCallerInfo>();
        source.records.push_back(std::move(record));
        Target target;
        EXPECT_EQ(HandleCallerDbNotifications(source, target), 1);
        EXPECT_EQ(target.lookups, c.lookups);
        EXPECT_EQ(target.merged, c.merged);
        EXPECT_EQ(target.mergedKind, c.merged.empty() ? 0 : 3) << "the line merges as the look-up's kind";
        EXPECT_EQ(target.messages, c.messages);
        EXPECT_EQ(target.restarts, c.restarts);
        EXPECT_EQ(alive, 0) << "the record's payload is freed";
        EXPECT_TRUE(source.records.empty());
    }
}

// One call empties the whole list and returns the number of records, and a second call finds
// nothing. The fatal record in third place does not end the round with this target: "late", which
// comes after it, is still shown.
TEST(CallerDbNotifications, DrainsEveryPendingRecordInOrder)
{
    int alive = 0;
    Source source;
    for (const int type : {19, 19, 20, 17, 19})
        source.records.push_back(Record(type, alive));
    source.records[2].text = "lost";
    source.records[3].text = "late";
    EXPECT_EQ(alive, 5);
    Target target;
    EXPECT_EQ(HandleCallerDbNotifications(source, target), 5);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(target.messages, (std::vector<std::string>{"Database Disaster! lost", "late"}));
    EXPECT_EQ(HandleCallerDbNotifications(source, target), 0);
}

// A call-history record served: what its poster asked runs here, on the
// window's thread, when the record was written, and not when it was not.
TEST(CallerDbNotifications, AWrittenCallRecordRunsWhatItsPosterAsked)
{
    Source source;
    int runs = 0;
    // The two records differ only in done, so the single run counted at the end belongs to the one
    // that was written.
    for (const bool done : {true, false}) {
        CallerDbNotification record;
        record.type = static_cast<int>(CallerDbNotificationType::CallHistoryWritten);
        record.done = done;
        auto payload = std::make_unique<HistoryWrittenPayload>();
        payload->written = [&runs] {
            ++runs;
        };
        record.payload = std::move(payload);
        source.records.push_back(std::move(record));
    }
    // This record has no payload at all; the handler must accept that and still count it as the
    // third.
    source.records.emplace_back().type = static_cast<int>(CallerDbNotificationType::CallHistoryWritten);
    Target target;
    EXPECT_EQ(HandleCallerDbNotifications(source, target), 3);
    EXPECT_EQ(runs, 1);
}

// A window that restarts its database at a fatal failure leaves the notices
// after it to the database that goes with the restart.
TEST(CallerDbNotifications, ADisasterThatEndsTheRoundLeavesTheRestUnhandled)
{
    class StoppingTarget : public Target {
    public:
        // Returning true ends the round after this record. Of the types 19, 20 and 17 the first
        // two are handled, which gives 2, and the last stays in the source. The restart is still
        // asked for once.
        bool DatabaseDisaster(const std::string& recordText) override
        {
            // The text must be recorded before returning, because RestartDatabase in the base
            // class expects a message to be there.
            messages.push_back("disaster " + recordText);
            return true;
        }
    };
    int alive = 0;
    Source source;
    for (const int type : {19, 20, 17})
        source.records.push_back(Record(type, alive));
    source.records[1].text = "lost";
    source.records[2].text = "late";
    StoppingTarget target;
    EXPECT_EQ(HandleCallerDbNotifications(source, target), 2);
    EXPECT_EQ(target.messages, std::vector<std::string>{"disaster lost"});
    EXPECT_EQ(target.restarts, 1);
    EXPECT_EQ(source.records.size(), 1u);
}

} // namespace
