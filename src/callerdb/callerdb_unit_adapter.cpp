/*
 * Lets the unit's lines keep a full caller record behind the general LineCallerRecord interface.
 * The factory put into the services creates these records, packing and comparing go to the state
 * block functions, and GetLineCallerInfo leads from the interface back to the full record.
 */
#include "callerdb/callerdb_unit_adapter.h"

#include "callerdb/caller_state_packing.h"
#include "callerdb/ly_tel_book_base.h"

void CallerInfoLineRecord::Assign(const LineCallerRecord& other)
{
    if (&other == this)
        return;
    if (const CCallerInfo* const info = GetLineCallerInfo(other)) {
        m_info = *info;
        return;
    }
    // Starting from a fresh record keeps the former caller's data out. The number becomes current
    // without entering the number list, so its number id reads as 0.
    m_info = CCallerInfo();
    m_info.m_state = other.GetState();
    m_info.m_callerId = other.GetCallerId();
    m_info.m_number = other.GetNumber();
    m_info.m_name = other.GetName();
}

std::unique_ptr<LineCallerRecord> CallerInfoLineRecord::Clone() const
{
    return std::make_unique<CallerInfoLineRecord>(m_info);
}

void CallerInfoLineRecord::PackInto(CCallerStateView& view) const
{
    AssignCallerState(view, m_info);
}

void CallerInfoLineRecord::UnpackFrom(const CCallerStateView& view)
{
    UnpackCallerState(view, m_info);
}

bool CallerInfoLineRecord::MatchesBlock(const CCallerStateView& view) const
{
    return CallerStateMatchesRecord(view, m_info);
}

// The pointer leads into the line's own record: it is not owned by the caller and is valid only
// while that record lives.
const CCallerInfo* GetLineCallerInfo(const LineCallerRecord& record)
{
    const auto* const adapted = dynamic_cast<const CallerInfoLineRecord*>(&record);
    return adapted != nullptr ? &adapted->Info() : nullptr;
}

CCallerInfo* GetLineCallerInfo(LineCallerRecord& record)
{
    auto* const adapted = dynamic_cast<CallerInfoLineRecord*>(&record);
    return adapted != nullptr ? &adapted->Info() : nullptr;
}

void AddCallerInfoLineRecords(UnitServices& services)
{
    services.makeCallerRecord = []() -> std::unique_ptr<LineCallerRecord> {
        return std::make_unique<CallerInfoLineRecord>();
    };
}

void AddCallerDatabaseServices(UnitServices& services, TelBookAsk ask, MakeWorkProgress progress)
{
    AddTelBookFactory(services, std::move(ask), std::move(progress));
    AddCallerInfoLineRecords(services);
}
