#pragma once
// TelegramReceiver: what every reader thread of a transport owns. It holds the
// receive telegram the reader frames incoming bytes into, turns each complete
// frame into a telegram of the class its type byte calls for, and keeps the ring
// of preallocated slots that unit data telegrams (type 0x6C) are copied into.
//
// Ring rules:
// - Slots are filled strictly in index order. When the slot at the write index
//   is still out, the telegram is dropped (and counted as an overflow) even if
//   other slots are free; the write index waits for that slot.
// - While fewer than 200 slots are free, audio level telegrams (unit command 14)
//   are shed without a count, so that other unit data still finds room.
// - Statistics: "fill state" shows the free slots before each unit telegram,
//   "overflows" counts the dropped ones.
// - After more than 400 overflows in a row the ring is reset. A slot whose
//   telegram is still held (in a receive list or with the unit object) is never
//   taken back; instead the write index moves on to the next free slot, so that
//   one held slot cannot block the ring for good.
#include "link/telegram.h"
#include "link/unit_data_ring.h"

#include <cstdint>

class CCommInterface;
class LinkStatistics;

class TelegramReceiver {
public:
    static constexpr int kRingSlots = UnitDataRing::kSlotCount;
    static constexpr std::uint32_t kReceiveCapacity = 1024;
    // Audio level telegrams are shed while fewer slots than this are free.
    static constexpr int kSheddingFreeSlots = 200;
    static constexpr std::uint8_t kAudioLevelCommand = 14;

    // With ring mode set, unit data telegrams go into the ring; without it, each
    // becomes a CIfeTelegram of its own.
    explicit TelegramReceiver(bool ringMode);
    ~TelegramReceiver();
    TelegramReceiver(const TelegramReceiver&) = delete;
    TelegramReceiver& operator=(const TelegramReceiver&) = delete;

    // The reader's frame buffer (capacity 1024).
    COBNStyleTelegram& GetReceiveTelegram() { return m_receive; }

    // A new telegram for a complete received frame, or an empty pointer when the
    // type is not one the program takes, the frame is malformed or the ring has
    // no room. Text telegrams of type 0x72 are first zero-terminated in
    // `received` (d(L) := 0, L + 1). `statistics` may be null.
    TelegramPtr CreateTelegram(COBNStyleTelegram& received, LinkStatistics* statistics);

    // Counts the free slots, keeps the count (GetFreeCount) and returns it.
    int CountFreeSlots();
    // Write index + 1; after the last slot the first.
    void AdvanceWriteIndex();
    // See the ring rules above.
    void ResetRing();

    // The ISDN reader's receive step: reads one byte; when it is the start byte,
    // receives the rest of the frame synchronously and turns it into a telegram.
    // True when `out` holds a new telegram.
    bool ReceiveFromInterface(CCommInterface& link, TelegramPtr& out);

    bool HasRing() const { return m_ring != nullptr; }
    int GetWriteIndex() const { return m_writeIndex; }
    int GetFreeCount() const { return m_freeCount; }
    int GetOverflowsInARow() const { return m_overflowsInARow; }
    std::uint8_t GetStartByte() const { return m_startByte; }

private:
    TelegramPtr StoreInRing(const COBNStyleTelegram& received, LinkStatistics* statistics);

    std::uint8_t m_startByte = 0;
    COBNStyleTelegram m_receive{kReceiveCapacity};
    UnitDataRingHandle m_ring;
    int m_writeIndex = 0;
    int m_freeCount = 0;
    int m_overflowsInARow = 0;
};
