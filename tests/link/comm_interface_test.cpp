/*
 * Exercises what a link's base class does with telegrams, using a MemoryTransport whose threads
 * are switched off, so the tests play reader and send thread themselves. Unacknowledged telegrams
 * enter a window through AddToAcknowledgeList and leave it when AcknowledgeWindow is given a
 * sequence and a kind, which also settles the repeat flags. Received telegrams go through Deliver
 * into a list, set an event and post a notice to an owner window, which then drains the list while
 * events are pumped. Telegrams to send are cloned into a third list, provided the link is open.
 * The remaining tests pin the statistics text, the default answers and the settings helpers.
 */
#include "link/comm_interface.h"

#include "app/profile_storage.h"
#include "link/frame_parser.h"
#include "link/memory_transport.h"
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "link/telegram_receiver.h"
#include "platform/window.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A transport without threads: the lists, the window and the statistics of the
// base are the real ones.
MemoryTransport::Options Quiet()
{
    // With neither thread running, nothing but the test moves a telegram, so counts and flags can
    // be checked right after a call without waiting.
    MemoryTransport::Options options;
    options.runReader = false;
    options.runSendThread = false;
    return options;
}

// Builds a small data telegram whose sequence and transmission count are set by hand, as if it had
// already gone out that many times. A count of 2 stands for one repeat. Ownership passes from the
// unique_ptr to the TelegramPtr that the link's lists take.
TelegramPtr DataTelegram(std::uint8_t sequence, int transmissions = 1)
{
    auto telegram = std::make_unique<CKplTelegram>();
    FillIfeTelegram(*telegram, {1, 2});
    telegram->SetSequence(sequence);
    telegram->SetTransmissionCount(transmissions);
    return TelegramPtr(telegram.release());
}

// The sequences left in the window, oldest first. The window only ever loses
// telegrams here, so two left are the two it started with.
std::vector<int> WindowSequences(CCommInterface& link, const std::vector<int>& before)
{
    // Peeking lends the pointer: the telegram stays in the window and belongs to it, so it must
    // not be deleted or kept past the next acknowledge.
    CBasicTelegram* oldest = nullptr;
    if (!link.PeekOldestUnacknowledged(oldest))
        return {};
    // With one telegram left, its sequence tells which of the two survived: {10, 11} reduced to 11
    // means that 10 was removed.
    if (link.GetAcknowledgeCount() == 1)
        return {oldest->GetSequence()};
    return before;
}

// One row of the table: the window before the call, the arguments of AcknowledgeWindow, and the
// window, flags and last acknowledged sequence expected after it.
struct WindowCase {
    const char* name;
    std::vector<int> outstanding; // sequence bytes, oldest first
    // Applies to the first telegram alone; a second one is always built with a count of 1.
    int oldestTransmissions;
    int kind;
    int a;
    // Sequences expected to stay in the window, oldest first; empty when the call clears it.
    std::vector<int> remaining;
    // The flag is set to true before the call, so false here proves that the call cleared it, and
    // true that the call asked for a repeat itself.
    bool repeat;
    // Expected when the older of two telegrams is rejected: the newer one will have to be repeated
    // as well, once the older is through.
    bool secondRepeat;
    int lastAcknowledged; // -1: unchanged from its start value -1
    bool newestAfterRepeat = false; // the newest went out after the oldest's latest transmission
};

// The received number names the next telegram the other side expects. With 10 and 11 outstanding,
// an acknowledge of 11 removes 10, and one of 12 removes both. A reject of 10 keeps both and asks
// for a repeat; a reject of 11 removes 10 and repeats 11. If 10 had needed a repeat, an
// acknowledge of 11 also repeats 11, unless 11 went out after that repeat. Sums are taken modulo
// 256: over 255 and 0, the number 1 is 255 + 2 and clears both. The last acknowledged sequence
// moves for an empty window, c-1 and d+2.
const WindowCase kWindowCases[] = {
    // Nothing outstanding: only the sequence is noted.
    {"ack, empty window", {}, 1, 0x38, 7, {}, false, false, 7},
    {"reject, empty window", {}, 1, 0x3C, 9, {}, false, false, 9},
    // One outstanding (c = 10).
    {"ack c-1", {10}, 1, 0x38, 9, {}, false, false, 9},
    {"ack c+1", {10}, 1, 0x38, 11, {}, false, false, -1},
    {"ack c+1 after a repeat, alone", {10}, 2, 0x38, 11, {}, false, false, -1},
    {"ack c+2", {10}, 1, 0x38, 12, {}, false, false, -1},
    {"ack c", {10}, 1, 0x38, 10, {10}, false, false, -1},
    {"reject c", {10}, 1, 0x3C, 10, {10}, true, false, -1},
    {"reject c+1", {10}, 1, 0x3C, 11, {}, false, false, -1},
    {"reject c+2", {10}, 1, 0x3C, 12, {}, false, false, -1},
    {"reject c-1", {10}, 1, 0x3C, 9, {}, false, false, 9},
    {"reject far off", {10}, 1, 0x3C, 40, {10}, false, false, -1},
    // Two outstanding (c = 10, d = 11).
    {"ack c+1 of two", {10, 11}, 1, 0x38, 11, {11}, false, false, -1},
    {"ack c+1 of two after a repeat", {10, 11}, 2, 0x38, 11, {11}, true, false, -1},
    {"ack c+1 of two, the newest sent after the repeat", {10, 11}, 2, 0x38, 11, {11}, false, false, -1, true},
    {"ack c+2 of two", {10, 11}, 1, 0x38, 12, {}, false, false, -1},
    {"ack d+2 of two", {10, 11}, 1, 0x38, 13, {}, false, false, 13},
    {"ack c-1 of two", {10, 11}, 1, 0x38, 9, {11}, false, false, 9},
    {"ack c of two", {10, 11}, 1, 0x38, 10, {10, 11}, false, false, -1},
    {"reject c of two", {10, 11}, 1, 0x3C, 10, {10, 11}, true, true, -1},
    {"reject d of two", {10, 11}, 1, 0x3C, 11, {11}, true, false, -1},
    {"reject c+2 of two", {10, 11}, 1, 0x3C, 12, {}, false, false, -1},
    {"reject d+2 of two", {10, 11}, 1, 0x3C, 13, {}, false, false, 13},
    // The comparisons wrap at 256.
    {"ack of 1 over 255 and 0", {255, 0}, 1, 0x38, 1, {}, false, false, -1},
    {"ack of 0 over 255 and 0", {255, 0}, 1, 0x38, 0, {0}, false, false, -1},
    {"reject of 255 over 255 and 0", {255, 0}, 1, 0x3C, 255, {255, 0}, true, true, -1},
    {"ack of 255 below 0", {0}, 1, 0x38, 255, {}, false, false, 255},
    {"ack d+2 over 254 and 255", {254, 255}, 1, 0x38, 1, {}, false, false, 1},
    // Any other kind only clears the repeat flag.
    {"other kind", {10, 11}, 1, 0x78, 11, {10, 11}, false, false, -1},
};

TEST(AcknowledgeWindowTest, TableOfAcknowledgesAndRejects)
{
    for (const WindowCase& row : kWindowCases) {
        SCOPED_TRACE(row.name);
        // A fresh link for each row, so that neither flags nor the last acknowledged sequence
        // carry over from the row before.
        MemoryTransport link(Quiet());
        for (std::size_t i = 0; i < row.outstanding.size(); ++i) {
            TelegramPtr telegram =
                DataTelegram(static_cast<std::uint8_t>(row.outstanding[i]), i == 0 ? row.oldestTransmissions : 1);
            // Both telegrams of such a row are stamped, in loop order, which makes the newer one's
            // transmission later than the oldest's latest one.
            if (row.newestAfterRepeat)
                link.StampTransmitOrder(*telegram);
            link.AddToAcknowledgeList(std::move(telegram));
        }
        link.SetRepeatFlag(true); // every call starts by clearing it

        link.AcknowledgeWindow(static_cast<std::uint8_t>(row.a), row.kind);

        EXPECT_EQ(WindowSequences(link, row.outstanding), row.remaining);
        EXPECT_EQ(link.GetRepeatFlag(), row.repeat);
        EXPECT_EQ(link.GetSecondRepeatFlag(), row.secondRepeat);
        EXPECT_EQ(link.GetLastAcknowledged(), row.lastAcknowledged);
    }
}

// Follows a second repeat through its life: the reject of 10 sets both flags, and the request for
// 11 waits until 10 has left the window.
TEST(AcknowledgeWindowTest, RejectOfTheOlderAsksForTheNewerOnceItIsAcknowledged)
{
    MemoryTransport link(Quiet());
    link.AddToAcknowledgeList(DataTelegram(10));
    link.AddToAcknowledgeList(DataTelegram(11));

    link.AcknowledgeWindow(10, kTelegramTypeReject);
    EXPECT_TRUE(link.GetRepeatFlag());
    EXPECT_TRUE(link.GetSecondRepeatFlag());

    link.SetRepeatFlag(false); // the send thread took the repeat
    // 11 is 10 + 1, so 10 is removed and 11 becomes the oldest. The waiting request now turns into
    // an ordinary repeat flag and is used up.
    link.AcknowledgeWindow(11, kTelegramTypeAcknowledge);
    EXPECT_TRUE(link.GetRepeatFlag());
    EXPECT_FALSE(link.GetSecondRepeatFlag());
    EXPECT_EQ(WindowSequences(link, {10, 11}), std::vector<int>{11});
}

TEST(AcknowledgeWindowTest, SecondRepeatEndsWithItsWindow)
{
    // Both telegrams acknowledged after the reject: the request must not make
    // the next pair repeat.
    MemoryTransport link(Quiet());
    link.AddToAcknowledgeList(DataTelegram(10));
    link.AddToAcknowledgeList(DataTelegram(11));
    link.AcknowledgeWindow(10, kTelegramTypeReject);
    // 12 is 10 + 2: both telegrams are acknowledged at once, and no telegram is left that the
    // second repeat could apply to.
    link.AcknowledgeWindow(12, kTelegramTypeAcknowledge);
    EXPECT_EQ(link.GetAcknowledgeCount(), 0);
    EXPECT_FALSE(link.GetSecondRepeatFlag());

    link.AddToAcknowledgeList(DataTelegram(12));
    link.AddToAcknowledgeList(DataTelegram(13));
    // Removes 12 and leaves 13. Since 12 went out once, a repeat flag here could come from nothing
    // but a request left over from the first pair.
    link.AcknowledgeWindow(13, kTelegramTypeAcknowledge);
    EXPECT_FALSE(link.GetRepeatFlag());

    // Nor does a window emptied by a link loss carry it over.
    link.AddToAcknowledgeList(DataTelegram(14));
    // The window held 13 from the step before and now holds 13 and 14, so this rejects the older
    // of two and sets the second repeat again.
    link.AcknowledgeWindow(13, kTelegramTypeReject);
    ASSERT_TRUE(link.GetSecondRepeatFlag());
    link.ClearAcknowledgeList();
    EXPECT_FALSE(link.GetSecondRepeatFlag());
}

TEST(AcknowledgeWindowTest, SecondRepeatBelongsToOneTransport)
{
    // A reject on one unit's link must not make another unit's link repeat.
    MemoryTransport first(Quiet());
    MemoryTransport second(Quiet());
    first.AddToAcknowledgeList(DataTelegram(10));
    first.AddToAcknowledgeList(DataTelegram(11));
    second.AddToAcknowledgeList(DataTelegram(20));
    second.AddToAcknowledgeList(DataTelegram(21));

    first.AcknowledgeWindow(10, kTelegramTypeReject);
    // 21 is 20 + 1, so 20 is removed and 21 stays. Were the request shared between links, the
    // reject on the first link would raise the repeat flag here.
    second.AcknowledgeWindow(21, kTelegramTypeAcknowledge);

    EXPECT_FALSE(second.GetRepeatFlag());
    EXPECT_EQ(WindowSequences(second, {20, 21}), std::vector<int>{21});
    // The first link's own request is still pending, untouched by the acknowledge on the second.
    EXPECT_TRUE(first.GetSecondRepeatFlag());
}

// Records the commands that reach it on the test's thread.
class OwnerWindow : public platform::Window {
public:
    // Each command's id and parameter, in the order of arrival.
    std::vector<std::pair<std::uint32_t, std::intptr_t>> commands;

protected:
    void OnCommand(std::uint32_t id, std::intptr_t param) override { commands.emplace_back(id, param); }
};

// Delivers from another thread, as a reader would, and joins it before checking. The notice
// reaches the window no earlier than the test pumps events, so the commands list is touched by the
// test's thread alone.
TEST(ReceiveListTest, DeliverQueuesNotifiesTheOwnerAndSetsTheEvent)
{
    MemoryTransport link(Quiet());
    OwnerWindow owner;
    link.SetNotifyWindow(owner.Handle(), CCommInterface::kDefaultNotifyCommand);

    auto first = std::make_unique<CCmdTelegram>();
    FillCmdTelegram(*first, {1});
    auto second = std::make_unique<CStringCmdTelegram>();
    // Byte 7 holds the telegram type; GetType gives this 0x70 back below.
    second->SetByte(7, 0x70);
    std::thread reader([&] {
        link.Deliver(TelegramPtr(first.release()));
        link.Deliver(TelegramPtr(second.release()));
    });
    reader.join();

    // One notice for both: nobody has begun to drain them yet.
    EXPECT_TRUE(link.ReceiveEvent().Wait(0ms));
    platform::PumpFor(5s, [&] { return !owner.commands.empty(); });
    // The condition stays false, so this pumps for the full 50 ms and gives a surplus second
    // notice time to show up before the count is checked.
    platform::PumpFor(50ms, [] { return false; });
    ASSERT_EQ(owner.commands.size(), 1u);
    EXPECT_EQ(owner.commands[0], (std::pair<std::uint32_t, std::intptr_t>(40006, 0)));

    TelegramPtr taken;
    // Telegrams come out in the order of delivery: the 0x80 command first, then the 0x70 one.
    ASSERT_TRUE(link.GetReceivedTelegram(taken));
    EXPECT_EQ(taken->GetType(), 0x80);
    ASSERT_TRUE(link.GetReceivedTelegram(taken));
    EXPECT_EQ(taken->GetType(), 0x70);
    EXPECT_FALSE(link.GetReceivedTelegram(taken));
    // A take from an empty list also resets the caller's pointer, so the telegram taken before is
    // no longer held.
    EXPECT_EQ(taken, nullptr);
}

// Drains the link on every notice as a unit's window does, and lets a test act
// while it handles each telegram.
class DrainingOwner : public platform::Window {
public:
    // Keeps a reference, so the link must outlive the window; the test declares the link first for
    // that reason.
    explicit DrainingOwner(CCommInterface& link) : m_link(link) {}
    int notices = 0;
    std::vector<int> handled; // telegram types in the order handled
    // Called before the type is recorded, so anything handled by a nested drain inside it lands in
    // the handled list ahead of the outer telegram.
    std::function<void(int type)> whileHandling;

protected:
    void OnCommand(std::uint32_t, std::intptr_t) override
    {
        ++notices;
        // Must come before the first take. From here on a new delivery posts its own notice; if
        // this ran after the loop, a telegram arriving between the last empty take and this call
        // would lie in the list with no notice to fetch it.
        m_link.BeginReceiveDrain();
        for (TelegramPtr telegram; m_link.GetReceivedTelegram(telegram);) {
            const int type = telegram->GetType();
            if (whileHandling)
                whileHandling(type);
            handled.push_back(type);
        }
    }

private:
    CCommInterface& m_link;
};

// A telegram recognisable by its type alone, which is written to byte 7.
TelegramPtr TypedTelegram(std::uint8_t type)
{
    auto telegram = std::make_unique<CStringCmdTelegram>();
    telegram->SetByte(7, type);
    return TelegramPtr(telegram.release());
}

TEST(ReceiveListTest, OneNoticeDrainsABurstAndNoTelegramIsLeft)
{
    MemoryTransport link(Quiet());
    DrainingOwner owner(link);
    link.SetNotifyWindow(owner.Handle(), CCommInterface::kDefaultNotifyCommand);
    // Returns after the reader thread has ended, so the whole batch is queued before the test
    // pumps its first event.
    const auto deliverFromReader = [&](std::vector<std::uint8_t> types) {
        std::thread reader([&] {
            for (const std::uint8_t type : types)
                link.Deliver(TypedTelegram(type));
        });
        reader.join();
    };
    // Waits for at least this many handled telegrams in total, counted from the start of the test,
    // and gives up after five seconds.
    const auto handledCount = [&](std::size_t count) {
        return platform::PumpFor(5s, [&] { return owner.handled.size() >= count; });
    };

    // A burst: far fewer notices than telegrams, every one handled in order.
    deliverFromReader({0x71, 0x72, 0x73, 0x74, 0x75, 0x76});
    ASSERT_TRUE(handledCount(6));
    // Lets any late notices arrive, so that the limit on their number below covers all of them.
    platform::PumpFor(50ms, [] { return false; });
    EXPECT_EQ(owner.handled, (std::vector<int>{0x71, 0x72, 0x73, 0x74, 0x75, 0x76}));
    EXPECT_LE(owner.notices, 2);

    // One arriving while the last queued one is handled gets a notice of its own.
    owner.whileHandling = [&](int type) {
        // Tests for one type so that the delivery of 0x78 does not trigger another when 0x78
        // itself is handled.
        if (type == 0x77)
            deliverFromReader({0x78});
    };
    deliverFromReader({0x77});
    // Six from the burst, then 0x77 and the 0x78 delivered while it was being handled.
    ASSERT_TRUE(handledCount(8));
    EXPECT_EQ(owner.handled.back(), 0x78);

    // A wait that turns the event loop inside a handler takes up the telegrams
    // queued behind the one it handles.
    bool seenInside = false;
    owner.whileHandling = [&](int type) {
        // Eight are recorded by now. The nested pump ends when 0x7A and 0x7B bring the list to
        // ten, which can happen only if they are drained while 0x79 is still in its handler.
        if (type == 0x79)
            seenInside = platform::PumpFor(5s, [&] { return owner.handled.size() >= 10; });
    };
    deliverFromReader({0x79, 0x7A, 0x7B});
    ASSERT_TRUE(handledCount(11));
    EXPECT_TRUE(seenInside);
    // 0x79 comes last although it was taken first: its type is recorded when its handler returns,
    // after the nested drain has recorded 0x7A and 0x7B.
    EXPECT_EQ(owner.handled, (std::vector<int>{0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x7A, 0x7B, 0x79}));
    EXPECT_EQ(link.GetReceivedCount(), 0);
}

TEST(ReceiveListTest, DeliverWithoutOwnerOrTelegram)
{
    MemoryTransport link(Quiet());
    // An empty pointer is ignored: it is not queued and does not set the event.
    link.Deliver(TelegramPtr());
    EXPECT_EQ(link.GetReceivedCount(), 0);
    EXPECT_FALSE(link.ReceiveEvent().IsSet());

    // No owner window: still queued and signalled.
    link.Deliver(TelegramPtr(new CCmdTelegram));
    EXPECT_EQ(link.GetReceivedCount(), 1);
    EXPECT_TRUE(link.ReceiveEvent().IsSet());

    // An owner window that is gone is harmless.
    {
        // Destroyed at the closing brace while the link still holds its handle; the next delivery
        // must queue the telegram all the same.
        OwnerWindow gone;
        link.SetNotifyWindow(gone.Handle(), 40006);
    }
    link.Deliver(TelegramPtr(new CCmdTelegram));
    EXPECT_EQ(link.GetReceivedCount(), 2);
}

TEST(SendListTest, SendQueuesACloneOnlyWhileOpen)
{
    MemoryTransport link(Quiet());
    CKplTelegram mine;
    FillIfeTelegram(mine, {5, 6, 7});

    // The return value is 1 here as well, so it does not tell whether the telegram was queued; the
    // send count does.
    EXPECT_EQ(link.Send(mine), 1); // closed: dropped
    EXPECT_EQ(link.GetSendCount(), 0);
    EXPECT_FALSE(link.SendEvent().IsSet());

    ASSERT_TRUE(link.Open("UDP_1"));
    EXPECT_EQ(link.Send(mine), 1);
    // Byte 8 is the first parameter, 5 until now. The first queued copy must keep the 5 while the
    // second one carries 99.
    mine.SetByte(8, 99); // the caller may reuse its telegram at once
    EXPECT_EQ(link.Send(mine), 1);
    EXPECT_TRUE(link.SendEvent().IsSet());

    TelegramPtr out;
    ASSERT_TRUE(link.PopSendTelegram(out));
    EXPECT_NE(out.get(), &mine);
    EXPECT_EQ(out->GetByte(8), 5);
    // The copy keeps the telegram's derived class and is not cut down to the base.
    EXPECT_NE(dynamic_cast<CKplTelegram*>(out.get()), nullptr);
    ASSERT_TRUE(link.PopSendTelegram(out));
    EXPECT_EQ(out->GetByte(8), 99);
    EXPECT_FALSE(link.PopSendTelegram(out));
    EXPECT_EQ(out, nullptr);
}

TEST(ClearQueuesTest, EmptiesAllListsAndHandsRingSlotsBack)
{
    MemoryTransport link(Quiet());
    ASSERT_TRUE(link.Open("RS232_1"));

    // A unit data telegram in a ring slot, as a reader delivers it.
    TelegramReceiver receiver(true);
    const std::uint8_t parameters[] = {3, 1, 2};
    const std::vector<std::uint8_t> frame = MakeUnitFrame(kTelegramTypeUnitData, parameters);
    std::size_t position = 0;
    FrameParseState state;
    // Parses the raw frame into the receiver's own telegram, from which CreateTelegram then fills
    // a ring slot.
    ASSERT_TRUE(ParseFrameBytes(position, frame.data(), frame.size(), receiver.GetReceiveTelegram(), state, nullptr));
    TelegramPtr slot = receiver.CreateTelegram(receiver.GetReceiveTelegram(), nullptr);
    ASSERT_NE(slot, nullptr);
    // One slot is out while its TelegramPtr lives; the count below shows it returned.
    ASSERT_EQ(receiver.CountFreeSlots(), TelegramReceiver::kRingSlots - 1);
    // A plain pointer kept for the last check, since the TelegramPtr itself is moved into the
    // receive list.
    CBasicTelegram* slotObject = slot.get();

    link.Deliver(std::move(slot));
    link.Deliver(TelegramPtr(new CCmdTelegram));
    link.Send(CKplTelegram());
    link.AddToAcknowledgeList(DataTelegram(1));
    link.AddToAcknowledgeList(DataTelegram(2));

    link.ClearQueues();

    EXPECT_EQ(link.GetReceivedCount(), 0);
    EXPECT_EQ(link.GetSendCount(), 0);
    EXPECT_EQ(link.GetAcknowledgeCount(), 0);
    EXPECT_EQ(receiver.CountFreeSlots(), TelegramReceiver::kRingSlots);
    EXPECT_EQ(slotObject->GetType(), kTelegramTypeUnitData); // the slot itself lives on in the ring
}

// Threads that wait for the lists to fill or drain read their counts while the
// reader works the window under its lock: a count never waits for that lock.
TEST(ListCountsTest, ReadWhileTheWindowIsLocked)
{
    MemoryTransport link(Quiet());
    ASSERT_TRUE(link.Open("RS232_1"));
    link.Deliver(TelegramPtr(new CCmdTelegram));
    link.Send(CKplTelegram());
    link.Send(CKplTelegram());
    link.AddToAcknowledgeList(DataTelegram(1));
    link.AddToAcknowledgeList(DataTelegram(2));

    std::atomic<int> counts{-1};
    std::unique_lock<platform::CriticalSection> windowHeld(link.WindowLock());
    std::thread watcher(
        [&] { counts = link.GetReceivedCount() * 100 + link.GetSendCount() * 10 + link.GetAcknowledgeCount(); });
    const bool answered = testsupport::WaitUntil([&] { return counts.load() >= 0; }, 10s);
    // Released before the join: a watcher stuck on the lock could otherwise never end, and the
    // test would hang instead of failing.
    windowHeld.unlock();
    watcher.join();
    EXPECT_TRUE(answered);
    // One received, two to send and two unacknowledged: 1 * 100 + 2 * 10 + 2.
    EXPECT_EQ(counts.load(), 122);

    CBasicTelegram* oldest = nullptr;
    ASSERT_TRUE(link.PeekOldestUnacknowledged(oldest));
    // The oldest carries 1, so 2 acknowledges it and leaves the other one in the window. The
    // counts must follow removals as well as additions.
    link.AcknowledgeWindow(static_cast<std::uint8_t>(oldest->GetSequence() + 1), kTelegramTypeAcknowledge);
    TelegramPtr taken;
    ASSERT_TRUE(link.GetReceivedTelegram(taken));
    EXPECT_EQ(link.GetAcknowledgeCount(), 1);
    EXPECT_EQ(link.GetReceivedCount(), 0);
}

TEST(StatisticsTest, TextListsThirteenCountersInOrder)
{
    MemoryTransport link(Quiet());
    std::string text;
    link.GetStatistics(text);
    // Every number is right-aligned to seven places behind the tab, which is why 0 has six spaces
    // before it and 100 has four.
    EXPECT_EQ(text, "\nTG sended:\n\t      0 : Poll\n\t      0 : Data\n\t      0 : 1 repetition\n"
                    "\t      0 : 2 repetitions\n\t      0 : 3 repetitions\n\t      0 : without success\n"
                    "TG received:\n\t      0 : correct\n\t      0 : wrong\n\t      0 : PacketResponse\n"
                    "\t      0 : PacketRejects\n\t      0 : StartFlag expected\n"
                    "ReceiveBuffer\n\t      0 : fill state\n\t      0 : overflows\n");

    // Each counter a value of its own; the response count (8) is not printed.
    for (int i = 0; i < static_cast<int>(LinkStatistics::kCount); ++i)
        link.Statistics().Set(static_cast<LinkCounter>(i), 100 + i);
    link.GetStatistics(text);
    // Counter i holds 100 + i, so a swapped or shifted line would show. 108 is the value left out,
    // between 107 and 109.
    EXPECT_EQ(text, "\nTG sended:\n\t    100 : Poll\n\t    101 : Data\n\t    102 : 1 repetition\n"
                    "\t    103 : 2 repetitions\n\t    104 : 3 repetitions\n\t    105 : without success\n"
                    "TG received:\n\t    106 : correct\n\t    107 : wrong\n\t    109 : PacketResponse\n"
                    "\t    110 : PacketRejects\n\t    111 : StartFlag expected\n"
                    "ReceiveBuffer\n\t    112 : fill state\n\t    113 : overflows\n");

    link.ResetStatistics();
    // Runs over the counters themselves, so the response count that the text omits is checked too.
    for (int i = 0; i < static_cast<int>(LinkStatistics::kCount); ++i)
        EXPECT_EQ(link.Statistics().Get(static_cast<LinkCounter>(i)), 0);
}

TEST(BaseDefaultsTest, WhatTheBaseAnswers)
{
    // The link is never opened in this test, and still it answers that it is connected and that a
    // call is active.
    MemoryTransport link(Quiet());
    EXPECT_EQ(link.GetInterfaceType(), 0);
    EXPECT_EQ(link.GetLinkState(), 0);
    EXPECT_EQ(link.GetLastAcknowledged(), -1);
    EXPECT_EQ(link.IsConnected(), 1);
    EXPECT_EQ(link.IsCallActive(), 1);
    EXPECT_EQ(link.HangUp(), 1);
    EXPECT_EQ(link.SendLoopTest(1, 2), 1);
    EXPECT_EQ(link.IsNoConnectionWindowEnabled(), 1);
    EXPECT_EQ(link.GetReaderStoppedEvent(), nullptr);
    EXPECT_EQ(link.GetCapi(), nullptr);
    // Both directions share one frame count, wrapping at 256.
    for (int i = 1; i <= 255; ++i)
        EXPECT_EQ(link.NextTraceFrameNumber(), i);
    // The 256th call. The first one gave 1, so 0 appears after a full round and not at the start.
    EXPECT_EQ(link.NextTraceFrameNumber(), 0);
}

// Gives each test a store of its own in a temporary folder. A failed load in SetUp is fatal, and
// the test body is then not run.
class InterfaceProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = (folders.Root() / "links.dat").string();
        store.SetLocation(path, 0);
        ASSERT_TRUE(store.Load(true));
    }

    // Declared before the store, so the folder is destroyed after it.
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    std::string path;
};

TEST_F(InterfaceProfileTest, ValuesLiveInTheLinksSection)
{
    // Nothing is stored yet, so the caller's default comes back.
    EXPECT_EQ(GetInterfaceProfileInt("Slot1RS232", "BaudRate", 9600, &store), 9600);
    EXPECT_EQ(GetInterfaceProfileString("Slot1UDP", "Address", "192.168.0.10", &store), "192.168.0.10");

    // The false leaves out the save to disk; the value is readable from the same store at once.
    EXPECT_TRUE(WriteInterfaceProfileInt("Slot1RS232", "BaudRate", 38400, false, &store));
    EXPECT_TRUE(WriteInterfaceProfileString("Slot1UDP", "Address", "unit-a", false, &store));

    // Read past the helpers to pin the full section name: the link's name is placed under
    // "Interfaces\\".
    EXPECT_EQ(store.GetInt("Interfaces\\Slot1RS232", "BaudRate", 0), 38400);
    EXPECT_EQ(store.GetString("Interfaces\\Slot1UDP", "Address", ""), "unit-a");
    EXPECT_EQ(GetInterfaceProfileInt("Slot1RS232", "BaudRate", 0, &store), 38400);
    // Another link's section is apart.
    EXPECT_EQ(GetInterfaceProfileInt("Slot2RS232", "BaudRate", 1200, &store), 1200);
}

TEST_F(InterfaceProfileTest, SaveWritesTheDataFile)
{
    EXPECT_TRUE(WriteInterfaceProfileInt("Slot1TCPIP", "RemotePort", 4001, true, &store));
    EXPECT_TRUE(WriteInterfaceProfileString("Slot1TCPIP", "Address", "10.0.0.7", true, &store));

    // A second store on the same file knows nothing of the first one's memory, so finding the
    // values proves that they reached the disk.
    CProfileStorage reloaded;
    reloaded.SetLocation(path, 0);
    ASSERT_TRUE(reloaded.Load(true));
    EXPECT_EQ(GetInterfaceProfileInt("Slot1TCPIP", "RemotePort", 0, &reloaded), 4001);
    EXPECT_EQ(GetInterfaceProfileString("Slot1TCPIP", "Address", "", &reloaded), "10.0.0.7");
}

TEST(InterfaceProfileNoStoreTest, WithoutAStoreReadsGiveDefaultsAndWritesFail)
{
    // A null store is a valid argument: reads fall back to the default and writes report false.
    EXPECT_EQ(GetInterfaceProfileInt("Slot1UDP", "LocalPort", 4000, nullptr), 4000);
    EXPECT_EQ(GetInterfaceProfileString("Slot1UDP", "Adapter", "any", nullptr), "any");
    EXPECT_FALSE(WriteInterfaceProfileInt("Slot1UDP", "LocalPort", 1, false, nullptr));
}

} // namespace
