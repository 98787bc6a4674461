#pragma once
// The per-line call state of a unit: one CLineCallState for each of the six
// lines and a spare, held by the unit object's CLineCallStateSet. The set
// refreshes the lines whenever line or caller data changed (change flag 26)
// and the unit is connected and synchronised.
//
// A line watches its state in the unit's information base, looks the caller
// up in the caller database when a call arrives, keeps the caller record the
// operator sees, measures how long the call spends in PRE TALK, HOLD and ON
// AIR, writes a call-history record when the call ends (only the master PC
// does), forwards calls of a locked line to a fixed number and formats the
// line's label. The caller record and the database are the unit layer's
// interfaces (line_caller_lookup.h); the caller-database layer implements them.
//
// Everything runs on the UI thread. Lock forwarding waits while the event loop
// runs; anything may happen meanwhile, the unit's destruction included, so
// after each wait the line checks the unit's life token before it touches
// anything again, and an update that another update overtook during a wait
// stops instead of writing back what it read before.
#include "platform/date_time.h"
#include "unit/line_caller_lookup.h"
#include "unit/line_time_counter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CKplBase;
class CQx4;
class CQx4InfoBase;
class CQx4ConfigBase;
class CPcDatabaseEntryInfo;

class CLineCallState {
public:
    static constexpr int kNoLine = -1;
    // The target the lock forwarding parks a forwarded call on.
    static constexpr int kForwardingTarget = 99;
    static constexpr const char* kPreselectionName = "PRESELECTION";

    CLineCallState();
    ~CLineCallState();
    CLineCallState(const CLineCallState&) = delete;
    CLineCallState& operator=(const CLineCallState&) = delete;

    // Sets the line index and the unit, when the unit builds its data model; the
    // line takes a fresh caller record of the unit's kind (its services' factory).
    void Attach(int line, CKplBase* unit);
    // A fresh caller record from the factory (the plain record without one).
    void RenewCallerRecord(const LineCallerRecordFactory& factory);
    int GetLineIndex() const { return m_line; }
    CKplBase* GetUnit() const { return m_unit; }
    bool IsAttached() const { return IsLine() && m_unit != nullptr; }

    // The caller database (not owned; null for none). Usable for look-ups
    // while it is open; a finished call's record is handed to it in any case.
    void SetDatabase(LineCallerDatabase* database) { m_database = database; }
    LineCallerDatabase* GetDatabase() const { return m_database; }
    bool IsDatabaseUsable() const;

    // ---- the line as the unit reports it (0 or false for a line above 5) ----
    int GetConnectionState() const;
    int GetSecondConnectionState() const;
    int GetAudioTarget() const;
    // Cause of the last call: Q.850 on ISDN lines, a SIP status on VoIP lines.
    int GetStatusWord() const;
    int GetSecondStatusWord() const;
    // Only for ISDN and VoIP lines, else 0.
    int GetNetworkStatus() const;
    // The line interface kind 0..6 from the configuration; -1 without one.
    int GetLineKind() const;
    // The state the tiles show. With an open caller database, states 2..5, 8
    // and 9 show once the line's caller-state nibble is 3 or more, and every
    // other state shows as 0. Without one the state as it is, except 0 for a POTS
    // line whose caller record waits for its look-up while the POTS option says
    // to wait for the caller's number.
    int GetDisplayState() const;
    // True for station 11; else when a station other than the given one holds the line.
    bool IsHeldByOtherStation(int station) const;
    // The line is on the target and may be moved from it: free / calling or
    // connected (on hardware 51 and 56 also Ext. Phone) / connected. Each also
    // needs a PRE TALK target while the line has a network status.
    bool IsOnTargetAndFree(int target) const;
    bool IsOnTargetInCall(int target) const;
    bool IsOnTargetAndConnected(int target) const;
    bool IsStreamState2() const;
    bool IsMarked() const;
    bool IsLineFree() const;
    // The line's bit in the second line-bit word is clear: the line is available.
    bool IsAvailable() const;
    bool IsIsdnLine() const;
    bool IsVoipLine() const;
    bool IsPotsLine() const;
    // The lock byte: low half the lock state (non-zero: locked), high half the
    // fixed number to forward to.
    int GetLockLow() const;
    int GetLockHigh() const;
    bool IsLocked() const { return GetLockLow() != 0; }
    // The line is an exchange line (configuration register 49).
    bool IsInSecondLineMask() const;
    // The line's extension length: high half of register 44 for VoIP lines, low
    // half otherwise; 0 with skipExchange for an exchange line.
    int GetConfigNibble(bool skipExchange) const;

    // ---- label and keys ----
    // The line's label template with its placeholders filled in (line_label_template.h).
    std::string FormatDisplayName() const;
    // The line's key mode (kept by the unit object); SetStateCode forgets the key
    // and raises change flag 60.
    void SetStateCode(int code, bool restart);
    int GetStateCode() const;
    bool AddKeyCharacter(int character);
    std::int64_t GetKeyDelay() const;
    // In the event mode the configuration's label of the key: '0'..'9' labels
    // 0..9, '*' label 10, '#' label 11; empty otherwise.
    std::string GetKeyText() const;
    // The key text as the line panel shows it.
    std::string GetStateText(bool full) const;

    // ---- times ----
    // Seconds since the segment start and since the call start (0 while the line
    // counts as free).
    int GetSegmentSeconds() const;
    int GetCallSeconds() const;
    // Now less the elapsed time; invalid while not started.
    platform::DateTime GetCallStartTime() const;
    platform::DateTime GetSegmentStartTime() const;
    platform::DateTime GetCallEndTime() const;
    // -1 while not set or when the end lies before the start.
    std::int64_t GetMsSinceCallEnd() const;
    std::int64_t GetMsSinceSecondBusyEnd() const;
    const CLineTimeCounter& GetTimeCounter() const { return m_timeCounter; }

    // ---- the call ----
    const LineCallerRecord& GetCallerRecord() const { return *m_record; }
    LineCallerRecord& GetCallerRecord() { return *m_record; }
    int GetRequestId() const { return m_requestId; }
    const std::string& GetLastNumber() const { return m_lastNumber; }
    const std::string& GetCurrentNumber() const { return m_currentNumber; }
    // The SIP display name of a VoIP line's caller.
    const std::string& GetLineDisplayName() const { return m_lineDisplayName; }
    // The call needs no history record (a blocked caller was handled).
    bool IsCallStored() const { return m_stored; }
    int GetStreamState() const { return m_streamState; }
    bool IsBeingForwarded() const { return m_forwarding; }

    // The state update of one line: nothing for a line above 5; while the unit
    // is not connected and synchronised the first-update mark is cleared.
    void Update();
    // Set by the first update after the unit became connected and synchronised.
    bool IsFirstUpdateDone() const { return m_firstUpdateDone; }
    // An answer of the caller database: kind 1 to this line's look-up by number,
    // 3 to a look-up by caller id. The caller goes into the line's caller state
    // (sent when that changed); a blocked caller on a busy line is dropped by the
    // master PC.
    void UpdateCallerRecord(int kind, const LineCallerRecord& answer);
    // After the database became available: looks up the caller of a busy line
    // whose caller state names one, or the preselected number of a free line.
    void RequestCallerLookup();

private:
    bool IsLine() const { return m_line >= 0 && m_line <= 5; }
    std::size_t Index() const { return static_cast<std::size_t>(m_line); }
    CQx4InfoBase* Info() const;
    CQx4ConfigBase* Config() const;
    CPcDatabaseEntryInfo* CallerStateEntry() const;
    std::uint32_t HardwareType() const;
    bool IsMaster() const;
    bool IsAvailableIn(const CQx4InfoBase& info) const;
    // Asks the database; the record is in state 2 afterwards.
    void LookUpByNumber(const std::string& number);
    void LookUpByCallerId(std::int32_t callerId);
    // The audio target 253 for a line that landed on this PC's own PRE TALK
    // source while this PC takes its PRE TALK through a dynamic channel.
    void MoveToDynamicPreTalk(int target);
    void WriteCallHistory(const std::string& name, std::int32_t recordId);
    void HandleLock(int s, int s2, int oldS, int oldS2);
    platform::DateTime TimeOfTick(std::uint32_t tick) const;

    int m_line = kNoLine;
    CKplBase* m_unit = nullptr;
    CQx4* m_qx4 = nullptr; // the unit, when it is the product's
    LineCallerDatabase* m_database = nullptr;
    int m_requestId = 0;
    std::unique_ptr<LineCallerRecord> m_record;
    std::string m_lastNumber;
    std::string m_lineDisplayName;
    bool m_stored = false;
    std::string m_currentNumber;
    int m_previousState = 0;
    int m_previousSecondState = 0;
    int m_streamState = -1;
    bool m_firstUpdateDone = false;
    CLineTimeCounter m_timeCounter;
    bool m_forwarding = false;
    // Counts updates, so that an update can tell whether another one ran while it waited.
    unsigned m_updateSerial = 0;
    // Expires with the line: what the database runs once a record is written
    // asks it whether the line is still there.
    std::shared_ptr<void> m_alive = std::make_shared<int>(0);
};

class CLineCallStateSet {
public:
    static constexpr int kLineCount = 6;

    // Gives the set its unit and attaches each of the six lines (index, unit).
    void Attach(CKplBase* unit);
    CKplBase* GetUnit() const { return m_unit; }
    // Hands every line the caller database (null: none).
    void SetDatabase(LineCallerDatabase* database);

    // The lines' refresh: false, and nothing done, while the unit is not
    // connected and synchronised; otherwise every line's Update, true. Stops
    // when the unit goes away during a line's update.
    bool Update();
    // How many refreshes ran the lines.
    unsigned GetRefreshCount() const { return m_refreshes; }

    // Line n (0..5); the spare for any other n.
    CLineCallState& GetLine(int n);
    const CLineCallState& GetLine(int n) const;

    // True when predicate(line, value) holds for a line 0..5 whose bit is set in
    // the mask; lines are tested in order, stopping at the first hit.
    template <class Predicate, class Value>
    bool AnyLine(Predicate predicate, const Value& value, std::uint32_t lineMask) const
    {
        for (int n = 0; n < kLineCount; ++n) {
            if (((lineMask >> n) & 1u) != 0 && predicate(m_lines[static_cast<std::size_t>(n)], value))
                return true;
        }
        return false;
    }

private:
    std::array<CLineCallState, kLineCount + 1> m_lines{};
    CKplBase* m_unit = nullptr;
    unsigned m_refreshes = 0;
};
