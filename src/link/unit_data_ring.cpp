#include "link/unit_data_ring.h"

UnitDataRing* UnitDataRing::Create()
{
    return new UnitDataRing();
}

UnitDataRing::UnitDataRing() : m_slots(new Slot[kSlotCount]), m_occupied(new std::atomic<bool>[kSlotCount])
{
    for (int i = 0; i < kSlotCount; ++i) {
        m_slots[i].AttachToPool(this);
        m_occupied[i].store(false, std::memory_order_relaxed);
    }
}

UnitDataRing::~UnitDataRing()
{
    // The slots are destroyed by their array, never through a TelegramPtr.
    for (int i = 0; i < kSlotCount; ++i)
        m_slots[i].AttachToPool(nullptr);
}

void UnitDataRing::ReleaseByOwner() noexcept
{
    DropReference();
}

void UnitDataRing::DropReference() noexcept
{
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool UnitDataRing::IsFree(int index) const
{
    // Acquire: the consumer's last reads of the slot happen before the reader reuses it.
    return index >= 0 && index < kSlotCount && !m_occupied[index].load(std::memory_order_acquire);
}

int UnitDataRing::CountFree() const
{
    int count = 0;
    for (int i = 0; i < kSlotCount; ++i)
        count += IsFree(i) ? 1 : 0;
    return count;
}

TelegramPtr UnitDataRing::Occupy(int index, const CBasicTelegram& source)
{
    if (!IsFree(index))
        return {};
    // A free slot is the reader's alone, so it is filled first and marked after:
    // a copy that fails for want of memory leaves the slot free.
    Slot& slot = m_slots[index];
    // A slot's storage is made on its first use, on the reader's thread, and kept:
    // a link that opens costs its opener nothing for slots it may never fill.
    if (slot.GetCapacity() < kSlotCapacity)
        slot.Allocate(kSlotCapacity);
    slot.CopyFrom(source);
    slot.SetTransmissionCount(0);
    m_references.fetch_add(1, std::memory_order_relaxed);
    m_occupied[index].store(true, std::memory_order_relaxed);
    return TelegramPtr(&slot);
}

void UnitDataRing::ReturnToPool(CBasicTelegram& telegram) noexcept
{
    // Only the slots are attached to this pool.
    const auto* slot = dynamic_cast<const Slot*>(&telegram);
    if (slot == nullptr)
        return;
    const std::ptrdiff_t index = slot - m_slots.get();
    if (index < 0 || index >= kSlotCount || !m_occupied[index].load(std::memory_order_relaxed))
        return; // handed back twice
    m_occupied[index].store(false, std::memory_order_release);
    DropReference();
}
