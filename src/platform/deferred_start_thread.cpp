#include "platform/deferred_start_thread.h"

#include "platform/shared_while_held.h"
#include "platform/thread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <utility>

namespace platform {

// One thread to start, shared by its handle and, while it waits, the starter.
struct DeferredStartThread::Start {
    enum class Step { kQueued, kStarting, kStarted, kDropped };

    std::mutex lock;
    std::condition_variable settled; // the step left kStarting
    Step step = Step::kQueued;
    bool stopRequested = false; // asked while it was being started
    std::string name;
    std::function<void(std::stop_token)> body;
    std::size_t stackBytes = 0;
    Thread thread; // once started
};

class DeferredStartThread::Starter {
public:
    // The starter of the process, made when none exists; null when its thread
    // cannot be made.
    static std::shared_ptr<Starter> Acquire()
    {
        return SharedWhileHeld<Starter>([]() -> std::shared_ptr<Starter> {
            try {
                return std::shared_ptr<Starter>(new Starter());
            } catch (const std::exception&) {
                return nullptr;
            }
        });
    }

    ~Starter() { m_thread.Stop(); }

    void Queue(std::shared_ptr<Start> start)
    {
        {
            const std::lock_guard guard(m_lock);
            m_queue.push_back(std::move(start));
        }
        m_wake.notify_one();
    }

private:
    // Its deepest call makes a thread.
    Starter()
        : m_thread(
              "thread start", [this](const std::stop_token& stop) { Run(stop); }, Thread::kSmallStackBytes)
    {
    }

    void Run(const std::stop_token& stop)
    {
        for (;;) {
            std::shared_ptr<Start> start;
            {
                std::unique_lock guard(m_lock);
                if (!m_wake.wait(guard, stop, [this] { return !m_queue.empty(); }))
                    return;
                start = std::move(m_queue.front());
                m_queue.pop_front();
            }
            Launch(*start);
        }
    }

    static void Launch(Start& start)
    {
        std::string name;
        std::function<void(std::stop_token)> body;
        {
            const std::lock_guard guard(start.lock);
            if (start.step != Start::Step::kQueued)
                return; // stopped before its turn
            start.step = Start::Step::kStarting;
            name = std::move(start.name);
            body = std::move(start.body);
        }
        Thread thread;
        try {
            thread = Thread(std::move(name), std::move(body), start.stackBytes);
        } catch (const std::exception&) {
            // No thread: the body never runs, as for a thread stopped before its start.
        }
        {
            const std::lock_guard guard(start.lock);
            if (thread.IsRunning()) {
                if (start.stopRequested)
                    thread.RequestStop();
                start.thread = std::move(thread);
                start.step = Start::Step::kStarted;
            } else {
                start.step = Start::Step::kDropped;
            }
        }
        start.settled.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable_any m_wake;
    std::deque<std::shared_ptr<Start>> m_queue; // guarded by m_lock
    Thread m_thread;                            // last: it runs on the members above
};

DeferredStartThread::DeferredStartThread(std::string name, std::function<void(std::stop_token)> body,
                                         std::size_t stackBytes)
    : m_start(std::make_shared<Start>()), m_starter(Starter::Acquire())
{
    if (!m_starter) {
        m_start->thread = Thread(std::move(name), std::move(body), stackBytes);
        m_start->step = Start::Step::kStarted;
        return;
    }
    m_start->name = std::move(name);
    m_start->body = std::move(body);
    m_start->stackBytes = stackBytes;
    m_starter->Queue(m_start);
}

DeferredStartThread& DeferredStartThread::operator=(DeferredStartThread&& other) noexcept
{
    if (this != &other) {
        Stop();
        m_start = std::move(other.m_start);
        m_starter = std::move(other.m_starter);
    }
    return *this;
}

DeferredStartThread::~DeferredStartThread()
{
    Stop();
}

void DeferredStartThread::RequestStop()
{
    if (!m_start)
        return;
    const std::lock_guard guard(m_start->lock);
    switch (m_start->step) {
    case Start::Step::kQueued:
        m_start->step = Start::Step::kDropped;
        m_start->body = nullptr; // its captures go here, not on the starter's thread
        break;
    case Start::Step::kStarting:
        m_start->stopRequested = true;
        break;
    case Start::Step::kStarted:
        m_start->thread.RequestStop();
        break;
    case Start::Step::kDropped:
        break;
    }
}

void DeferredStartThread::Stop()
{
    if (!m_start)
        return;
    RequestStop();
    Thread thread;
    {
        std::unique_lock guard(m_start->lock);
        m_start->settled.wait(guard, [this] { return m_start->step != Start::Step::kStarting; });
        thread = std::move(m_start->thread);
    }
    m_start.reset();
    m_starter.reset();
    thread.Stop(); // joins, or from the thread itself lets it end on its own
}

} // namespace platform
