#pragma once
// The caller record the unit's lines keep, on the full caller record of the
// caller database (CCallerInfo). A unit whose services carry the factory has
// its lines keep one of these; the database front end hands its answers to a
// line in the same form.
#include "callerdb/caller_info.h"
#include "callerdb/ly_tel_book_base.h"
#include "unit/line_caller_lookup.h"
#include "unit/unit_services.h"

class CallerInfoLineRecord final : public LineCallerRecord {
public:
    CallerInfoLineRecord() = default;
    explicit CallerInfoLineRecord(const CCallerInfo& info) : m_info(info) {}

    CCallerInfo& Info() { return m_info; }
    const CCallerInfo& Info() const { return m_info; }

    void Reset() override { m_info = CCallerInfo(); }
    // From another CallerInfoLineRecord the whole record; from another kind of
    // record state, caller id, number and name on a fresh record.
    void Assign(const LineCallerRecord& other) override;
    std::unique_ptr<LineCallerRecord> Clone() const override;

    int GetState() const override { return m_info.m_state; }
    void SetState(int state) override { m_info.m_state = state; }
    std::int32_t GetCallerId() const override { return m_info.m_callerId; }
    void SetCallerId(std::int32_t id) override { m_info.m_callerId = id; }
    std::string GetNumber() const override { return m_info.m_number; }
    void SetNumber(std::string_view number) override { m_info.m_number = number; }
    std::string GetName() const override { return m_info.m_name; }
    void SetName(std::string_view name) override { m_info.m_name = name; }
    bool IsBlocked() const override { return m_info.IsBlocked(); }
    std::string GetDisplayName(bool nameOnly, std::string_view number, std::string_view fallback) const override
    {
        return m_info.GetDisplayName(nameOnly, number, fallback);
    }

    void PackInto(CCallerStateView& view) const override;
    void UnpackFrom(const CCallerStateView& view) override;
    bool MatchesBlock(const CCallerStateView& view) const override;

private:
    CCallerInfo m_info;
};

// The full record behind a line's caller record; null when the line keeps
// another kind (its unit's services carried no factory of these).
const CCallerInfo* GetLineCallerInfo(const LineCallerRecord& record);
CCallerInfo* GetLineCallerInfo(LineCallerRecord& record);

// Makes the lines of every unit built with these services keep a CallerInfoLineRecord.
void AddCallerInfoLineRecords(UnitServices& services);

// What the caller database gives a unit object: the full phone book
// (CLyTelBookBase, asking its import questions through `ask` and showing the
// import's progress in the window `progress` makes) and the lines' full
// caller records.
void AddCallerDatabaseServices(UnitServices& services, TelBookAsk ask = {}, MakeWorkProgress progress = {});
