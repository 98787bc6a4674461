#pragma once
// A notification record of the caller database: what its worker hands the main
// window through the locked notification list (WM_COMMAND 40095). The receiver
// owns the record and everything it carries; destroying the record frees it.
#include "callerdb/caller_info.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

enum class CallerDbNotificationType : int {
    State = 1,               // the database's state: open flag and a value
    CallerData = 2,          // caller data for a line, with the request id
    CallHistoryWritten = 12, // a call-history record posted was served (done: it was written)
    CallHistory = 16,        // the call-history rows asked for (CallHistoryRows)
    Error = 17,              // an error with its text
    Payload = 19,            // a request's payload (request types 6 and 11) for the receiver to free
    Disaster = 20,           // a fatal database failure
};

// What a request of type 6 or 11 leaves behind; the back end derives its own.
struct CallerDbPayload {
    virtual ~CallerDbPayload() = default;
};

// What the poster of a call-history record asked to run once it is written.
struct HistoryWrittenPayload : CallerDbPayload {
    std::function<void()> written;
};

struct CallerDbNotification {
    int type = 0; // a CallerDbNotificationType, or a type the receiver does not know
    int state = 0;
    int subtype = 0; // type 2: the look-up's kind (1 by number, 3 by caller id)
    std::uint32_t requestId = 0;
    bool done = false; // the request's work succeeded
    std::string text;
    std::unique_ptr<CCallerInfo> caller;      // type 2
    std::unique_ptr<CallerDbPayload> payload; // type 19 (any record may carry one)
};

// Type 12: runs what the poster asked to run, when the record was written.
inline void RunIfHistoryWritten(const CallerDbNotification& notice)
{
    const auto* payload = dynamic_cast<const HistoryWrittenPayload*>(notice.payload.get());
    if (notice.type == static_cast<int>(CallerDbNotificationType::CallHistoryWritten) && notice.done &&
        payload != nullptr && payload->written)
        payload->written();
}

// The list the receiver drains: the oldest record, or nothing when it is empty.
class ICallerDbNotificationSource {
public:
    virtual ~ICallerDbNotificationSource() = default;
    virtual std::optional<CallerDbNotification> PopNotification() = 0;
};
