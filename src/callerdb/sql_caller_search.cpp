// The server back end's phone-book searches: a thread and a library connection
// of their own, so that the worker's look-ups, history and writes never wait
// for a search. The worker hands each search on in its order; the search
// thread connects when it has one to run (and again after its connection was
// lost) and answers it as the worker would. The worker's watchdog watches
// its library calls as it watches the worker's (NoteSilentSearch).
#include "callerdb/sql_caller_database.h"

#include "platform/format.h"

#include <chrono>

#include <unistd.h>

namespace {

// The search thread looks at its stop token at least this often while idle.
constexpr auto kSearchIdle = std::chrono::milliseconds(2000);

} // namespace

void CSqlDatabase::StartSearcher()
{
    m_searchConnected = false;
    m_searchSilent = false;
    m_searcher = platform::Thread("callerdb-search", [this](const std::stop_token& stop) { SearchThread(stop); });
}

void CSqlDatabase::StopSearcher()
{
    if (!m_searcher.IsRunning())
        return;
    m_searcher.Stop(); // a search in hand ends first
    m_searcher = platform::Thread();
    m_searchConnected = false;
    // Searches never begun are answered "failed": nobody waits for them in
    // vain. One withdrawn by its asker is dropped.
    std::deque<DbRequest> left;
    {
        platform::MutexLock lock(m_searchLock);
        left.swap(m_searches);
    }
    for (DbRequest& request : left)
        Refuse(std::move(request));
}

void CSqlDatabase::PostSearch(DbRequest request)
{
    {
        platform::MutexLock lock(m_searchLock);
        m_searches.push_back(std::move(request));
    }
    m_searchEvent.Set();
}

int CSqlDatabase::OnSearchMessage(void* owner, int kind, int code, const char* text)
{
    if (kind != 0 || owner == nullptr)
        return 0;
    auto* database = static_cast<CSqlDatabase*>(owner);
    // A refused search or a failed statement is said; a lost or refused
    // connection is the worker's to report (its own connection notices it
    // too), here it only means connecting again.
    if (code == sqlwrap::kCodeStatement) {
        database->ReportError(text == nullptr ? std::string() : std::string(text));
        database->m_searchFailure =
            text == nullptr || *text == '\0' ? std::string("The server gave no reason.") : std::string(text);
    } else {
        database->m_searchLost = true;
    }
    return 0;
}

void CSqlDatabase::SearchThread(const std::stop_token& stop)
{
    m_searchTid = ::gettid();
    const auto connect = [this] {
        Call().InitMsgHandler(SearchIndex(), this, &CSqlDatabase::OnSearchMessage);
        std::array<std::string, 5> texts;
        {
            platform::MutexLock lock(m_settingsLock);
            texts = m_texts;
        }
        m_searchLost = false;
        m_searchSilent = false;
        m_searchConnecting = true;
        m_searchConnected = Call().ConnectSqlServer(SearchIndex(), texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                                                    texts[3].c_str(), texts[4].c_str()) >= 0;
        m_searchConnecting = false;
        return m_searchConnected.load();
    };
    while (!stop.stop_requested()) {
        DbRequest request;
        {
            platform::MutexLock lock(m_searchLock);
            if (!m_searches.empty()) {
                request = std::move(m_searches.front());
                m_searches.pop_front();
            }
        }
        if (!request) {
            m_searchEvent.Wait(kSearchIdle, stop);
            continue;
        }
        if (!request->Take())
            continue; // its asker stopped waiting: withdrawn, never run
        {
            platform::MutexLock lock(m_searchLock);
            m_searchInHand = request;
        }
        // A search given up before left its connection to be made anew.
        m_searchSilent = false;
        // A connection lost since the last search, or during this one, is
        // made anew once; the search then runs again. One that a silent
        // server held is not tried again: its asker was answered.
        // A search the server failed (cancelled at its time limit, say) is
        // answered with the reason and not run again.
        bool handled = false;
        for (int attempt = 0; attempt < 2 && !handled && !m_searchSilent && !stop.stop_requested() && IsOpen() &&
                              request->m_failure.empty();
             ++attempt) {
            if (!m_searchConnected || m_searchLost) {
                m_searchSince = TickMs();
                const bool connected = connect();
                m_searchSince = 0;
                if (!connected)
                    break;
            }
            m_searchLost = false;
            m_searchSince = TickMs();
            handled = SearchTelBook(*request, SearchIndex()) && !m_searchLost && !m_searchSilent;
            m_searchSince = 0;
            if (!handled)
                request->m_results.clear();
        }
        {
            platform::MutexLock lock(m_searchLock);
            m_searchInHand.reset();
        }
        // A search the server did not answer is refused, as the worker
        // refuses a request cut short by a lost link; one the server failed
        // is answered as failed, with its reason.
        if (!handled && (m_searchLost || m_searchSilent || !m_searchConnected || !IsOpen()))
            request->m_refused = true;
        if (m_searchLost || m_searchSilent)
            m_searchConnected = false;
        if (handled)
            request->m_result = 1;
        if (request->Complete())
            DeliverAnswer(std::move(request));
    }
}

void CSqlDatabase::NoteSilentSearch()
{
    m_searchSilent = true;
    m_searchLost = true;
    ReportError(platform::Format("The caller database server has not answered a search for %.1f s: it was given up.",
                                 kSilentMs / 1000.0));
    GiveUpInHand(m_searchLock, m_searchInHand);
    Call().AbandonConnection(SearchIndex());
}
