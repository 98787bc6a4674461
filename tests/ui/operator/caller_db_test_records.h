#pragma once
// Caller-database notices for the tests: a payload that counts its own
// instances, and a list of records handed out oldest first.
#include "callerdb/caller_db_notification.h"

#include <deque>
#include <optional>

namespace testsupport {

struct CountedPayload : CallerDbPayload {
    explicit CountedPayload(int& alive) : m_alive(alive) { ++m_alive; }
    ~CountedPayload() override { --m_alive; }
    int& m_alive;
};

template <class Base = ICallerDbNotificationSource>
class NotificationList : public Base {
public:
    std::deque<CallerDbNotification> records;
    std::optional<CallerDbNotification> PopNotification() override
    {
        if (records.empty())
            return std::nullopt;
        CallerDbNotification record = std::move(records.front());
        records.pop_front();
        return record;
    }
};

} // namespace testsupport
