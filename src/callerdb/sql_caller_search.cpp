// The server back end's phone-book searches: a thread and a library connection
// of their own, so that the worker's look-ups, history and writes never wait
// for a search. The worker hands each search on in its order; the search
// thread connects when it has one to run (and again after its connection was
// lost) and answers it as the worker would.
#include "callerdb/sql_caller_database.h"

#include <chrono>

namespace {

// The search thread looks at its stop token at least this often while idle.
constexpr auto kSearchIdle = std::chrono::milliseconds(2000);

} // namespace

void CSqlDatabase::StartSearcher()
{
    m_searchConnected = false;
    m_searcher = platform::Thread("callerdb-search", [this](const std::stop_token& stop) { SearchThread(stop); });
}

void CSqlDatabase::StopSearcher()
{
    if (!m_searcher.IsRunning())
        return;
    m_searcher.Stop(); // a search in hand ends first
    m_searcher = platform::Thread();
    m_searchConnected = false;
    // Searches never begun are answered empty: nobody waits for them in vain.
    std::deque<DbRequest> left;
    {
        platform::MutexLock lock(m_searchLock);
        left.swap(m_searches);
    }
    for (DbRequest& request : left)
        DeliverAnswer(std::move(request));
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
    if (code == sqlwrap::kCodeStatement)
        database->ReportError(text == nullptr ? std::string() : std::string(text));
    else
        database->m_searchLost = true;
    return 0;
}

void CSqlDatabase::SearchThread(const std::stop_token& stop)
{
    const auto connect = [this] {
        Call().InitMsgHandler(SearchIndex(), this, &CSqlDatabase::OnSearchMessage);
        std::array<std::string, 5> texts;
        {
            platform::MutexLock lock(m_settingsLock);
            texts = m_texts;
        }
        m_searchLost = false;
        m_searchConnected = Call().ConnectSqlServer(SearchIndex(), texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                                                    texts[3].c_str(), texts[4].c_str()) >= 0;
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
        // A connection lost since the last search, or during this one, is
        // made anew once; the search then runs again.
        bool handled = false;
        for (int attempt = 0; attempt < 2 && !handled && !stop.stop_requested() && IsOpen(); ++attempt) {
            if (!m_searchConnected || m_searchLost) {
                if (!connect())
                    break;
            }
            m_searchLost = false;
            handled = SearchTelBook(*request, SearchIndex()) && !m_searchLost;
            if (!handled)
                request->m_results.clear();
        }
        if (m_searchLost)
            m_searchConnected = false;
        if (handled)
            request->m_result = 1;
        DeliverAnswer(std::move(request));
    }
}
