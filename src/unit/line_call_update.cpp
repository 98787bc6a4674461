// CLineCallState: the update of one line, the caller look-up and its answers,
// and the call-history record of a finished call.
#include "unit/line_call_state.h"

#include "platform/tick.h"
#include "registers/caller_state_view.h"
#include "registers/update_object.h"
#include "unit/kpl_base.h"
#include "unit/qx4.h"
#include "unit/station_message.h"
#include "unit/unit_definitions.h"
#include "util/dial_string.h"

#include <algorithm>

namespace {

// The caller-name options (the low byte of the user-interface options,
// register 176): bit 7 on and bit 0 off names a preselected caller
// "PRESELECTION" while no caller database is used.
constexpr std::uint32_t kCallerNameOptionMask = 0x81;
constexpr std::uint32_t kPreselectionNames = 0x80;

std::string WithoutLeadingBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

// Numbers that are no dial string count as no number.
std::string ValidNumber(std::string number)
{
    if (!number.empty() && !IsValidDialString(number, false))
        number.clear();
    return number;
}

// Rewrites the block with `write`; true when that changed it.
template <class Write>
bool Rewrite(CPcDatabaseEntryInfo& entry, Write write)
{
    const CallerStateStruct before = entry.GetRecord();
    CCallerStateView view(&entry.GetRecord());
    write(view);
    return before.bytes != entry.GetRecord().bytes;
}

} // namespace

void CLineCallState::Update()
{
    if (!IsLine() || m_unit == nullptr)
        return;
    if (!m_unit->IsConnectedAndSynchronised()) {
        m_firstUpdateDone = false;
        return;
    }
    CQx4InfoBase* info = Info();
    if (info == nullptr) {
        m_firstUpdateDone = true;
        return;
    }
    const unsigned serial = ++m_updateSerial;
    const std::weak_ptr<const bool> alive = m_unit->GetLifeToken();
    const std::size_t n = Index();

    const int s = info->connectionStates.GetValue()[n];
    const int s2 = info->secondConnectionStates.GetValue()[n];
    const int t = info->audioTargets.GetValue()[n];
    const std::uint32_t h = static_cast<std::uint32_t>(info->hardwareType.GetValue());
    const bool busy = !::IsLineFree(s, h);

    std::string number;
    bool preselection = false;
    if (busy) {
        number = WithoutLeadingBlanks(*info->GetLineNumberText(n));
    } else {
        number = info->GetPreselectionEntry(n).GetNumberWithoutHdMark();
        preselection = !number.empty();
    }
    number = ValidNumber(std::move(number));

    bool usable = IsDatabaseUsable();
    const bool master = IsMaster();

    m_timeCounter.Update(s, s2, t, IsAvailableIn(*info) ? 1 : 0, h, platform::GetTickCount());
    if (!m_firstUpdateDone) {
        m_previousState = s;
        m_previousSecondState = s2;
    }

    if (busy) {
        MoveToDynamicPreTalk(t);
        // That may have waited for the unit: stop when the unit went away or
        // another update ran meanwhile with newer data.
        if (alive.expired() || serial != m_updateSerial || Info() != info)
            return;
        // The caller database may have been detached or closed meanwhile.
        usable = IsDatabaseUsable();
    }

    CPcDatabaseEntryInfo& entry = *info->GetPcDatabaseEntry(n);
    bool send = false;
    const bool wasFree = ::IsLineFree(m_previousState, h);

    if (wasFree && busy) {
        m_lineDisplayName.clear();
        m_lastNumber.clear();
        m_stored = false;
        if (usable) {
            if (!number.empty()) {
                m_record->SetState(line_caller::kNumberToLookUp);
            } else if (!m_record->HasRecord()) {
                m_record->SetState(line_caller::kNothingToLookUp);
                m_record->SetCallerId(0);
            }
            if (!number.empty() || !m_record->HasRecord()) {
                Rewrite(entry, [this](CCallerStateView& view) { m_record->PackInto(view); });
                send = master;
            }
        } else {
            m_record->SetState(line_caller::kNothingToLookUp);
            m_record->SetCallerId(0);
            if (CCallerStateView(&entry.GetRecord()).GetState() != line_caller::kFound &&
                Rewrite(entry, [this](CCallerStateView& view) { m_record->PackInto(view); }))
                send = master;
        }
    }

    if (!wasFree && !busy) {
        const std::string name = m_record->GetDisplayName(false, m_lastNumber, m_lineDisplayName);
        const std::int32_t recordId = m_record->GetCallerId();
        m_record->Reset();
        if (Rewrite(entry, [](CCallerStateView& view) { view.Clear(); }))
            send = send || master;
        m_requestId = 0;
        m_currentNumber.clear();
        SetStateCode(GetStateCode(), false);
        // The record goes to the database the line was given, open or not: a
        // back end that cannot write it now keeps it until it can.
        if (master && m_database != nullptr && !m_stored)
            WriteCallHistory(name, recordId);
    }

    if (usable && !number.empty() && number != m_currentNumber) {
        m_record->SetState(line_caller::kNumberToLookUp);
        CCallerStateView(&entry.GetRecord()).SetCallerId(0);
    }

    if (usable) {
        const CCallerStateView view(&entry.GetRecord());
        const int state = m_record->GetState();
        if (view.GetState() == line_caller::kFound && view.GetCallerId() != 0 &&
            (state == line_caller::kEmpty || state == line_caller::kNumberToLookUp ||
             state == line_caller::kNothingToLookUp)) {
            LookUpByCallerId(view.GetCallerId());
        } else if (state == line_caller::kNumberToLookUp && !number.empty() && (preselection || busy)) {
            LookUpByNumber(number);
        }
    } else if (preselection) {
        const CQx4ConfigBase* const config = Config();
        const std::uint32_t options =
            config != nullptr ? static_cast<std::uint32_t>(config->userInterfaceOptions.GetValue()) : 0;
        if ((options & kCallerNameOptionMask) == kPreselectionNames) {
            m_record->SetName(kPreselectionName);
            if (!m_record->MatchesBlock(CCallerStateView(&entry.GetRecord()))) {
                Rewrite(entry, [this](CCallerStateView& view) { m_record->PackInto(view); });
                send = send || master;
            }
        }
    }

    if (master && GetLockLow() != 0) {
        const int oldS = m_previousState;
        const int oldS2 = m_previousSecondState;
        m_previousState = s;
        m_previousSecondState = s2;
        HandleLock(s, s2, oldS, oldS2);
        if (alive.expired())
            return;
        if (serial != m_updateSerial || Info() != info) {
            // Another update took over while the forwarding waited; only what
            // this one changed in the caller state is still to go out.
            if (send && Info() != nullptr)
                m_unit->SendInfoEntryOf(*CallerStateEntry());
            return;
        }
    }

    m_previousState = s;
    m_previousSecondState = s2;
    m_currentNumber = number;
    m_firstUpdateDone = true;
    if (!busy)
        m_streamState = IsStreamState2() ? 2 : 0;
    if (!number.empty())
        m_lastNumber = number;
    if (IsVoipLine()) {
        const std::string& name = info->callerTexts[n].GetValue();
        if (!name.empty())
            m_lineDisplayName = name;
    }
    if (send)
        m_unit->SendInfoEntryOf(entry);
}

void CLineCallState::LookUpByNumber(const std::string& number)
{
    m_record->SetNumber(number);
    m_record->SetState(line_caller::kLookupPending);
    m_database->PostRequest(line_caller::kLookupByNumber, number, 0, GetLineKind(), m_requestId);
}

void CLineCallState::LookUpByCallerId(std::int32_t callerId)
{
    m_record->SetCallerId(callerId);
    m_record->SetState(line_caller::kLookupPending);
    m_database->PostRequest(line_caller::kLookupByCallerId, {}, callerId, GetLineKind(), m_requestId);
}

void CLineCallState::RequestCallerLookup()
{
    CQx4InfoBase* const info = Info();
    if (info == nullptr || !IsDatabaseUsable())
        return;
    const std::size_t n = Index();
    if (!IsLineFree()) {
        const CCallerStateView view(&info->GetPcDatabaseEntry(n)->GetRecord());
        if (view.GetState() == line_caller::kFound && view.GetCallerId() != 0)
            LookUpByCallerId(view.GetCallerId());
        return;
    }
    const std::string preselected = info->GetPreselectionEntry(n).GetNumberWithoutHdMark();
    if (!preselected.empty())
        LookUpByNumber(preselected);
}

void CLineCallState::UpdateCallerRecord(int kind, const LineCallerRecord& answer)
{
    if (!IsLine())
        return;
    CQx4InfoBase* const info = Info();
    CPcDatabaseEntryInfo* const entry = info != nullptr ? info->GetPcDatabaseEntry(Index()) : nullptr;

    std::unique_ptr<LineCallerRecord> taken = answer.Clone();
    // A caller another PC found and this database does not know: shown as that PC sent it.
    bool fromBlock = false;
    if (kind == line_caller::kLookupByCallerId && entry != nullptr) {
        const CCallerStateView view(&entry->GetRecord());
        if (view.GetState() == line_caller::kFound && taken->GetState() < line_caller::kFound) {
            taken->UnpackFrom(view);
            fromBlock = true;
        }
    }

    std::string number = taken->GetNumber();
    if (number.empty() && info != nullptr)
        number = WithoutLeadingBlanks(*info->GetLineNumberText(Index()));
    number = ValidNumber(std::move(number));
    m_record->Assign(*taken);
    if (!number.empty())
        m_record->SetNumber(number);

    const bool busy = !IsLineFree();
    bool clear = false;
    if (kind == line_caller::kLookupByNumber && busy && IsAvailable() && m_record->IsBlocked()) {
        m_stored = true;
        clear = true;
    }
    if (entry != nullptr && !fromBlock) {
        const bool changed = clear ? Rewrite(*entry, [](CCallerStateView& view) { view.Clear(); })
                                   : Rewrite(*entry, [this](CCallerStateView& view) { m_record->PackInto(view); });
        if (changed)
            m_unit->SendInfoEntryOf(*entry);
    }
    if (busy && m_record->IsBlocked() && IsMaster())
        m_qx4->DropLine(m_line, 0);
}

void CLineCallState::WriteCallHistory(const std::string& name, std::int32_t recordId)
{
    CallHistoryRecord record;
    record.number = m_lastNumber;
    record.recordId = recordId;
    record.line = m_line;
    record.statusWord = IsPotsLine() ? 0 : GetStatusWord();
    record.lineKind = GetLineKind();
    record.streamState = m_streamState;
    record.start = GetCallStartTime();
    record.end = GetCallEndTime();
    record.value = m_timeCounter.GetKeptValue();
    record.preTalkSeconds = static_cast<int>(m_timeCounter.GetPreTalkTime() / 1000);
    record.holdSeconds = static_cast<int>(m_timeCounter.GetHoldTime() / 1000);
    record.onAirSeconds = static_cast<int>(m_timeCounter.GetOnAirTime() / 1000);
    record.name = name;
    // The other stations read their last calls from the database when told,
    // so they are told once the record is there (a server that is away may
    // take it much later), and only while this line is still there.
    const std::weak_ptr<void> alive = m_alive;
    const auto written = [alive, qx4 = m_qx4, line = m_line] {
        if (!alive.expired() && qx4 != nullptr)
            qx4->SendStationMessage(kStationEveryone, kStationMessageCallHistoryWritten, line, 0, 0, 0, {}, {});
    };
    // A record the database did not take is not marked as stored.
    if (!m_database->WriteCallHistory(record, written))
        return;
    m_unit->GetUpdateObject().SetFlag(kFlagCallHistoryStored, true);
}
