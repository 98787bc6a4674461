/*
 * Drains the caller database's queue and turns each record into calls on a target, which does the
 * showing, the look-ups and the restart. The loop owns one record at a time, so text, caller and
 * payload are valid only while their case runs. MergeCallerAnswer carries an answer into one unit:
 * the request id picks the lines, then the unit's change flag and its windows follow.
 */
#include "ui/operator/caller_db_notifications.h"

#include "callerdb/callerdb_unit_adapter.h"
#include "callerdb/database.h"
#include "platform/format.h"
#include "unit/kpl_base.h"
#include "unit/line_call_state.h"

void MergeCallerAnswer(CKplBase& unit, std::uint32_t requestId, int kind, const CCallerInfo& record)
{
    const CallerInfoLineRecord answer(record);
    for (int n = 0; n < CLineCallStateSet::kLineCount; ++n) {
        CLineCallState& line = unit.GetLines().GetLine(n);
        // There is no break after a match, so several lines that wait with the same id all take
        // the answer. The line's id is cast to unsigned to compare like with like.
        if (static_cast<std::uint32_t>(line.GetRequestId()) != requestId)
            continue;
        line.UpdateCallerRecord(kind, answer);
        // The flag goes up before the windows are told, so a window that reacts at once finds it
        // set.
        unit.GetUpdateObject().SetFlag(26, true);
        unit.NotifyWindow();
    }
}

std::string DatabaseDisasterText(const std::string& recordText)
{
    return platform::Format("Database Disaster! %s", recordText);
}

// False lets the drain go on after the restart; an override that returns true ends it there.
bool ICallerDbNotificationTarget::DatabaseDisaster(const std::string& recordText)
{
    ShowDatabaseMessage(DatabaseDisasterText(recordText));
    return false;
}

int HandleCallerDbNotifications(ICallerDbNotificationSource& source, ICallerDbNotificationTarget& target)
{
    int handled = 0;
    while (std::optional<CallerDbNotification> record = source.PopNotification()) {
        ++handled;
        switch (static_cast<CallerDbNotificationType>(record->type)) {
        case CallerDbNotificationType::State:
            // The target hears of the state change before it is asked for look-ups, and also hears
            // of state 0, which starts none.
            target.DatabaseStateChanged(record->state != 0, record->state);
            if (record->state != 0)
                target.RequestCallerLookupOnAllLines();
            break;
        case CallerDbNotificationType::CallerData:
            if (record->caller)
                target.MergeCallerRecord(record->requestId, record->subtype, *record->caller);
            break;
        case CallerDbNotificationType::Error:
            target.ShowDatabaseMessage(record->text);
            break;
        case CallerDbNotificationType::Disaster: {
            // The restart follows whatever the answer is; stop only decides whether the notices
            // still queued stay in the source. The count returned then includes this record.
            const bool stop = target.DatabaseDisaster(record->text);
            target.RestartDatabase();
            if (stop)
                return handled;
            break;
        }
        case CallerDbNotificationType::CallHistory: {
            // A list that failed (its rows are gone with it, or partial) is
            // said as failed: the panel shows no rows of an earlier list.
            const auto* rows = dynamic_cast<const CallHistoryRows*>(record->payload.get());
            // The cast gives null for a missing payload as well as for one of another type, so
            // both end as a failed list.
            if (record->done && rows != nullptr)
                target.ShowCallHistory(rows->rows, true);
            else
                target.ShowCallHistory({}, false);
            break;
        }
        case CallerDbNotificationType::CallHistoryWritten:
            // On this thread, which owns the lines: the poster tells the other stations.
            RunIfHistoryWritten(*record);
            break;
        case CallerDbNotificationType::Payload:
        default:
            break; // freed below with its payload
        }
        // The record goes here with its caller record and payload.
    }
    return handled;
}
