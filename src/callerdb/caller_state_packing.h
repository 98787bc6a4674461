#pragma once
// A caller record in and out of a line's 384-byte caller state block. The block
// and its view belong to the register model, which knows nothing of caller
// records; the packing lives here, beside the record.
//
// The block carries caller id, the current number's id, the state, the marks,
// the small values, flag 1, flag 2, the blocked mark and five texts: number,
// name, first name, town and topic, cut to the 372 bytes of the block's text
// area. Street, ZIP, the dates and the number lists stay on the PC.
#include "callerdb/caller_info.h"
#include "registers/caller_state_view.h"

// Packs the record into the block. Texts longer than the room left are cut on a
// whole character; bit 4 of the state byte is left as it is.
void AssignCallerState(CCallerStateView& view, const CCallerInfo& record);

// Unpacks the block into the record: state, caller id, marks and small values;
// the flags (kept only when the new state has a record); the block's number made
// current (CCallerInfo::SetCurrentNumber with the block's number id); name, first
// name, town and topic; and a blocked mark becomes a block of 30 days from now.
void UnpackCallerState(const CCallerStateView& view, CCallerInfo& record);

// True when the block holds what packing the record would put there in state,
// caller id, gender, mood, flag 1, the blocked mark, name, first name and topic.
// Number, town, number id, flag 2 and the small values do not count. A view
// without a block never matches. The line's call state writes its record into
// the unit only when this is false.
bool CallerStateMatchesRecord(const CCallerStateView& view, const CCallerInfo& record);
inline bool CallerStateDiffersFromRecord(const CCallerStateView& view, const CCallerInfo& record)
{
    return !CallerStateMatchesRecord(view, record);
}
