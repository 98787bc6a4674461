// CLineCallState: attachment, what the unit reports of the line, its times,
// and the line set.
#include "unit/line_call_state.h"

#include "platform/tick.h"
#include "registers/caller_state_view.h"
#include "unit/kpl_base.h"
#include "unit/qx4.h"
#include "unit/unit_definitions.h"
#include "util/tick_math.h"

namespace {

// On these hardware types connection state 1 also counts as a call in IsOnTargetInCall.
constexpr std::uint32_t kHardwareWithExtPhoneLines[] = {51, 56};
// Hardware type whose rule of free lines the call time follows.
constexpr std::uint32_t kCallTimeHardwareType = 53;
// 24 * 60 * 60 * 1000, because DateTime::PlusDays takes fractions of a day.
constexpr double kMsPerDay = 86400000.0;

bool Bit(std::uint32_t word, int n)
{
    return ((word >> n) & 1u) != 0;
}

} // namespace

// The record is created before any Attach, since GetDisplayState reads through m_record without a
// null check.
CLineCallState::CLineCallState() : m_record(CreateLineCallerRecord()) {}

CLineCallState::~CLineCallState() = default;

// A null unit, or one that isn't a CQx4, leaves m_qx4 null; Info() and Config() then return null
// and the readers built on them fall back to their defaults. Attaching also replaces the caller
// record, so its former state is lost.
void CLineCallState::Attach(int line, CKplBase* unit)
{
    m_line = line;
    m_unit = unit;
    m_qx4 = dynamic_cast<CQx4*>(unit);
    // The record's kind is the unit's: its services name the factory.
    RenewCallerRecord(unit != nullptr ? unit->GetServices().makeCallerRecord : LineCallerRecordFactory());
}

void CLineCallState::RenewCallerRecord(const LineCallerRecordFactory& factory)
{
    m_record = CreateLineCallerRecord(factory);
}

bool CLineCallState::IsDatabaseUsable() const
{
    return m_database != nullptr && m_database->IsOpen();
}

// The common gate for what the unit reports: a non-null result proves both that the unit is a CQx4
// and that this is a real line, which is why the readers below index with Index() without checking
// again.
CQx4InfoBase* CLineCallState::Info() const
{
    return m_qx4 != nullptr && IsLine() ? m_qx4->GetQx4InfoBase() : nullptr;
}

CQx4ConfigBase* CLineCallState::Config() const
{
    return m_qx4 != nullptr && IsLine() ? m_qx4->GetQx4ConfigBase() : nullptr;
}

CPcDatabaseEntryInfo* CLineCallState::CallerStateEntry() const
{
    CQx4InfoBase* const info = Info();
    return info != nullptr ? info->GetPcDatabaseEntry(Index()) : nullptr;
}

std::uint32_t CLineCallState::HardwareType() const
{
    const CQx4InfoBase* const info = Info();
    return info != nullptr ? static_cast<std::uint32_t>(info->hardwareType.GetValue()) : 0;
}

bool CLineCallState::IsMaster() const
{
    if (m_qx4 == nullptr)
        return false;
    return ::IsMasterClient(m_qx4->GetStationFacts());
}

// ---- the line as the unit reports it ----

int CLineCallState::GetConnectionState() const
{
    const CQx4InfoBase* const info = Info();
    return info != nullptr ? static_cast<int>(info->connectionStates.GetValue()[Index()]) : 0;
}

int CLineCallState::GetSecondConnectionState() const
{
    const CQx4InfoBase* const info = Info();
    return info != nullptr ? static_cast<int>(info->secondConnectionStates.GetValue()[Index()]) : 0;
}

int CLineCallState::GetAudioTarget() const
{
    const CQx4InfoBase* const info = Info();
    return info != nullptr ? static_cast<int>(info->audioTargets.GetValue()[Index()]) : 0;
}

int CLineCallState::GetStatusWord() const
{
    const CQx4InfoBase* const info = Info();
    return info != nullptr ? static_cast<int>(info->causeCodes.GetValue()[Index()]) : 0;
}

int CLineCallState::GetSecondStatusWord() const
{
    const CQx4InfoBase* const info = Info();
    return info != nullptr ? static_cast<int>(info->lineWords24.GetValue()[Index()]) : 0;
}

// Only ISDN and VoIP lines have a network status. POTS lines give 0 and so pass the "status is 0"
// tests of the IsOnTarget methods.
int CLineCallState::GetNetworkStatus() const
{
    const CQx4InfoBase* const info = Info();
    if (info == nullptr || !(IsIsdnLine() || IsVoipLine()))
        return 0;
    return static_cast<int>(info->networkStates.GetValue()[Index()]);
}

// -1 means that no configuration is at hand.
int CLineCallState::GetLineKind() const
{
    const CQx4ConfigBase* const config = Config();
    return config != nullptr ? static_cast<int>(config->GetLineKind(m_line)) : -1;
}

// The connection state as it may be shown, with 0 meaning "show nothing yet". With an open
// database a call state appears only once the caller lookup has got far enough; without one, just
// POTS lines with a pending lookup can be held back.
int CLineCallState::GetDisplayState() const
{
    if (!IsLine())
        return 0;
    const int s = GetConnectionState();
    if (IsDatabaseUsable()) {
        // Only these six states are shown while a database is in use; others, such as 1 or 6,
        // become 0 even though GetConnectionState still returns them.
        switch (s) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 8:
        case 9: {
            const CPcDatabaseEntryInfo* const entry = CallerStateEntry();
            const int nibble =
                entry != nullptr
                    ? (entry->GetRecord().bytes[caller_state::kStateByteOffset] & caller_state::kStateNibbleMask)
                    : 0;
            // The lookup progress sits in the masked bits of one byte of the caller entry. From
            // kNothingToLookUp upwards the real state is let through; a missing entry counts as 0.
            return nibble >= line_caller::kNothingToLookUp ? s : 0;
        }
        default:
            return 0;
        }
    }
    if (IsPotsLine() && m_record->GetState() == line_caller::kLookupPending) {
        const CQx4ConfigBase* const config = Config();
        const std::uint32_t option = config != nullptr ? static_cast<std::uint32_t>(config->potsFlags.GetValue()) : 0;
        // potsFlags holds one option byte for each group of lines: the second byte for lines in
        // the second line mask, the lowest for the rest. With 0x0100, only lines in the mask are
        // held back during a pending lookup.
        const std::uint32_t half = IsInSecondLineMask() ? (option >> 8) & 0xFF : option & 0xFF;
        if (Bit(half, 0))
            return 0;
    }
    return s;
}

// Owner 0 means nobody. For station 3 an owner of 3 gives false and an owner of 5 true. For
// kStationAutomation a line counts as held by another even when it has no owner.
bool CLineCallState::IsHeldByOtherStation(int station) const
{
    if (!IsLine())
        return false;
    if (station == kStationAutomation)
        return true;
    const CQx4InfoBase* const info = Info();
    const int holder = info != nullptr ? static_cast<int>(info->lineOwners.GetValue()[Index()]) : 0;
    return holder != 0 && holder != station;
}

// The network status must be 0 unless the target is a PRE TALK source, where a line may be free
// and still have a network status.
bool CLineCallState::IsOnTargetAndFree(int target) const
{
    if (!IsLine() || GetAudioTarget() != target || !::IsLineFree(GetConnectionState(), HardwareType()))
        return false;
    return GetNetworkStatus() == 0 || IsPreTalkSource(target);
}

bool CLineCallState::IsOnTargetInCall(int target) const
{
    if (!IsLine() || GetAudioTarget() != target)
        return false;
    const int s = GetConnectionState();
    const std::uint32_t h = HardwareType();
    // States 2 and 4 are calls on all hardware, state 1 only on the listed types: on type 56 it
    // counts, on type 53 it doesn't.
    bool inCall = s == 2 || s == 4;
    for (const std::uint32_t type : kHardwareWithExtPhoneLines)
        inCall = inCall || (s == 1 && h == type);
    return inCall && (GetNetworkStatus() == 0 || IsPreTalkSource(target));
}

// Same target and network rules as IsOnTargetInCall, but IsLineExtPhoneOrConnected decides about
// the state.
bool CLineCallState::IsOnTargetAndConnected(int target) const
{
    if (!IsLine() || GetAudioTarget() != target || !IsLineExtPhoneOrConnected(GetConnectionState(), HardwareType()))
        return false;
    return GetNetworkStatus() == 0 || IsPreTalkSource(target);
}

// True when the line's audio mode is kAudioModeStreamed; the connection state plays no part.
bool CLineCallState::IsStreamState2() const
{
    const CQx4InfoBase* const info = Info();
    return info != nullptr && info->audioModes.GetValue()[Index()] == kAudioModeStreamed;
}

bool CLineCallState::IsMarked() const
{
    const CQx4InfoBase* const info = Info();
    return info != nullptr && Bit(static_cast<std::uint32_t>(info->lineMarks.GetValue()), m_line);
}

bool CLineCallState::IsLineFree() const
{
    return IsLine() && ::IsLineFree(GetConnectionState(), HardwareType());
}

// Takes the information as a parameter, so a caller can test a copy other than the unit's current
// one. A set bit means busy. Unlike IsAvailable it doesn't check for a real line, so m_line must
// already be a valid bit number.
bool CLineCallState::IsAvailableIn(const CQx4InfoBase& info) const
{
    return !Bit(static_cast<std::uint32_t>(info.lineBusyBits.GetValue()), m_line);
}

bool CLineCallState::IsAvailable() const
{
    const CQx4InfoBase* const info = Info();
    return info != nullptr && IsAvailableIn(*info);
}

bool CLineCallState::IsIsdnLine() const
{
    const CQx4ConfigBase* const config = Config();
    return config != nullptr && config->IsIsdnLine(m_line);
}

bool CLineCallState::IsVoipLine() const
{
    const CQx4ConfigBase* const config = Config();
    return config != nullptr && config->IsVoipLine(m_line);
}

bool CLineCallState::IsPotsLine() const
{
    const CQx4ConfigBase* const config = Config();
    return config != nullptr && config->IsPotsLine(m_line);
}

// One lock byte carries two values: 0x31 gives 1 here and 3 from GetLockHigh. HandleLock forwards
// calls when this half is 1 and takes the other half as the index into nightServiceNumbers.
int CLineCallState::GetLockLow() const
{
    const CQx4InfoBase* const info = Info();
    return info != nullptr ? info->lineLocks.GetLockByte(static_cast<unsigned>(m_line)) & 0x0F : 0;
}

int CLineCallState::GetLockHigh() const
{
    const CQx4InfoBase* const info = Info();
    return info != nullptr ? (info->lineLocks.GetLockByte(static_cast<unsigned>(m_line)) >> 4) & 0x0F : 0;
}

bool CLineCallState::IsInSecondLineMask() const
{
    const CQx4ConfigBase* const config = Config();
    return config != nullptr && Bit(static_cast<std::uint32_t>(config->switches49.GetValue()), m_line);
}

// Returns the configured inside phone number length, from entry 1 for VoIP lines and entry 0 for
// the others. With skipExchange set, lines in the second line mask give 0.
int CLineCallState::GetConfigNibble(bool skipExchange) const
{
    const CQx4ConfigBase* const config = Config();
    if (config == nullptr || (skipExchange && IsInSecondLineMask()))
        return 0;
    return static_cast<int>(config->insidePhoneNumberLength.GetLength(IsVoipLine() ? 1 : 0));
}

// ---- times ----

int CLineCallState::GetSegmentSeconds() const
{
    // A start tick of 0 means that no segment has begun. The division drops fractions, so 2999 ms
    // are 2 seconds.
    const std::uint32_t start = m_timeCounter.GetSegmentStart();
    if (!IsLine() || start == 0)
        return 0;
    return static_cast<int>(TickDiff(start, platform::GetTickCount()) / 1000);
}

// Also 0 once the line was last seen free. It goes by m_previousState, not by the state reported
// now, so the time follows the line's own updates.
int CLineCallState::GetCallSeconds() const
{
    const std::uint32_t start = m_timeCounter.GetCallStart();
    if (!IsLine() || start == 0 || ::IsLineFree(m_previousState, kCallTimeHardwareType))
        return 0;
    return static_cast<int>(TickDiff(start, platform::GetTickCount()) / 1000);
}

// Turns a tick into a date by subtracting its age from the present time: 90500 ms ago becomes 90
// seconds, or 90000 / 86400000 of a day. Tick 0 stands for "never happened" and gives an invalid
// date.
platform::DateTime CLineCallState::TimeOfTick(std::uint32_t tick) const
{
    if (!IsLine() || tick == 0)
        return platform::DateTime::Invalid();
    // Whole seconds, as the clock of the history shows them.
    const std::uint32_t elapsedSeconds = TickDiff(tick, platform::GetTickCount()) / 1000;
    // Multiplying by 1000.0 makes the value a double before it is negated; negating the unsigned
    // seconds directly would wrap to a huge positive number.
    return platform::DateTime::Now().PlusDays(-(elapsedSeconds * 1000.0) / kMsPerDay);
}

platform::DateTime CLineCallState::GetCallStartTime() const
{
    return TimeOfTick(m_timeCounter.GetCallStart());
}

platform::DateTime CLineCallState::GetSegmentStartTime() const
{
    return TimeOfTick(m_timeCounter.GetSegmentStart());
}

platform::DateTime CLineCallState::GetCallEndTime() const
{
    return TimeOfTick(m_timeCounter.GetCallEnd());
}

namespace {

// Gives -1 if nothing has ended yet or if a newer start follows the last end, that is, while a
// call is running. The signed difference keeps the order right when the tick counter wraps: start
// 0xFFFFFF00 and end 0x00000100 differ by +512.
std::int64_t MsSinceEnd(std::uint32_t start, std::uint32_t end)
{
    if (end == 0 || static_cast<std::int32_t>(end - start) < 0)
        return -1;
    return TickDiff(end, platform::GetTickCount());
}

} // namespace

std::int64_t CLineCallState::GetMsSinceCallEnd() const
{
    return IsLine() ? MsSinceEnd(m_timeCounter.GetCallStart(), m_timeCounter.GetCallEnd()) : -1;
}

// The same rule as for the call end, applied to the second busy period and its own pair of ticks.
std::int64_t CLineCallState::GetMsSinceSecondBusyEnd() const
{
    return IsLine() ? MsSinceEnd(m_timeCounter.GetSecondBusyStart(), m_timeCounter.GetSecondBusyEnd()) : -1;
}

// ---- the set ----

void CLineCallStateSet::Attach(CKplBase* unit)
{
    m_unit = unit;
    for (int n = 0; n < kLineCount; ++n)
        m_lines[static_cast<std::size_t>(n)].Attach(n, unit);
    // The spare line stays unattached but keeps the same kind of caller record.
    m_lines[kLineCount].RenewCallerRecord(unit != nullptr ? unit->GetServices().makeCallerRecord
                                                          : LineCallerRecordFactory());
}

void CLineCallStateSet::SetDatabase(LineCallerDatabase* database)
{
    // Only the real lines get the database; the spare one stays without.
    for (int n = 0; n < kLineCount; ++n)
        m_lines[static_cast<std::size_t>(n)].SetDatabase(database);
}

// True only if every line was updated. False can mean that the unit wasn't connected and
// synchronised, but also that it vanished during the update, so after false the caller must not
// assume that this set still exists.
bool CLineCallStateSet::Update()
{
    if (m_unit == nullptr || !m_unit->IsConnectedAndSynchronised())
        return false;
    // Counted before the lines are updated, so a pass that is cut short counts as well.
    ++m_refreshes;
    // A line's update may wait, and the unit (this set with it) may be gone after it.
    const std::weak_ptr<const bool> alive = m_unit->GetLifeToken();
    for (int n = 0; n < kLineCount; ++n) {
        m_lines[static_cast<std::size_t>(n)].Update();
        // Checked after each line, before m_lines is touched again, because the array goes away
        // with the unit.
        if (alive.expired())
            return false;
    }
    return true;
}

// An index out of range, such as -1 or kLineCount, yields the spare line behind the real ones.
// Callers thus always get a valid reference and needn't check the number, but changes made to the
// spare line reach no real line.
CLineCallState& CLineCallStateSet::GetLine(int n)
{
    return m_lines[n >= 0 && n < kLineCount ? static_cast<std::size_t>(n) : kLineCount];
}

const CLineCallState& CLineCallStateSet::GetLine(int n) const
{
    return m_lines[n >= 0 && n < kLineCount ? static_cast<std::size_t>(n) : kLineCount];
}
