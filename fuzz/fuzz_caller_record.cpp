// deps: qx4_callerdb
// A line's caller state block as any unit may send it, taken into caller records
// the ways the program takes it: unpacked into a fresh record and into one with
// numbers, and taken for the line display. Packing the result again must give a
// block that matches the record, and a second round trip must be stable.
#include "callerdb/caller_state_packing.h"
#include "platform/utf.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void RequireWellFormed(const CCallerInfo& record)
{
    for (const std::string* text : {&record.m_name, &record.m_firstName, &record.m_town, &record.m_topic})
        Require(platform::IsValidUtf8(*text));
    Require(record.m_gender >= 0 && record.m_gender < 4 && record.m_mood >= 0 && record.m_mood < 8);
    Require(record.m_state >= 0 && record.m_state < 16);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CallerStateStruct block;
    const std::size_t taken = std::min(size, block.bytes.size());
    std::copy_n(data, taken, block.bytes.begin());
    const CCallerStateView view(&block);
    const std::string_view rest(reinterpret_cast<const char*>(data) + taken, size - taken);

    CCallerInfo fresh;
    UnpackCallerState(view, fresh);
    RequireWellFormed(fresh);
    (void)fresh.GetDisplayName(false, rest, "");

    // A record with numbers of its own, some of them named by the rest of the input.
    CCallerInfo known;
    known.m_state = caller_record::kEdited;
    known.m_numbers.SetPart(0, rest.substr(0, 20));
    known.m_numbers.SetPart(2, view.GetNumber());
    known.m_numberIds[0] = view.GetNumberId();
    UnpackCallerState(view, known);
    RequireWellFormed(known);
    Require(known.m_numberIds.size() >= static_cast<std::size_t>(known.m_numbers.GetPartCount()));

    CCallerInfo shown;
    shown.AssignFromState(view, rest);
    RequireWellFormed(shown);

    // Packed again, the record matches its block, and a second trip is stable.
    CCallerStateView first = CCallerStateView::CreateOwned();
    AssignCallerState(first, fresh);
    Require(CallerStateMatchesRecord(first, fresh));
    Require(first.GetBlock()->bytes.back() == 0);
    CCallerInfo again;
    UnpackCallerState(first, again);
    CCallerStateView second = CCallerStateView::CreateOwned();
    AssignCallerState(second, again);
    Require(second.GetBlock()->bytes == first.GetBlock()->bytes);
    return 0;
}
