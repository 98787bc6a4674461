/*
 * Copies a caller record into a line's state block and back, and tells whether the two still
 * agree. The comparison packs the record into a scratch block with the same function that does the
 * real packing, so both follow the same cuts and masks.
 */
#include "callerdb/caller_state_packing.h"

#include "registers/caller_state.h"

void AssignCallerState(CCallerStateView& view, const CCallerInfo& record)
{
    view.SetState(record.m_state & caller_state::kStateNibbleMask);
    view.SetCallerId(record.m_callerId);
    // The id is looked up by the current number's text and is 0 when that text is not in the
    // number list.
    view.SetNumberId(record.GetCurrentNumberId());
    view.SetMood(record.m_mood);
    view.SetValue1(record.m_value1);
    view.SetValue2(record.m_value2);
    view.SetGender(record.m_gender);
    // The getters give false without a record, so a flag left over in the record is not packed in
    // such a state.
    view.SetFlag2Bit(record.GetFlag2());
    view.SetFlag1Bit(record.GetFlag1());
    view.SetTexts(record.m_number, record.m_name, record.m_firstName, record.m_town, record.m_topic);
    // Only whether the caller is blocked now is packed, not until when; once the time passes, the
    // record no longer matches a block that carries the mark.
    view.SetBlockedBit(record.IsBlocked());
}

void UnpackCallerState(const CCallerStateView& view, CCallerInfo& record)
{
    // The state comes first because SetFlag1, SetFlag2 and SetBlocked below test it and do nothing
    // without a record.
    record.m_state = view.GetState();
    record.m_callerId = view.GetCallerId();
    record.m_mood = view.GetMood();
    record.m_value1 = static_cast<std::uint8_t>(view.GetValue1());
    record.m_value2 = static_cast<std::uint8_t>(view.GetValue2());
    record.m_gender = view.GetGender();
    record.SetFlag2(view.GetFlag2Bit());
    record.SetFlag1(view.GetFlag1Bit());
    record.SetCurrentNumber(view.GetNumber(), view.GetNumberId());
    record.m_name = view.GetName();
    record.m_firstName = view.GetFirstName();
    record.m_town = view.GetTown();
    record.m_topic = view.GetTopic();
    // A mark on a caller already blocked here keeps the existing end date, so unpacking repeatedly
    // does not push the 30 days on.
    record.SetBlocked(view.GetBlockedBit());
}

bool CallerStateMatchesRecord(const CCallerStateView& view, const CCallerInfo& record)
{
    if (!view.HasBlock())
        return false;
    // Compared with the record as packing would store it, so that a text cut for
    // room, or a mark beyond its bits, still matches the block written from it;
    // otherwise such a record would be written into the unit on every update.
    CCallerStateView packed = CCallerStateView::CreateOwned();
    AssignCallerState(packed, record);
    const auto part = [](const CCallerStateView& v, int n) {
        return v.GetTexts().GetPart(n);
    };
    return view.GetState() == packed.GetState() && view.GetCallerId() == packed.GetCallerId() &&
           view.GetGender() == packed.GetGender() && view.GetMood() == packed.GetMood() &&
           view.GetFlag1Bit() == packed.GetFlag1Bit() && view.GetBlockedBit() == packed.GetBlockedBit() &&
           part(view, caller_state::kNamePart) == part(packed, caller_state::kNamePart) &&
           part(view, caller_state::kFirstNamePart) == part(packed, caller_state::kFirstNamePart) &&
           part(view, caller_state::kTopicPart) == part(packed, caller_state::kTopicPart);
}
