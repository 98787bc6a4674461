/*
 * Supplies the fallback caller record and the function that picks between it and a factory's
 * record. The line sets state, caller id, number and name on the record, then packs it into the
 * line's caller-state block or fills it back from there. Cloning goes through assignment, and the
 * match test through packing, so both follow whatever those two carry.
 */
#include "unit/line_caller_lookup.h"

#include "registers/caller_state_view.h"

#include <utility>

namespace {

// The record of a unit without the caller-database layer: what the line sets
// and what the block carries of it.
class PlainLineCallerRecord final : public LineCallerRecord {
public:
    void Reset() override
    {
        m_state = line_caller::kEmpty;
        m_callerId = 0;
        m_number.clear();
        m_name.clear();
        m_firstName.clear();
    }

    void Assign(const LineCallerRecord& other) override
    {
        // Reset below would otherwise wipe the fields before they are read.
        if (&other == this)
            return;
        Reset();
        m_state = other.GetState();
        m_callerId = other.GetCallerId();
        m_number = other.GetNumber();
        m_name = other.GetName();
        // The interface has no getter for the first name, so it carries over only between plain
        // records; from another kind it stays empty after the Reset.
        if (const auto* plain = dynamic_cast<const PlainLineCallerRecord*>(&other))
            m_firstName = plain->m_firstName;
    }

    std::unique_ptr<LineCallerRecord> Clone() const override
    {
        auto copy = std::make_unique<PlainLineCallerRecord>();
        copy->Assign(*this);
        return copy;
    }

    int GetState() const override { return m_state; }
    void SetState(int state) override { m_state = state; }
    std::int32_t GetCallerId() const override { return m_callerId; }
    void SetCallerId(std::int32_t id) override { m_callerId = id; }
    std::string GetNumber() const override { return m_number; }
    void SetNumber(std::string_view number) override { m_number = number; }
    std::string GetName() const override { return m_name; }
    void SetName(std::string_view name) override { m_name = name; }
    // Blocking is kept by the caller database only.
    bool IsBlocked() const override { return false; }

    std::string GetDisplayName(bool nameOnly, std::string_view number, std::string_view fallback) const override
    {
        // The record's own number wins; the caller's number only stands in when it is empty.
        return CallerDisplayName(m_name, m_firstName, nameOnly, m_number.empty() ? number : m_number, fallback);
    }

    void PackInto(CCallerStateView& view) const override
    {
        // Only the low four bits go into the block: 4 stays 4, while 0x14 would also be stored as
        // 4.
        view.SetState(m_state & 0x0F);
        view.SetCallerId(m_callerId);
        // Fields this record does not keep are written as zero or empty, so nothing of an earlier
        // caller stays in the block.
        view.SetNumberId(0);
        view.SetMood(0);
        view.SetValue1(0);
        view.SetValue2(0);
        view.SetGender(0);
        view.SetFlag1Bit(false);
        view.SetFlag2Bit(false);
        view.SetTexts(m_number, m_name, m_firstName, {}, {});
        view.SetBlockedBit(false);
    }

    void UnpackFrom(const CCallerStateView& view) override
    {
        m_state = view.GetState();
        m_callerId = view.GetCallerId();
        m_number = view.GetNumber();
        m_name = view.GetName();
        m_firstName = view.GetFirstName();
    }

    bool MatchesBlock(const CCallerStateView& view) const override
    {
        if (!view.HasBlock())
            return false;
        // Compared with what packing would store, so that a text cut for room
        // still matches the block written from it.
        CCallerStateView packed = CCallerStateView::CreateOwned();
        // The temporary view owns its block, so the one being compared is left untouched.
        PackInto(packed);
        // Gender, mood and topic must be empty too, because packing would clear them: a block with
        // the same name but a topic set does not match.
        return view.GetState() == packed.GetState() && view.GetCallerId() == packed.GetCallerId() &&
               view.GetGender() == 0 && view.GetMood() == 0 && !view.GetFlag1Bit() && !view.GetBlockedBit() &&
               view.GetName() == packed.GetName() && view.GetFirstName() == packed.GetFirstName() &&
               view.GetTopic().empty();
    }

private:
    int m_state = line_caller::kEmpty;
    std::int32_t m_callerId = 0;
    std::string m_number;
    std::string m_name;
    // Has no setter; filled from a block or another plain record.
    std::string m_firstName;
};

} // namespace

std::unique_ptr<LineCallerRecord> CreateLineCallerRecord(const LineCallerRecordFactory& factory)
{
    // An empty factory and one that returns null both end at the plain record, so the result is
    // never null.
    if (factory) {
        if (auto record = factory())
            return record;
    }
    return std::make_unique<PlainLineCallerRecord>();
}
