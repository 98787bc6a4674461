#include "link/telegram_receiver.h"

#include "frame_bytes.h"
#include "link/comm_interface.h"
#include "link/link_statistics.h"
#include "link/memory_transport.h"
#include "link/telegram.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <typeindex>
#include <vector>

namespace {

// Puts a frame of the given type and parameters into the receive telegram, as
// the framer leaves it.
void Frame(COBNStyleTelegram& received, std::uint8_t type, const std::vector<std::uint8_t>& parameters)
{
    received.SetHeader(0, 0, 3, 0, 0);
    received.SetByte(7, type);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        received.SetByte(static_cast<int>(8 + i), parameters[i]);
    received.SetLength(static_cast<int>(8 + parameters.size()));
}

// A unit data telegram with a running number in d9 and d10.
void UnitData(COBNStyleTelegram& received, int number, std::uint8_t command = 9)
{
    Frame(received, 0x6C, {command, static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)});
}

int NumberOf(const CBasicTelegram& telegram)
{
    return telegram.GetByte(9) * 256 + telegram.GetByte(10);
}

TEST(TelegramFactory, CreatesTheClassTheTypeCallsFor)
{
    struct Case {
        std::uint8_t type;
        std::type_index expected;
    };
    const std::vector<Case> cases = {
        {0x30, typeid(CStringCmdTelegram)}, {0x34, typeid(COBNStyleTelegram)},     {0x38, typeid(COBNStyleTelegram)},
        {0x3C, typeid(COBNStyleTelegram)},  {0x40, typeid(COBNStyleTelegram)},     {0x6E, typeid(CPc2PcTelegram)},
        {0x70, typeid(CStringCmdTelegram)}, {0x72, typeid(CStringCmdTelegram)},    {0x80, typeid(CCmdTelegram)},
        {0x81, typeid(COBNStyleTelegram)},  {0x90, typeid(CS0MonitorTelegram)},    {0x94, typeid(COBNStyleTelegram)},
        {0x95, typeid(COBNStyleTelegram)},  {0xA4, typeid(CAudioCodecTelegram)},   {0xA5, typeid(CAudioCodecTelegram)},
        {0xC5, typeid(CS0Telegram)},        {0xF0, typeid(CFileTransferTelegram)},
    };
    TelegramReceiver receiver(true);
    COBNStyleTelegram& received = receiver.GetReceiveTelegram();
    for (const Case& c : cases) {
        Frame(received, c.type, {0x11, 0x22, 0x33});
        const TelegramPtr telegram = receiver.CreateTelegram(received, nullptr);
        ASSERT_TRUE(telegram) << int(c.type);
        const auto& made = *telegram;
        EXPECT_EQ(std::type_index(typeid(made)), c.expected) << int(c.type);
        EXPECT_FALSE(telegram->IsPooled()) << int(c.type);
        EXPECT_EQ(telegram->GetType(), c.type);
        EXPECT_EQ(telegram->GetByte(10), 0x33);
    }
    // Types the program does not take, the framer's own response type among them.
    for (const std::uint8_t type : {0x00, 0x2F, 0x78, 0xF1, 0xFF}) {
        Frame(received, type, {1});
        EXPECT_FALSE(receiver.CreateTelegram(received, nullptr)) << int(type);
    }
}

TEST(TelegramFactory, RefusesFramesNoSoundFrameCanBe)
{
    TelegramReceiver receiver(false);
    COBNStyleTelegram& received = receiver.GetReceiveTelegram();
    Frame(received, 0x80, {1});
    received.SetLength(7); // no type byte
    EXPECT_FALSE(receiver.CreateTelegram(received, nullptr));
    received.SetLength(1023); // the CRC would not have fit
    EXPECT_FALSE(receiver.CreateTelegram(received, nullptr));
    received.SetLength(1022);
    EXPECT_TRUE(receiver.CreateTelegram(received, nullptr));
}

TEST(TelegramFactory, ZeroTerminatesType72Texts)
{
    TelegramReceiver receiver(true);
    COBNStyleTelegram& received = receiver.GetReceiveTelegram();
    std::vector<std::uint8_t> text(12, 'x'); // L = 20
    Frame(received, 0x72, text);
    received.SetByte(20, 0x5A); // the first CRC byte
    const TelegramPtr telegram = receiver.CreateTelegram(received, nullptr);
    ASSERT_TRUE(telegram);
    const auto& made = *telegram;
    EXPECT_EQ(typeid(made), typeid(CStringCmdTelegram));
    EXPECT_EQ(telegram->GetLength(), 21);
    EXPECT_EQ(telegram->GetByte(19), 'x');
    EXPECT_EQ(telegram->GetByte(20), 0);
}

TEST(TelegramFactory, UnitDataWithoutRingIsATelegramOfItsOwn)
{
    TelegramReceiver receiver(false);
    EXPECT_FALSE(receiver.HasRing());
    LinkStatistics statistics;
    UnitData(receiver.GetReceiveTelegram(), 7);
    const TelegramPtr telegram = receiver.CreateTelegram(receiver.GetReceiveTelegram(), &statistics);
    ASSERT_TRUE(telegram);
    const auto& made = *telegram;
    EXPECT_EQ(typeid(made), typeid(CIfeTelegram));
    EXPECT_FALSE(telegram->IsPooled());
    EXPECT_EQ(NumberOf(*telegram), 7);
    EXPECT_EQ(statistics.Get(LinkCounter::FillState), 0);
}

// A receiver with ring whose handed-out slots the test holds.
class UnitDataRingTest : public ::testing::Test {
protected:
    // Stores one unit telegram; the slot (or none) is kept in `held`.
    CBasicTelegram* Store(int number, std::uint8_t command = 9)
    {
        UnitData(receiver.GetReceiveTelegram(), number, command);
        TelegramPtr telegram = receiver.CreateTelegram(receiver.GetReceiveTelegram(), &statistics);
        CBasicTelegram* raw = telegram.get();
        if (telegram)
            held.push_back(std::move(telegram));
        return raw;
    }
    void Release(CBasicTelegram* slot)
    {
        std::erase_if(held, [slot](const TelegramPtr& p) { return p.get() == slot; });
    }
    int Overflows() const { return statistics.Get(LinkCounter::Overflows); }
    int FillState() const { return statistics.Get(LinkCounter::FillState); }

    TelegramReceiver receiver{true};
    LinkStatistics statistics;
    std::vector<TelegramPtr> held;
};

TEST_F(UnitDataRingTest, StoresFourHundredThenOverflows)
{
    std::set<CBasicTelegram*> slots;
    for (int i = 0; i < TelegramReceiver::kRingSlots; ++i) {
        CBasicTelegram* slot = Store(i);
        ASSERT_NE(slot, nullptr) << i;
        EXPECT_EQ(FillState(), 400 - i);
        EXPECT_TRUE(slot->IsPooled());
        EXPECT_EQ(slot->GetCapacity(), 1024u);
        slots.insert(slot);
    }
    EXPECT_EQ(slots.size(), 400u);
    EXPECT_EQ(receiver.GetWriteIndex(), 0);
    EXPECT_EQ(Overflows(), 0);

    EXPECT_EQ(Store(400), nullptr);
    EXPECT_EQ(FillState(), 0);
    EXPECT_EQ(Overflows(), 1);
    EXPECT_EQ(receiver.GetOverflowsInARow(), 1);
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(NumberOf(*held[i]), static_cast<int>(i));
}

TEST_F(UnitDataRingTest, SlotsAreUsedStrictlyInIndexOrder)
{
    std::vector<CBasicTelegram*> slot(405);
    for (int i = 0; i < 405; ++i) {
        if (i == 400) {
            // Slots 0..4 come back; the next five go there, in order.
            for (int k = 0; k < 5; ++k)
                Release(slot[k]);
        }
        slot[i] = Store(i);
    }
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(slot[400 + k], slot[k]);
    EXPECT_EQ(receiver.GetWriteIndex(), 5);

    // Slot 0 free, slot 5 (the write index) still held: dropped all the same.
    Release(slot[400]);
    EXPECT_EQ(receiver.CountFreeSlots(), 1);
    EXPECT_EQ(Store(999), nullptr);
    EXPECT_EQ(Overflows(), 1);

    // Once slot 5 is back, it takes the next telegram, and the overflow run ends.
    Release(slot[5]);
    EXPECT_EQ(Store(1000), slot[5]);
    EXPECT_EQ(receiver.GetOverflowsInARow(), 0);
}

TEST_F(UnitDataRingTest, ShedsAudioLevelsWhenFewerThan200SlotsAreFree)
{
    for (int i = 0; i < 200; ++i)
        ASSERT_NE(Store(i), nullptr);
    // 200 free: stored.
    EXPECT_NE(Store(200, TelegramReceiver::kAudioLevelCommand), nullptr);
    // 199 free: audio levels dropped without a count, other unit data still stored.
    EXPECT_EQ(Store(201, TelegramReceiver::kAudioLevelCommand), nullptr);
    EXPECT_EQ(FillState(), 199);
    EXPECT_EQ(Overflows(), 0);
    EXPECT_EQ(receiver.GetWriteIndex(), 201);
    EXPECT_NE(Store(202), nullptr);
}

TEST_F(UnitDataRingTest, OccupancyIsNotTheFirstDataByte)
{
    UnitData(receiver.GetReceiveTelegram(), 1);
    receiver.GetReceiveTelegram().SetByte(0, 0xFF);
    TelegramPtr slot = receiver.CreateTelegram(receiver.GetReceiveTelegram(), &statistics);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetByte(0), 0xFF);
    EXPECT_EQ(receiver.CountFreeSlots(), 399);

    // Writing 0xFF into d0 frees nothing; handing the pointer back does.
    slot->SetByte(0, 0xFF);
    EXPECT_EQ(receiver.CountFreeSlots(), 399);
    slot.reset();
    EXPECT_EQ(receiver.CountFreeSlots(), 400);
}

TEST_F(UnitDataRingTest, StoresLongUnitTelegramsWhole)
{
    COBNStyleTelegram& received = receiver.GetReceiveTelegram();
    std::vector<std::uint8_t> parameters(1014);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        parameters[i] = static_cast<std::uint8_t>(i * 7);
    Frame(received, 0x6C, parameters); // L = 1022
    TelegramPtr slot = receiver.CreateTelegram(received, &statistics);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetLength(), 1022);
    EXPECT_GE(slot->GetCapacity(), 1024u);
    EXPECT_EQ(slot->GetByte(1021), static_cast<std::uint8_t>(1013 * 7));
    EXPECT_TRUE(slot->IsPooled());
}

TEST_F(UnitDataRingTest, ResetNeverTakesBackHeldSlots)
{
    for (int i = 0; i < 400; ++i)
        Store(i);
    // Everything held: more than 400 overflows in a row reset the ring, but every
    // slot stays with its holder, untouched.
    for (int i = 0; i < 402; ++i)
        EXPECT_EQ(Store(1000 + i), nullptr);
    EXPECT_EQ(Overflows(), 402);
    EXPECT_EQ(receiver.CountFreeSlots(), 0);
    EXPECT_EQ(receiver.GetWriteIndex(), 0);
    for (std::size_t i = 0; i < held.size(); ++i)
        ASSERT_EQ(NumberOf(*held[i]), static_cast<int>(i));

    // One slot elsewhere comes back while slot 0 stays held: the reset moves the
    // write index on to it instead of letting slot 0 block the ring.
    CBasicTelegram* slot10 = held[10].get();
    Release(slot10);
    EXPECT_EQ(Store(2000), nullptr); // the 403rd in a row
    EXPECT_EQ(receiver.GetWriteIndex(), 10);
    EXPECT_EQ(Store(2001), slot10);
    EXPECT_EQ(receiver.GetOverflowsInARow(), 0);
    EXPECT_EQ(NumberOf(*held[0]), 0);
}

TEST(UnitDataRingLifetime, SlotsOutliveTheirReceiver)
{
    std::vector<TelegramPtr> out;
    {
        TelegramReceiver receiver(true);
        for (int i = 0; i < 3; ++i) {
            UnitData(receiver.GetReceiveTelegram(), i);
            out.push_back(receiver.CreateTelegram(receiver.GetReceiveTelegram(), nullptr));
        }
    }
    // The receiver is gone; its slots are still sound and go back one by one
    // (the sanitizers see a use after free or a leak here).
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(NumberOf(*out[i]), i);
    out.clear();
}

// The reader stores while a consumer on another thread reads and hands slots back.
TEST(UnitDataRingLifetime, ReaderAndConsumerShareTheRing)
{
    constexpr int kTelegrams = 20000;
    std::mutex lock;
    std::condition_variable ready;
    std::deque<TelegramPtr> queue;
    bool done = false;
    int received = 0;
    int misordered = 0;
    LinkStatistics statistics;

    std::jthread consumer([&] {
        int last = -1;
        for (;;) {
            TelegramPtr telegram;
            {
                std::unique_lock guard(lock);
                ready.wait(guard, [&] { return done || !queue.empty(); });
                if (queue.empty())
                    return;
                telegram = std::move(queue.front());
                queue.pop_front();
            }
            const int number = NumberOf(*telegram) + 65536 * telegram->GetByte(11);
            if (number <= last || telegram->GetLength() != 12)
                ++misordered;
            last = number;
            ++received;
        }
    });
    {
        TelegramReceiver receiver(true);
        COBNStyleTelegram& frame = receiver.GetReceiveTelegram();
        for (int i = 0; i < kTelegrams; ++i) {
            Frame(frame, 0x6C,
                  {9, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i),
                   static_cast<std::uint8_t>(i >> 16)});
            if (TelegramPtr telegram = receiver.CreateTelegram(frame, &statistics)) {
                std::lock_guard guard(lock);
                queue.push_back(std::move(telegram));
                ready.notify_one();
            }
        }
    }
    {
        std::lock_guard guard(lock);
        done = true;
        ready.notify_one();
    }
    consumer.join();
    EXPECT_EQ(misordered, 0);
    EXPECT_EQ(received + statistics.Get(LinkCounter::Overflows), kTelegrams);
}

// Through a transport: unit telegrams waiting in the receive list keep their
// slots across a ring reset, and clearing the queues hands them back.
TEST(UnitDataRingTransport, ReceiveListKeepsItsSlots)
{
    MemoryTransport link(MemoryTransport::Options{false, false, nullptr});
    std::vector<std::uint8_t> wire;
    for (int i = 0; i < 400 + 410; ++i) {
        const auto frame = MakeFrame(0x6C, {9, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)});
        wire.insert(wire.end(), frame.begin(), frame.end());
    }
    link.PushInbound(wire);
    link.DrainInbound();

    // The 410 overflows reset the ring; the first 400 still wait, unchanged.
    EXPECT_EQ(link.GetReceivedCount(), 400);
    EXPECT_EQ(link.Statistics().Get(LinkCounter::Overflows), 410);
    std::vector<TelegramPtr> waiting;
    for (TelegramPtr telegram; link.GetReceivedTelegram(telegram);)
        waiting.push_back(std::move(telegram));
    ASSERT_EQ(waiting.size(), 400u);
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(NumberOf(*waiting[i]), i);

    // Back into the receive list, then cleared: the slots return to the ring.
    for (TelegramPtr& telegram : waiting)
        link.Deliver(std::move(telegram));
    link.ClearQueues();

    // All slots are back: the next telegrams are stored again.
    link.PushInbound(MakeFrame(0x6C, {9, 0x12, 0x34}));
    link.DrainInbound();
    TelegramPtr next;
    ASSERT_TRUE(link.GetReceivedTelegram(next));
    EXPECT_EQ(NumberOf(*next), 0x1234);
    EXPECT_EQ(link.Statistics().Get(LinkCounter::FillState), 400);
}

TEST(TelegramReceiverSynchronous, HuntsStartByteAndReceivesFrame)
{
    MemoryTransport link(MemoryTransport::Options{false, false, nullptr});
    TelegramReceiver receiver(true);
    link.PushInbound(Concat({{0x00}, MakeFrame(0x6C, {14, 0, 5}), MakeFrame(0x2F, {1})}));

    TelegramPtr out;
    EXPECT_FALSE(receiver.ReceiveFromInterface(link, out)); // 0x00: not a start byte
    EXPECT_EQ(receiver.GetStartByte(), 0x00);
    ASSERT_TRUE(receiver.ReceiveFromInterface(link, out));
    EXPECT_EQ(receiver.GetStartByte(), 0xFE);
    EXPECT_TRUE(out->IsPooled());
    EXPECT_EQ(NumberOf(*out), 5);
    EXPECT_EQ(link.Statistics().Get(LinkCounter::FillState), 400);
    EXPECT_FALSE(receiver.ReceiveFromInterface(link, out)); // a type the program does not take
    EXPECT_FALSE(out);
    EXPECT_FALSE(receiver.ReceiveFromInterface(link, out)); // nothing left
}

} // namespace
