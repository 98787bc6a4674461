/*
 * Lets tests run the real queue and worker thread with a back end they script themselves. The
 * worker's calls to the different request handlers all end in one function, which notes the
 * request under a lock and then runs the test's handler outside it. The handler and the open
 * result are read on the worker's thread without a lock, so set them before the start or request
 * that uses them.
 */
#pragma once
// A caller-database back end without storage for the front end's tests: every
// request goes to one handler the test sets (true by default), and the order
// in which the worker took the requests is kept.
#include "callerdb/worker_database.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class FakeWorkerDatabase : public CWorkerDatabase {
public:
    using CWorkerDatabase::CWorkerDatabase;
    // The worker must end here and not in the base destructor: by then the overrides and the
    // members they use would be gone. A derived class whose handlers use its own members has to
    // stop the worker in its own destructor for the same reason.
    ~FakeWorkerDatabase() override { StopWorker(); }

    std::function<bool(CDbMessageData&)> handler;
    bool openResult = true;
    std::atomic<bool> closed{false};
    // Written before closed is set, so a test that has seen closed as true can read it.
    std::thread::id closedOn;

    // (type, value) of each request in the order the worker took them.
    std::vector<std::pair<int, int>> Handled() const
    {
        std::lock_guard lock(m_mutex);
        return m_handled;
    }

    bool HandleLookupCaller(CDbMessageData& r) override { return Handle(r); }
    bool HandleWriteCaller(CDbMessageData& r) override { return Handle(r); }
    bool HandleFillTelBook(CDbMessageData& r) override { return Handle(r); }
    bool HandleFillCities(CDbMessageData& r) override { return Handle(r); }
    bool HandleFillZipCodes(CDbMessageData& r) override { return Handle(r); }
    bool HandleFillCountries(CDbMessageData& r) override { return Handle(r); }
    bool HandleDeleteCaller(CDbMessageData& r) override { return Handle(r); }
    bool HandleIsNumberInUse(CDbMessageData& r) override { return Handle(r); }
    bool HandleLoadNumberTypes(CDbMessageData& r) override { return Handle(r); }
    bool HandleFillCallHistory(CDbMessageData& r) override { return Handle(r); }
    bool HandleWriteNumberTypes(CDbMessageData& r) override { return Handle(r); }
    bool HandleWriteCallHistory(CDbMessageData& r) override { return Handle(r); }
    bool HandleWriteCallBackStates(CDbMessageData& r) override { return Handle(r); }
    bool HandleGetCityAndCountry(CDbMessageData& r) override { return Handle(r); }
    bool HandleSetParam(CDbMessageData& r) override { return Handle(r); }
    bool HandleNormalizeNumber(CDbMessageData& r) override { return Handle(r); }
    bool HandleGenericList(CDbMessageData& r) override { return Handle(r); }

protected:
    bool OpenBackend(const std::string&) override { return openResult; }
    void CloseBackend() override
    {
        closedOn = std::this_thread::get_id();
        closed = true;
    }
    bool IsBackendUsable() const override { return true; }

private:
    bool Handle(CDbMessageData& request)
    {
        {
            // The entry is made before the handler runs, so a request whose handler still blocks
            // is already counted; tests use that to know the worker is busy. The lock ends first,
            // or a blocking handler would block Handled() too.
            std::lock_guard lock(m_mutex);
            m_handled.emplace_back(request.m_type, request.m_value);
        }
        return handler ? handler(request) : true;
    }

    mutable std::mutex m_mutex;
    std::vector<std::pair<int, int>> m_handled;
};
