#pragma once
// CQx4SqliteDatabase: the caller database on a local SQLite file, the back end
// the main window embeds. Its worker thread owns the store (caller_db_store.h)
// and answers every request with it; failures of the engine reach the main
// window as error notifications. A file that is not a caller database or is
// damaged is refused with its reason and left untouched; a file whose call
// history cannot be used leaves the database not open while the worker runs
// (connection lost). A file created because it was missing, or opened
// read-only, is announced once; damage found in use is reported once and
// ends the look-ups.
#include "callerdb/worker_database.h"

#include <atomic>
#include <memory>
#include <string>

class CallerDbStore;

class CQx4SqliteDatabase : public CWorkerDatabase {
public:
    explicit CQx4SqliteDatabase(CallerDbWaitServices waits = {});
    ~CQx4SqliteDatabase() override;

    bool HandleLookupCaller(CDbMessageData& request) override;
    bool HandleWriteCaller(CDbMessageData& request) override;
    bool HandleFillTelBook(CDbMessageData& request) override;
    bool HandleFillCities(CDbMessageData& request) override;
    bool HandleFillZipCodes(CDbMessageData& request) override;
    bool HandleFillCountries(CDbMessageData& request) override;
    bool HandleDeleteCaller(CDbMessageData& request) override;
    bool HandleIsNumberInUse(CDbMessageData& request) override;
    bool HandleLoadNumberTypes(CDbMessageData& request) override;
    bool HandleFillCallHistory(CDbMessageData& request) override;
    bool HandleWriteNumberTypes(CDbMessageData& request) override;
    bool HandleWriteCallHistory(CDbMessageData& request) override;
    bool HandleWriteCallBackStates(CDbMessageData& request) override;
    bool HandleGetCityAndCountry(CDbMessageData& request) override;
    bool HandleSetParam(CDbMessageData& request) override;
    bool HandleNormalizeNumber(CDbMessageData& request) override;
    bool HandleGenericList(CDbMessageData& request) override;

protected:
    bool OpenBackend(const std::string& path) override;
    void CloseBackend() override;
    bool IsBackendUsable() const override { return m_usable; }
    // The search index is filled and kept in step here, between requests.
    bool DoUpkeepStep() override;
    std::chrono::milliseconds UpkeepPause() const override;
    // The steps' checkpoint, kept out of them.
    void DoUpkeepPauseWork() override;
    // The file or its folder could not be reached (not refused for its content).
    bool IsOpenFailurePassing() const override { return m_openFailurePassing; }

private:
    // A false answer of the store: its reason goes to the main window.
    bool Failed();
    // A call record without a caller, with the caller of its number when the
    // file knows exactly one.
    std::string WithCallerLookedUp(const std::string& text);
    // The file, opened read-only, is opened again now that it may be written.
    void ReopenForWriting();
    // The request's data block as the payload the request type carries; null
    // when it has another or none (the request is then answered false).
    template <class Payload>
    static Payload* DataOf(const CDbMessageData& request);
    // Runs a handler body; an exception is reported and answers false.
    template <class Body>
    bool Guarded(Body&& body);

    std::unique_ptr<CallerDbStore> m_store; // used on the worker thread only
    std::atomic<bool> m_usable{false};
    std::atomic<bool> m_damageReported{false};
    bool m_openFailurePassing = false; // the worker's own
};
