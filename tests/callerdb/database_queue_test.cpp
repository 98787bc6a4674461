// The caller database's front end: the request queue, the delivery of answers,
// the pumped wait with its purge, the notifications and the worker's start and stop.
#include "app/message_pump_wait.h"
#include "fake_worker_database.h"
#include "platform/tick.h"
#include "platform/window.h"

#include "wait_plainly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

DbRequest Request(int value, bool waiting)
{
    DbRequest request = MakeDbRequest(DbRequestType::LookupCaller, db_lookup::kByCallerId);
    request->m_value = value;
    request->SetWaiting(waiting);
    return request;
}

class CommandRecorder : public platform::Window {
public:
    std::vector<std::uint32_t> commands;

protected:
    void OnCommand(std::uint32_t id, std::intptr_t) override { commands.push_back(id); }
};

TEST(CallerDbQueue, WaitingRequestsGoFirstLatestFirst)
{
    FakeWorkerDatabase db;
    for (const auto& [value, waiting] : {std::pair{1, false}, {2, false}, {3, false}, {4, true}, {5, true}})
        db.QueueRequest(Request(value, waiting));
    std::vector<int> order;
    DbRequest taken;
    while (db.PopRequest(taken))
        order.push_back(taken->m_value);
    EXPECT_EQ(order, (std::vector<int>{5, 4, 1, 2, 3}));
}

TEST(CallerDbQueue, WorkerIsWokenOnlyWhenTheQueueWasEmpty)
{
    FakeWorkerDatabase db;
    struct Step {
        DbRequest request;
        bool eventSet;
    };
    const Step steps[] = {
        {Request(1, false), true},  // into an empty queue
        {Request(2, false), false}, // the worker drains the whole queue anyway
        {Request(3, true), false},  // a waiting one at the head: still not empty before
        {nullptr, true},            // a null request only wakes the worker
    };
    for (const Step& step : steps) {
        db.RequestEvent().Reset();
        db.QueueRequest(step.request);
        EXPECT_EQ(db.RequestEvent().IsSet(), step.eventSet) << (step.request ? step.request->m_value : 0);
    }
    EXPECT_EQ(db.GetQueuedCount(), 3u);
}

// A worker that answers after 7000 ms: the 5000 ms wait gives up, and the
// late answer goes to nobody (the asker was told "failed"). An answer in time
// stays in the reply list until twice the wait from the start of its wait,
// then the first purge takes it. The tick is the test's; nothing sleeps for
// the waited time.
TEST(CallerDbQueue, LateAnswerGoesToNobodyAndAnAnswerInTimeIsPurgedAtItsDeadline)
{
    for (const std::uint32_t start : {1000u, 0xFFFFFFFFu - 3000u}) {
        std::atomic<std::uint32_t> tick{start};
        platform::ScopedTickSource source([&tick] { return tick.load(); });
        std::vector<bool> inputStates;
        bool inputEnabled = true;
        CallerDbWaitServices waits;
        waits.isInputEnabled = [&] {
            return inputEnabled;
        };
        waits.enableInput = [&](bool on) {
            inputEnabled = on;
            inputStates.push_back(on);
        };
        // Once the late request is through, waits last until their answer comes.
        std::atomic<bool> answersCome{false};
        waits.pump = [&](std::uint32_t ms, const std::function<bool()>& done) {
            if (answersCome)
                WaitPlainly(done);
            tick += ms;
        };
        FakeWorkerDatabase db(waits);
        db.handler = [&tick, start](CDbMessageData& request) {
            if (request.m_value == 7)
                WaitPlainly([&] { return tick.load() - start >= 7000; });
            return true;
        };
        ASSERT_TRUE(db.Start());
        ASSERT_TRUE(WaitPlainly([&] { return db.IsOpen(); }));

        CCallerInfo record;
        EXPECT_FALSE(db.FindCaller(db_lookup::kByCallerId, {}, 7, false, 0, record)) << start;
        EXPECT_EQ(tick.load() - start, 5000u);
        EXPECT_EQ(inputStates, (std::vector<bool>{false, true}));
        EXPECT_EQ(db.GetReplyCount(), 0u);

        tick = start + 7000;
        answersCome = true;
        // Served after the late one: by then the late answer has gone.
        EXPECT_TRUE(db.FindCaller(db_lookup::kByCallerId, {}, 8, false, 0, record)) << start;
        EXPECT_EQ(db.GetReplyCount(), 1u) << start;
        tick = start + 16999;
        db.PurgeExpiredReplies();
        EXPECT_EQ(db.GetReplyCount(), 1u) << start;
        tick = start + 17001;
        db.PurgeExpiredReplies();
        EXPECT_EQ(db.GetReplyCount(), 0u) << start;
        db.Stop();
    }
}

// A request still queued when its asker stops waiting is withdrawn: the
// worker never runs it.
TEST(CallerDbQueue, RequestGivenUpBeforeTheWorkerTookItNeverRuns)
{
    std::atomic<std::uint32_t> tick{1000};
    platform::ScopedTickSource source([&tick] { return tick.load(); });
    std::atomic<bool> release{false};
    CallerDbWaitServices waits;
    // Waits run out at once while the worker is held, later only when answered.
    waits.pump = [&](std::uint32_t ms, const std::function<bool()>& done) {
        if (release)
            WaitPlainly(done);
        tick += ms;
    };
    FakeWorkerDatabase db(waits);
    db.handler = [&release](CDbMessageData& request) {
        if (request.m_value == 1)
            WaitPlainly([&] { return release.load(); });
        return true;
    };
    ASSERT_TRUE(db.Start());
    ASSERT_TRUE(WaitPlainly([&] { return db.IsOpen(); }));
    // The worker is busy with another request; the save waits behind it and times out.
    std::int32_t id = 0;
    ASSERT_TRUE(db.PostRequest(db_lookup::kByCallerId, {}, 1, false, 0, id));
    ASSERT_TRUE(WaitPlainly([&] { return db.Handled().size() == 1; }));
    CCallerInfo caller;
    caller.m_name = "Saved too late";
    EXPECT_FALSE(db.WriteCallerSync(caller));
    release = true;
    CCallerInfo record;
    EXPECT_TRUE(db.FindCaller(db_lookup::kByCallerId, {}, 2, false, 0, record));
    const auto handled = db.Handled();
    EXPECT_TRUE(std::ranges::none_of(handled, [](const std::pair<int, int>& entry) {
        return entry.first == static_cast<int>(DbRequestType::WriteCaller);
    }));
    db.Stop();
}

// Lists an asker hands in are emptied before the wait, also when it runs out.
TEST(CallerDbQueue, TimedOutListRequestsLeaveEmptyLists)
{
    std::atomic<std::uint32_t> tick{1000};
    platform::ScopedTickSource source([&tick] { return tick.load(); });
    CallerDbWaitServices waits;
    waits.pump = [&tick](std::uint32_t ms, const std::function<bool()>&) {
        tick += ms;
    };
    // Outlives the database, whose worker may still be reading it while the database closes.
    std::atomic<bool> release{false};
    FakeWorkerDatabase db(waits);
    db.handler = [&release](CDbMessageData&) {
        WaitPlainly([&] { return release.load(); });
        return true;
    };
    ASSERT_TRUE(db.Start());
    ASSERT_TRUE(WaitPlainly([&] { return db.IsOpen(); }));

    CCallerInfo record;
    std::list<CCallerInfo> callers(3);
    EXPECT_FALSE(db.FindCallers(db_lookup::kByNumber, "0301234", 0, false, 0, record, callers));
    EXPECT_TRUE(callers.empty());
    std::vector<TelBookListRow> rows{{"Berger, Anna", 12}};
    const std::uint32_t before = tick;
    EXPECT_FALSE(db.FillTelBookCombo("Ber", rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(tick - before, 30000u); // the phone-book list waits longest
    release = true;
}

TEST(CallerDbQueue, QuitRequestEndsAWaitAtOnce)
{
    ClearQuitRequest();
    bool inputEnabled = true;
    CallerDbWaitServices waits;
    waits.isInputEnabled = [&] {
        return inputEnabled;
    };
    waits.enableInput = [&](bool on) {
        inputEnabled = on;
    };
    FakeWorkerDatabase db(waits);
    db.handler = [](CDbMessageData&) {
        PostQuitRequest();
        std::this_thread::sleep_for(200ms); // answers only after the asker gave up
        return true;
    };
    ASSERT_TRUE(db.Start());
    ASSERT_TRUE(WaitPlainly([&] { return db.IsOpen(); }));
    CCallerInfo record;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(db.FindCaller(db_lookup::kByCallerId, {}, 7, false, 0, record));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 4s);
    EXPECT_TRUE(IsQuitRequested()); // left for the program's main loop
    EXPECT_TRUE(inputEnabled);
    ClearQuitRequest();
}

TEST(CallerDbQueue, AsynchronousAnswerIsPostedToTheNotifyWindow)
{
    FakeWorkerDatabase db;
    db.handler = [](CDbMessageData& request) {
        request.m_record.m_state = caller_record::kFound;
        request.m_record.m_name = "Berger";
        return true;
    };
    CommandRecorder window;
    db.SetNotifyTarget(window.Handle(), 40095, 0);
    ASSERT_TRUE(db.Start());
    ASSERT_TRUE(platform::PumpFor(10s, [&] { return !window.commands.empty(); })); // the state notification
    std::optional<CallerDbNotification> state = db.PopNotification();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->type, 1);
    EXPECT_EQ(state->state, 1);

    std::int32_t id = 0;
    ASSERT_TRUE(db.PostRequest(db_lookup::kByNumber, "0301234", 0, false, 6, id));
    ASSERT_TRUE(platform::PumpFor(10s, [&] { return window.commands.size() == 2; }));
    EXPECT_EQ(window.commands, (std::vector<std::uint32_t>{40095, 40095}));
    std::optional<CallerDbNotification> answer = db.PopNotification();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type, 2);
    EXPECT_EQ(answer->requestId, static_cast<std::uint32_t>(id));
    ASSERT_TRUE(answer->caller);
    EXPECT_EQ(answer->caller->m_name, "Berger");
    EXPECT_FALSE(db.PopNotification());
}

TEST(CallerDbQueue, AnswerWithoutNotifyWindowIsDropped)
{
    FakeWorkerDatabase db;
    ASSERT_TRUE(db.Start());
    ASSERT_TRUE(WaitPlainly([&] { return db.IsOpen(); }));
    std::int32_t id = 0;
    ASSERT_TRUE(db.PostRequest(db_lookup::kByNumber, "0301234", 0, false, 6, id));
    ASSERT_TRUE(WaitPlainly([&] { return db.Handled().size() == 1; }));
    db.Stop();
    EXPECT_FALSE(db.PopNotification());
}

// The worker hands answers over by posting only: an asker that does not run
// its event loop at all still gets every answer into the list, and stopping
// waits for the worker to have closed the database on its own thread.
TEST(CallerDbQueue, WorkerNeverWaitsOnTheUserInterfaceThreadAndStopJoinsIt)
{
    FakeWorkerDatabase db;
    CommandRecorder window;
    db.SetNotifyTarget(window.Handle(), 40095, 0);
    ASSERT_TRUE(db.Start());
    ASSERT_TRUE(WaitPlainly([&] { return db.IsOpen(); }));
    std::int32_t id = 0;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(db.PostRequest(db_lookup::kByCallerId, {}, i, false, 0, id));
    db.RequestCallHistory("");
    ASSERT_TRUE(WaitPlainly([&] { return db.Handled().size() == 6; }));
    EXPECT_TRUE(db.Stop());
    EXPECT_TRUE(db.closed);
    EXPECT_NE(db.closedOn, std::this_thread::get_id());
    EXPECT_FALSE(db.IsEnabled());
    EXPECT_FALSE(db.Stop()); // nothing left to stop
    int notifications = 0;
    while (db.PopNotification())
        ++notifications;
    EXPECT_EQ(notifications, 8);          // opened, six answers, closed
    EXPECT_TRUE(window.commands.empty()); // posted, not yet served: nobody waited for them
}

TEST(CallerDbQueue, FailedOpenStopsTheWorkerAndRefusesRequests)
{
    FakeWorkerDatabase db;
    db.openResult = false;
    ASSERT_TRUE(db.Start());
    ASSERT_TRUE(WaitPlainly([&] { return !db.IsEnabled(); }));
    std::int32_t id = 77;
    EXPECT_FALSE(db.PostRequest(db_lookup::kByNumber, "1", 0, false, 0, id));
    EXPECT_EQ(id, 77);
    EXPECT_EQ(db.GetQueuedCount(), 0u);
}

// A back end with one upkeep step, during which a look-up arrives; what the
// worker did, in order.
class OneUpkeepStep : public FakeWorkerDatabase {
public:
    OneUpkeepStep()
    {
        handler = [this](CDbMessageData&) {
            Note("look-up");
            return true;
        };
    }
    ~OneUpkeepStep() override { StopWorker(); }

    std::vector<std::string> Events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

protected:
    bool DoUpkeepStep() override
    {
        if (m_stepped.exchange(true))
            return false;
        QueueRequest(Request(7, false));
        Note("step");
        return false;
    }
    void DoUpkeepPauseWork() override
    {
        // The idle worker tries a step now and then, each with its pause.
        if (!m_paused.exchange(true))
            Note("pause work");
    }

private:
    void Note(const char* event)
    {
        std::lock_guard lock(m_mutex);
        m_events.emplace_back(event);
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
    std::atomic<bool> m_stepped{false};
    std::atomic<bool> m_paused{false};
};

// The pause's work (the step's checkpoint) waits for the look-ups that came
// during the step, not they for it.
TEST(CallerDbQueue, LookUpsThatCameDuringAStepGoBeforeThePausesWork)
{
    OneUpkeepStep db;
    ASSERT_TRUE(db.Start());
    ASSERT_TRUE(WaitPlainly([&] { return db.Events().size() >= 3; }));
    const std::vector<std::string> expected{"step", "look-up", "pause work"};
    EXPECT_EQ(db.Events(), expected);
}

} // namespace
