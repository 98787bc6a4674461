#pragma once
// The part of a caller-database back end that does not depend on the storage:
// the worker thread that opens the database, serves the request queue and
// closes it again, the open state, and the configuration the back end is
// started with (file, table kind, number types). A back end supplies the
// opening, the closing and the request handlers.
//
// The worker never waits on the user-interface thread: answers and state
// changes are posted to the notify window. Stopping wakes the worker and joins
// it; the worker finishes the request in hand first.
//
// A file that cannot be opened for a reason that may pass (its folder is
// away, as a network folder may be) keeps the worker running: it tries the
// file again every kReopenWait, and at once when a call record comes, without
// saying the same failure again. A file that is no caller database, or is
// damaged, ends the worker.
//
// Every call record handed over is kept on a list on disk until the file has
// it, in the per-user data folder ("qx4-caller-file-<index>.waiting", the
// server back end's form, write_journal.h): while the file is not open (not
// yet opened, away, without a usable history), and while a write is refused
// for a reason that may pass (the file locked by another program, read-only,
// full, an I/O error). Records wait in their order; a refused write is tried
// again after a growing pause (kHeldPause doubling up to kHeldPauseMost) and
// at once when the next call ends. A record the file refuses for its content
// goes to the list's refused file. Records left on the list when the program
// ended are written by its next run; the file keeps each record's key with
// its row (caller_db_history_store.h), so one written before the program
// ended (perhaps killed before striking it off) is not written again.
#include "callerdb/database.h"
#include "callerdb/held_writes.h"
#include "callerdb/write_journal.h"
#include "platform/thread.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

class CWorkerDatabase : public CDatabase {
public:
    using CDatabase::CDatabase;
    ~CWorkerDatabase() override;

    bool Start() override { return StartWorker(); }
    bool Stop() override { return StopWorker(); }
    bool IsOpen() const override;
    bool IsConnectionLost() const override;
    void ReloadInterface() override {}
    int GetKind() const override { return m_oldTables ? 1 : 0; }
    bool IsOtherKindConfigured(const CallerDbConfig& config, int index) const override;
    bool CheckLocation(const CallerDbConfig& config, int index) const override;
    bool HasConfigChanged(const CallerDbConfig& config, int index) const override;
    void ApplyConfig(const CallerDbConfig& config, int index) override;
    // The number types 1..4 with the configured names; true when the map is not empty.
    bool ApplyNumberTypes(const CallerDbConfig& config, int index, int mode) override;
    int GetBackendValue() const override { return -1; }

    // The file and the unit index; the main window sets them this way.
    void SetPath(std::string path, int unitIndex);
    std::string GetPath() const;
    bool IsPathDifferent(std::string_view path) const;
    void SetOldTables(bool oldTables) { m_oldTables = oldTables; }
    // The path was named in the settings, not taken by default (CallerDbConfig::pathNamed).
    void SetPathNamed(bool named) { m_pathNamed = named; }
    bool IsPathNamed() const { return m_pathNamed; }
    bool UsesOldTables() const { return m_oldTables; }
    // The worker has been started and not stopped (also before it has opened the file).
    bool IsEnabled() const { return m_run; }

    // Stops a running worker first, then starts a new one.
    bool StartWorker();
    // False when no worker was started; else wakes it and waits for it to end.
    bool StopWorker();

    // Kept on the waiting list (see above) and queued. False only when the
    // back end was never started, or the record could not be kept on disk
    // and no worker runs to take it.
    bool PostCallHistory(const CallHistoryRecord& record, std::function<void()> written = {}) override;
    // "Caller database file away: 3 calls wait" while records wait for the
    // file ("Caller database file away" while none does); with the file open,
    // why they wait ("Caller database file locked by another program: 3 calls
    // wait").
    std::string GetWaitingText() const override;
    std::size_t GetWaitingWrites() const;
    // The waiting list's file (the first slot before one was claimed).
    std::filesystem::path GetJournalPath() const;
    // Reports of the worker's repeated attempts to open an unreachable file are not said again.
    void ReportError(const std::string& text) override;
    // Said also while the worker tries the file again quietly: news of the
    // file opened at last (made anew, read-only), not the failure said before.
    void ReportNews(const std::string& text) { CDatabase::ReportError(text); }
    // How long a file that could not be opened waits for its next attempt.
    static constexpr std::chrono::milliseconds kReopenWait{15000};
    // The first and the longest pause before a refused record is tried again.
    static constexpr std::chrono::milliseconds kHeldPause{1000};
    static constexpr std::chrono::milliseconds kHeldPauseMost{30000};

protected:
    // On the worker thread. Opens the database file; a failure is reported
    // (ReportError) by the back end. The path is the one set when the worker started.
    virtual bool OpenBackend(const std::string& path) = 0;
    // On the worker thread, after the last request: closes everything.
    virtual void CloseBackend() = 0;
    // All tables are usable (a back end that lost one counts as not open).
    virtual bool IsBackendUsable() const = 0;
    // On the worker thread, after the queue was served: one short step of the
    // back end's own upkeep; true while more remains (the next step then
    // follows after UpkeepPause() instead of after the idle wait).
    virtual bool DoUpkeepStep() { return false; }
    // How long the worker leaves the storage alone after a step that left
    // work, so that other programs waiting to write get in.
    virtual std::chrono::milliseconds UpkeepPause() const { return std::chrono::milliseconds(0); }
    // On the worker thread, at the start of the pause after a step, once the
    // requests that came during the step are served: work the step left for
    // a time nobody waits on it and no write lock is held.
    virtual void DoUpkeepPauseWork() {}
    // Whether the last failed OpenBackend may succeed later (the file or its
    // folder could not be reached); false for a file refused for its content.
    virtual bool IsOpenFailurePassing() const { return false; }
    // On the worker thread, when a call record was written: a record that
    // waited goes off the list.
    virtual void NoteHistoryWritten(const CDbMessageData& request);
    // On the worker, from the write handler. True while records wait to be
    // tried again: a record that comes now goes behind them
    // (HoldRequestInHand), in its order.
    bool HasHeldWrites() const { return !m_held.Empty(); }
    // The record in hand could not be written for a reason that may pass;
    // why says it for the panel ("locked by another program"). It is held
    // (HoldRequestInHand) and tried again after the pause; true for the first
    // record held since the last one written (its reason is then said).
    bool HoldHistoryWrite(std::string why);
    // The record in hand was refused for its content: it goes to the refused
    // file; when that fails it is held as after a passing failure.
    void RefuseHistoryWrite(const CDbMessageData& request);
    void HoldRequest(DbRequest request) override;

private:
    void WorkerThread(const std::stop_token& stop, const std::string& path);
    // Claims the waiting list (made when wanted, or when an earlier run left
    // one) and queues the records an earlier run left; false without a list.
    bool ClaimJournal(bool wanted);
    std::string JournalStem() const;

    mutable platform::Mutex m_journalLock;
    std::unique_ptr<WriteJournal> m_journal;
    std::atomic<bool> m_started{false}; // started since the last Stop

    mutable platform::Mutex m_pathLock;
    std::string m_path;
    std::atomic<bool> m_oldTables{false};
    std::atomic<bool> m_pathNamed{false};
    std::atomic<bool> m_run{false};
    std::atomic<bool> m_opened{false};
    platform::Thread m_worker;

    // The worker's own: records to be tried again, and when.
    HeldWrites m_held{kHeldPause, kHeldPauseMost};
    std::atomic<bool> m_retryNow{false};
    mutable platform::Mutex m_reasonLock;
    std::string m_heldReason; // why records wait with the file open
};

// The database file of a configured path: trimmed; the bare name "caller.mdb"
// is the file in the program's folder; empty stays empty.
std::string ResolveCallerDbPath(std::string_view configured);
