#include "link/unit_data_ring.h"

UnitDataRing* UnitDataRing::Create()
{
    return new UnitDataRing();
}

UnitDataRing::~UnitDataRing()
{
    delete m_table.load(std::memory_order_acquire);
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
    if (index < 0 || index >= kSlotCount)
        return false;
    // Acquire: the consumer's last reads of the slot happen before the reader reuses it.
    const Table* table = m_table.load(std::memory_order_acquire);
    return table == nullptr || !table->occupied[index].load(std::memory_order_acquire);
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
    // A free slot is the reader's alone, so it is made and filled first and
    // marked after: a copy that fails for want of memory leaves the slot free.
    Table* table = m_table.load(std::memory_order_relaxed); // the reader's own
    if (table == nullptr) {
        table = new Table();
        m_table.store(table, std::memory_order_release);
    }
    std::unique_ptr<Slot>& slot = table->slots[index];
    if (!slot) {
        auto made = std::make_unique<Slot>(index);
        made->AttachToPool(this);
        slot = std::move(made);
    }
    slot->CopyFrom(source);
    slot->SetTransmissionCount(0);
    m_references.fetch_add(1, std::memory_order_relaxed);
    table->occupied[index].store(true, std::memory_order_relaxed);
    return TelegramPtr(slot.get());
}

void UnitDataRing::ReturnToPool(CBasicTelegram& telegram) noexcept
{
    // Only the slots are attached to this pool.
    const auto* slot = dynamic_cast<const Slot*>(&telegram);
    Table* table = m_table.load(std::memory_order_acquire);
    if (slot == nullptr || table == nullptr)
        return;
    const int index = slot->index;
    if (index < 0 || index >= kSlotCount || table->slots[index].get() != slot ||
        !table->occupied[index].load(std::memory_order_relaxed))
        return; // not one of this ring's, or handed back twice
    table->occupied[index].store(false, std::memory_order_release);
    DropReference();
}
