#pragma once
// CSqlDatabase: the caller database on an SQL server, reached only through the
// access library (sql_wrapper_library.h). The back end holds no SQL of its
// own: each request becomes one or a few calls of the library, whose answers
// it copies back into the request.
//
// Its worker keeps the connection: it connects, serves the queue, tests the
// link after 2000 ms without requests, and reconnects for ever (every 15500
// ms, and at once when a request arrives or is refused for want of the
// server, but at most once a second).
//
// Call-history records are kept in a list on disk (write_journal.h, in the
// per-user data folder) from the moment they are handed over until the server
// has them: while the server is away they wait there, also across a restart
// of the program, and are written in their order once it is back. Each goes
// with its own key, so a record sent again after its answer was lost is
// stored once. A record cut short by a lost link runs again in its place.
// A record the server refuses for its content (a data exception or an
// integrity constraint: it would be refused again) goes off the list into
// "<list>.refused" beside it, kept for a person, and the error names that
// file. Any other failure (a statement cancelled at its time limit, a
// deadlock, a server short of resources, a timeout, no reason given) keeps
// the record at the head of the list: it waits aside, with the records
// posted after it, while the worker serves other requests, and is tried again
// after a pause (kHeldPause, doubling after each failed try up to
// kHeldPauseMost, so that a failure that does not pass is not reported
// every few seconds), or at once after a reconnection.
// Each running program keeps a list of its own and takes over, when it
// starts, the lists of programs of the user that ended with records waiting.
//
// A waiting asker is never held by a server that is gone: a request cut short
// by the lost link is answered "failed" at once, and a watchdog counts a
// library call during which its thread has not once been woken (the driver
// waits for its connection on the calling thread, and wakes whenever bytes
// come or may go) for kSilentMs as a silent server (a server that is
// sending or receiving, a long answer on a slow link say, is not silent):
// it says so, answers
// the request in hand (the asker gets false), and shuts the connection's
// sockets down so that the worker's call fails and the server rolls back what
// it had not committed. Statements have a time limit of their own on the
// server (OdbcConnection::kStatementSeconds). A request whose asker stopped
// waiting is withdrawn and never runs. Each library call is one transaction
// on the server (a caller with its numbers too), so a request cut short
// leaves nothing behind. Stopping asks the worker to end and joins it; it is
// never killed.
//
// Phone-book searches run on a second connection and thread of their own
// (sql_caller_search.cpp): the worker hands each on and goes on with the
// queue, so a search, however long the server takes for it, never holds a
// ringing line's look-up behind it. The watchdog watches that thread too: a
// search whose library call has moved no byte for kSilentMs is answered "failed" and its
// connection's sockets are shut down, so neither its asker nor Stop() waits
// longer for a silent server.
#include "callerdb/database.h"
#include "callerdb/held_writes.h"
#include "callerdb/sql_wrapper_library.h"
#include "callerdb/write_journal.h"
#include "platform/thread.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/types.h>

class CSqlDatabase : public CDatabase {
public:
    // A library call that runs this long means a server that stopped answering.
    static constexpr std::uint32_t kSilentMs = 4500;
    // The longest topic a caller saved on the server may have: one that the
    // server takes well within a save's wait (caller_db_wait::kDefaultMs). A
    // longer one is refused, with this reason, before anything is sent.
    static constexpr std::size_t kMaxTopicBytes = std::size_t{1} << 20U;

    // The library file; empty: the one in the program's folder.
    explicit CSqlDatabase(CallerDbWaitServices waits = {}, std::string libraryPath = {});
    ~CSqlDatabase() override;

    bool Start() override;
    bool Stop() override;
    bool IsOpen() const override;
    bool IsConnectionLost() const override;
    // Only while the worker is stopped: lets the library go and loads it again.
    void ReloadInterface() override;
    int GetKind() const override { return caller_db_kind::kSqlServer; }
    bool IsOtherKindConfigured(const CallerDbConfig& config, int index) const override;
    // Nothing can be reached: the first back end, active, names no server.
    bool CheckLocation(const CallerDbConfig& config, int index) const override;
    bool HasConfigChanged(const CallerDbConfig& config, int index) const override;
    void ApplyConfig(const CallerDbConfig& config, int index) override;
    bool ApplyNumberTypes(const CallerDbConfig& config, int index, int mode) override;
    int GetBackendValue() const override { return 1; }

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

    // Kept on disk until the server has it; false only when the worker does
    // not run, or when the server is away and the list could not be written.
    // written runs once the server took the record (also a record that waited).
    bool PostCallHistory(const CallHistoryRecord& record, std::function<void()> written = {}) override;
    // "Caller server away: 12 calls wait" while away ("Caller server: 12 calls
    // wait" while they are being written); empty when all is written.
    std::string GetWaitingText() const override;
    // Call-history records not yet on the server.
    std::size_t GetWaitingWrites() const;
    // The list of waiting writes: in the per-user data folder, one per database
    // index and running program ("qx4-caller-server-<index>.waiting", another
    // program's "...-2.waiting" and on), held locked from the first start on.
    std::filesystem::path GetJournalPath() const;

    bool IsLibraryLoaded() const { return m_library && m_library->IsLoaded(); }
    std::string GetLibraryError() const { return m_library ? m_library->ErrorText() : std::string(); }
    // The worker runs (also while it is not connected).
    bool IsRunning() const { return m_running; }
    // The worker is connecting to the server.
    bool IsConnecting() const { return m_connecting; }

    // The connection texts: server, database, user, password, driver.
    void SetConnectionTexts(const std::array<std::string, 5>& texts);
    // Parameter sets 0 (the unit's location texts), 2 (the lines: kind, inside
    // number length, line text, second length, second text) and 3 (the system:
    // index, a number, a flag); sent at once when connected.
    void SetNumberTypeParam(const sqlwrap::Texts& texts);
    void SetLineParam(const CallerDbUnitParams& unit);
    void SetSystemParam(const CallerDbUnitParams& unit);
    // The parameter set as last set (0..3).
    sqlwrap::Texts GetParamSet(int number) const;
    // The settings page's connection test: the library's verdict and message
    // ("SQL Interface Dll not loaded!" without a library).
    // searchNote (when given): what the server lacks that makes searches
    // slow, and what it costs; empty when it lacks nothing.
    bool TestServerConnection(std::string& message, std::string* searchNote = nullptr) const;

protected:
    void OnRefusedWhileClosed() override;

private:
    bool StartWorker();
    bool StopWorker();
    void WorkerThread(const std::stop_token& stop);
    void WatchThread(const std::stop_token& stop);
    void OpenJournal();
    std::string JournalStem() const;
    // One request: true when the worker goes on with the next.
    bool ServeOne(DbRequest request);
    static constexpr std::chrono::milliseconds kHeldPause{2000};
    static constexpr std::chrono::milliseconds kHeldPauseMost{300000};
    void NoteSilentServer();
    // The watchdog: the waiting asker of the request in hand (read under the
    // lock) is answered "failed" at once.
    void GiveUpInHand(platform::Mutex& lock, const DbRequest& held);
    bool Connect();
    void ServeRequests();
    void SendParam(int number, const sqlwrap::Texts& values);
    bool LookupByNumber(CDbMessageData& request);
    static int OnLibraryMessage(void* owner, int kind, int code, const char* text);
    // The search connection's side: its thread, the hand-over, the search
    // itself on a library connection (index), and its messages.
    void StartSearcher();
    void StopSearcher();
    void PostSearch(DbRequest request);
    void SearchThread(const std::stop_token& stop);
    bool SearchTelBook(CDbMessageData& request, int index);
    static int OnSearchMessage(void* owner, int kind, int code, const char* text);
    // The watchdog: the search in hand has waited kSilentMs for the server.
    void NoteSilentSearch();
    // A clock of milliseconds for the watchdog; never 0.
    static std::uint64_t TickMs();
    // The library connection of the searches: beyond every unit index.
    int SearchIndex() const { return m_index + kSearchConnection; }
    static constexpr int kSearchConnection = 0x10000;
    const SqlWrapperLibrary::Calls& Call() const { return m_library->Call(); }
    int Index() const { return m_index; }

    std::string m_libraryPath;
    std::shared_ptr<SqlWrapperLibrary> m_library;
    mutable platform::Mutex m_settingsLock;
    std::array<std::string, 5> m_texts;
    std::array<sqlwrap::Texts, 4> m_params;
    std::uint16_t m_index = 0;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_connecting{false};
    std::atomic<bool> m_workerEnded{true};
    // The worker's and the search thread's ids, for the watchdog's look at
    // how often they were woken.
    std::atomic<pid_t> m_workerTid{0};
    std::atomic<pid_t> m_searchTid{0};
    std::atomic<bool> m_searchConnecting{false};
    std::atomic<bool> m_lostInCall{false};
    std::atomic<bool> m_refusedInCall{false}; // the server refused the values
    // What the library said of the worker's call in hand, and of the search
    // thread's (each thread's own): empty when it said nothing.
    std::string m_callFailure;
    std::string m_searchFailure;
    // Call-history records that failed for a passing reason, with those
    // posted after them, waiting to be tried again (the worker's own).
    HeldWrites m_held{kHeldPause, kHeldPauseMost};
    platform::Thread m_worker;
    platform::Mutex m_searchLock;
    std::deque<DbRequest> m_searches; // handed on, not yet begun
    DbRequest m_searchInHand;
    platform::Event m_searchEvent{false};
    std::atomic<bool> m_searchConnected{false};
    std::atomic<bool> m_searchLost{false};
    platform::Thread m_searcher;
    // The watchdog's view of the search thread: when its library call began
    // (0: none); set once it counted that call as a silent server's.
    std::atomic<std::uint64_t> m_searchSince{0};
    std::atomic<bool> m_searchSilent{false};
    // The watchdog's view of the worker: when its library call began (0: none)
    // and the waiting request in hand.
    std::atomic<std::uint64_t> m_callSince{0};
    std::atomic<bool> m_silent{false};
    platform::Mutex m_handLock;
    DbRequest m_inHand;
    platform::Thread m_watch;
    std::unique_ptr<WriteJournal> m_journal; // made on the first start
};
