#pragma once
// The ring of reusable unit-data telegrams. Unit data and command telegrams
// (type 0x6C) arrive far more often than anything else, so the reader copies
// them into 400 slots of 1024 data bytes instead of allocating a telegram each.
// A slot is made, storage and all, when the reader first fills it, and kept:
// a ring that never sees unit data costs its opener next to nothing.
//
// A slot is handed out as a TelegramPtr; disposing of that pointer (the unit
// object after dispatch, ClearQueues, anyone dropping it) hands the slot back.
// Each slot's occupancy is an atomic flag of its own, set by the reader and
// cleared only by that hand-back, so the telegram's bytes (d0 included) are
// pure data. The ring outlives its receiver as long as slots are still out: the
// storage goes when the receiver has let go and the last slot has come back.
#include "link/telegram.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class UnitDataRing final : public TelegramPool {
public:
    static constexpr int kSlotCount = 400;
    static constexpr std::uint32_t kSlotCapacity = 1024;

    // A new ring, every slot free, held by the caller until ReleaseByOwner.
    static UnitDataRing* Create();
    // The owner lets go of the ring; it is destroyed at once when no slot is
    // out, otherwise when the last one comes back.
    void ReleaseByOwner() noexcept;

    bool IsFree(int index) const;
    int CountFree() const;
    // Copies the source into the free slot and hands it out (the slot is then
    // occupied); an empty pointer when the slot is not free.
    TelegramPtr Occupy(int index, const CBasicTelegram& source);

    void ReturnToPool(CBasicTelegram& telegram) noexcept override;

private:
    struct Slot : CIfeTelegram {
        explicit Slot(int slotIndex) : CIfeTelegram(kSlotCapacity), index(slotIndex) {}
        const int index;
    };

    // The slots and their occupancy, made with the first unit telegram.
    struct Table {
        std::array<std::unique_ptr<Slot>, kSlotCount> slots{};
        std::array<std::atomic<bool>, kSlotCount> occupied{};
    };

    UnitDataRing() = default;
    ~UnitDataRing();
    void DropReference() noexcept;

    // Made and filled in by the reader only; a slot that is out was made,
    // table and all, before it was handed out, so its holder sees it whole.
    // Null: every slot is free.
    std::atomic<Table*> m_table{nullptr};
    // One for the owner, one for each occupied slot.
    std::atomic<int> m_references{1};
};

// Owner's handle: lets go of the ring when it goes away.
struct UnitDataRingRelease {
    void operator()(UnitDataRing* ring) const noexcept
    {
        if (ring != nullptr)
            ring->ReleaseByOwner();
    }
};
using UnitDataRingHandle = std::unique_ptr<UnitDataRing, UnitDataRingRelease>;
