#pragma once
// What a line's call state needs of the caller database, without depending on
// it: a caller record (LineCallerRecord) and the database that looks callers
// up and keeps the call history (LineCallerDatabase).
//
// The caller-database layer implements the record on its full caller record
// and puts a factory of it in a unit's services (UnitServices) so that every
// line of that unit keeps one of those; the database front end implements
// LineCallerDatabase and is handed to the lines when it is attached to the unit. Without a factory the lines keep a
// plain record that carries what the line itself needs: state, caller id, number and name.
#include "platform/date_time.h"
#include "unit/unit_services.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CCallerStateView;

// Record states as the line uses them.
namespace line_caller {
inline constexpr int kEmpty = 0;
inline constexpr int kNumberToLookUp = 1;
inline constexpr int kLookupPending = 2;
inline constexpr int kNothingToLookUp = 3; // also: the database found nobody
inline constexpr int kFound = 4;           // 4..6: the record stands for a caller
inline constexpr int kEdited = 6;

// Look-up kinds of LineCallerDatabase::PostRequest, and the answer kinds of
// CLineCallState::UpdateCallerRecord.
inline constexpr int kLookupByNumber = 1;
inline constexpr int kLookupByCallerId = 3;
} // namespace line_caller

class LineCallerRecord {
public:
    virtual ~LineCallerRecord() = default;
    LineCallerRecord(const LineCallerRecord&) = delete;
    LineCallerRecord& operator=(const LineCallerRecord&) = delete;

    // A fresh empty record (state 0).
    virtual void Reset() = 0;
    // Takes every field of the other record; from a record of another kind at
    // least state, caller id, number and name.
    virtual void Assign(const LineCallerRecord& other) = 0;
    virtual std::unique_ptr<LineCallerRecord> Clone() const = 0;

    virtual int GetState() const = 0;
    virtual void SetState(int state) = 0;
    virtual std::int32_t GetCallerId() const = 0;
    virtual void SetCallerId(std::int32_t id) = 0;
    // The current number.
    virtual std::string GetNumber() const = 0;
    virtual void SetNumber(std::string_view number) = 0;
    virtual std::string GetName() const = 0;
    virtual void SetName(std::string_view name) = 0;

    // State 4..6.
    bool HasRecord() const { return GetState() >= line_caller::kFound && GetState() <= line_caller::kEdited; }
    virtual bool IsBlocked() const = 0;
    // The name the caller is shown with: the record's names, else the fallback,
    // else the record's number (or the given one when it has none), else "Unknown".
    virtual std::string GetDisplayName(bool nameOnly, std::string_view number, std::string_view fallback) const = 0;

    // The line's caller-state block: pack this record into it, complete this
    // record from it, and whether the block already holds what packing would
    // write there (the line sends the block to the unit only when it does not).
    virtual void PackInto(CCallerStateView& view) const = 0;
    virtual void UnpackFrom(const CCallerStateView& view) = 0;
    virtual bool MatchesBlock(const CCallerStateView& view) const = 0;

protected:
    LineCallerRecord() = default;
};

// One call, as the line hands it to the call history when it ends.
struct CallHistoryRecord {
    std::string number;        // the last number seen on the line
    std::int32_t recordId = 0; // the caller's database id; 0 none
    int line = 0;              // 0..5
    int statusWord = 0;        // cause of the call's end; 0 on POTS lines
    int lineKind = 0;          // the line interface kind 0..6
    int streamState = 0;       // 2 streamed, 0 not, -1 not known
    platform::DateTime start;  // when the call began (or was connected)
    platform::DateTime end;
    int value = 0; // kept when the call began: the line counted as available
    int preTalkSeconds = 0;
    int holdSeconds = 0;
    int onAirSeconds = 0;
    std::string name; // the caller's display name
    std::string text; // empty from the line
};

class LineCallerDatabase {
public:
    virtual ~LineCallerDatabase() = default;

    // Open and usable.
    virtual bool IsOpen() const = 0;
    // Posts an asynchronous look-up: kind 1 by the number text, 3 by the caller
    // id; the request's id is written to requestId. The answer comes back later
    // through the main window to CLineCallState::UpdateCallerRecord.
    virtual void PostRequest(int kind, std::string_view number, std::int32_t callerId, int lineKind,
                             int& requestId) = 0;
    // Posts one call-history record; true when the database has taken it
    // (written, or kept until it can be written). written runs later, on the
    // thread that handles the database's notices (the main window's), once
    // the record is in the database; never for a record that does not get
    // there.
    virtual bool WriteCallHistory(const CallHistoryRecord& record, std::function<void()> written) = 0;
};

// The factory's record, or a plain one when it has none.
std::unique_ptr<LineCallerRecord> CreateLineCallerRecord(const LineCallerRecordFactory& factory = {});
