#pragma once
// Call records a back end could not write for a reason that may pass (the
// file locked, the server short of resources): held aside in their order
// while the worker serves other requests, with the records posted after them,
// and tried again after a pause that doubles after each failed try up to the
// longest, so that a failure that does not pass is not reported every few
// seconds. The worker's own.
#include "callerdb/db_message_data.h"

#include <chrono>
#include <deque>

class CDatabase;

class HeldWrites {
public:
    HeldWrites(std::chrono::milliseconds firstPause, std::chrono::milliseconds longestPause)
        : m_firstPause(firstPause), m_longestPause(longestPause)
    {
    }

    bool Empty() const { return m_held.empty(); }
    // Behind the records held, in its order; the pause goes on as it is.
    void Add(DbRequest request) { m_held.push_back(std::move(request)); }
    // A try failed: the pause starts anew, longer than the last one. True for
    // the first failure since a record was written.
    bool Failed();
    // A record was written: the next failure pauses the first pause.
    void Written() { m_pause = std::chrono::milliseconds(0); }
    // The records go back to the head of the database's queue, in their
    // order, once the pause has passed, or now.
    void ReturnTo(CDatabase& database, bool now);
    // How long until the pause has passed, at most most (most while none is held).
    std::chrono::milliseconds UntilDue(std::chrono::milliseconds most) const;

private:
    std::chrono::milliseconds m_firstPause;
    std::chrono::milliseconds m_longestPause;
    std::deque<DbRequest> m_held;
    std::chrono::steady_clock::time_point m_due;
    std::chrono::milliseconds m_pause{0}; // 0: no failure since the last record written
};
