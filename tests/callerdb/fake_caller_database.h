#pragma once
// A caller database for the line tests: it knows the callers the test gives
// it, records every look-up and history record, and answers the look-ups when
// the test says so, the way the main window hands answers to the lines (to the
// line whose request id is the answer's).
#include "callerdb/callerdb_unit_adapter.h"
#include "unit/line_call_state.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class FakeCallerDatabase : public LineCallerDatabase {
public:
    struct Request {
        int kind = 0;
        std::string number;
        std::int32_t callerId = 0;
        int lineKind = 0;
        int id = 0;
        bool operator==(const Request&) const = default;
    };

    bool open = true;
    std::map<std::string, CCallerInfo> byNumber;
    std::vector<Request> requests;
    std::vector<CallHistoryRecord> history;

    bool IsOpen() const override { return open; }

    void PostRequest(int kind, std::string_view number, std::int32_t callerId, int lineKind, int& requestId) override
    {
        requestId = ++m_lastId;
        requests.push_back({kind, std::string(number), callerId, lineKind, requestId});
    }

    // The write is held until the test lands it (LandWrites), as a worker or
    // a server that is away holds it.
    bool WriteCallHistory(const CallHistoryRecord& record, std::function<void()> written) override
    {
        history.push_back(record);
        if (takesHistory)
            m_held.push_back(std::move(written));
        return takesHistory;
    }
    bool takesHistory = true;
    void LandWrites()
    {
        for (const std::function<void()>& written : std::exchange(m_held, {}))
            if (written)
                written();
    }

    // Answers every look-up not answered yet: a known caller as found (state 4),
    // anyone else as not found (state 3, the number as asked).
    void Answer(CLineCallStateSet& lines)
    {
        for (; m_answered < requests.size(); ++m_answered) {
            const Request& request = requests[m_answered];
            CCallerInfo caller;
            caller.m_state = 3;
            caller.m_number = request.number;
            for (const auto& [number, known] : byNumber) {
                if ((request.kind == 1 && number == request.number) ||
                    (request.kind == 3 && known.m_callerId == request.callerId))
                    caller = known;
            }
            for (int n = 0; n < CLineCallStateSet::kLineCount; ++n) {
                if (lines.GetLine(n).GetRequestId() == request.id)
                    lines.GetLine(n).UpdateCallerRecord(request.kind, CallerInfoLineRecord(caller));
            }
        }
    }

private:
    std::vector<std::function<void()>> m_held;
    int m_lastId = 0;
    std::size_t m_answered = 0;
};
