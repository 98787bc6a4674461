#include "ui/operator/caller_db_notifications.h"

#include "callerdb/database.h"
#include "platform/format.h"

std::string DatabaseDisasterText(const std::string& recordText)
{
    return platform::Format("Database Disaster! %s", recordText);
}

int HandleCallerDbNotifications(ICallerDbNotificationSource& source, ICallerDbNotificationTarget& target)
{
    int handled = 0;
    while (std::optional<CallerDbNotification> record = source.PopNotification()) {
        ++handled;
        switch (static_cast<CallerDbNotificationType>(record->type)) {
        case CallerDbNotificationType::State:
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
        case CallerDbNotificationType::Disaster:
            target.ShowDatabaseMessage(DatabaseDisasterText(record->text));
            target.RestartDatabase();
            break;
        case CallerDbNotificationType::CallHistory:
            if (const auto* rows = dynamic_cast<const CallHistoryRows*>(record->payload.get()))
                target.ShowCallHistory(rows->rows);
            break;
        case CallerDbNotificationType::Payload:
        default:
            break; // freed below with its payload
        }
        // The record goes here with its caller record and payload.
    }
    return handled;
}
