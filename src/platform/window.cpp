#include "platform/window.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {
namespace detail {
namespace {

// How often a pumping thread looks at its predicate and deadline.
constexpr auto kPumpRecheck = std::chrono::milliseconds(10);

QEvent::Type CommandEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// What a sending thread waits on. A command that is still queued when the sender
// gives up is withdrawn, so its parameter (often the sender's own data) is never
// used after the sender has moved on; one that already runs is waited for.
class SendReply {
public:
    // Window thread: false when the sender has withdrawn the command.
    bool Begin()
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Queued)
            return false;
        m_state = State::Running;
        return true;
    }

    void Finish(bool ran)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_state != State::Queued && m_state != State::Running)
                return;
            m_state = ran ? State::Ran : State::Dropped;
        }
        m_changed.notify_all();
    }

    // Sending thread: true when the handler ran.
    bool Await(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, timeout, [this] { return IsFinal(); });
        if (m_state == State::Queued)
            m_state = State::Dropped;
        // A handler that has started is using the sender's data: let it finish.
        m_changed.wait(lock, [this] { return IsFinal(); });
        return m_state == State::Ran;
    }

private:
    enum class State { Queued, Running, Ran, Dropped };
    bool IsFinal() const { return m_state == State::Ran || m_state == State::Dropped; }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::Queued;
};

class CommandEvent : public QEvent {
public:
    CommandEvent(std::uint32_t id, std::intptr_t param, std::shared_ptr<SendReply> reply = {})
        : QEvent(CommandEventType()), m_id(id), m_param(param), m_reply(std::move(reply))
    {
    }
    // Also reached when the event is dropped unsent (window gone): the sender stops waiting.
    ~CommandEvent() override
    {
        if (m_reply)
            m_reply->Finish(false);
    }

    std::uint32_t Id() const { return m_id; }
    std::intptr_t Param() const { return m_param; }
    SendReply* Reply() const { return m_reply.get(); }

private:
    std::uint32_t m_id;
    std::intptr_t m_param;
    std::shared_ptr<SendReply> m_reply;
};

class WindowReceiver;

} // namespace

struct WindowCore {
    // Guards receiver and window: posting threads read them, the window's thread clears them.
    std::mutex mutex;
    WindowReceiver* receiver = nullptr;
    Window* window = nullptr;
    const std::thread::id thread = std::this_thread::get_id();
    // Our timer id -> the event loop's; touched on the window's thread only.
    std::map<std::uint32_t, int> timers;
    // Commands posted and not yet taken by the window's thread.
    std::atomic<int> queuedCommands{0};

    bool OnWindowThread() const { return std::this_thread::get_id() == thread; }

    // Takes the event; false (event deleted) when the window is gone.
    bool Post(QEvent* event);

    // Window thread only. False when the window is gone.
    bool DeliverCommand(std::uint32_t id, std::intptr_t param)
    {
        Window* target = CurrentWindow();
        if (!target)
            return false;
        target->OnCommand(id, param);
        return true;
    }

    void DeliverTimer(int loopTimerId)
    {
        const auto found =
            std::find_if(timers.begin(), timers.end(), [&](const auto& entry) { return entry.second == loopTimerId; });
        Window* target = CurrentWindow();
        if (found != timers.end() && target)
            target->OnTimer(found->first);
    }

    Window* CurrentWindow()
    {
        std::lock_guard lock(mutex);
        return window;
    }
};

namespace {

// The event loop's view of a window: lives on the window's thread and is deleted
// with the window, which makes Qt drop its queued events and stop its timers.
class WindowReceiver : public QObject {
public:
    explicit WindowReceiver(std::shared_ptr<WindowCore> core) : m_core(std::move(core)) {}

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != CommandEventType())
            return QObject::event(event);
        // The handler may destroy the window and with it this object: work from locals.
        const auto core = m_core;
        core->queuedCommands.fetch_sub(1);
        auto* command = static_cast<CommandEvent*>(event);
        SendReply* reply = command->Reply();
        if (reply && !reply->Begin())
            return true;
        const bool ran = core->DeliverCommand(command->Id(), command->Param());
        if (reply)
            reply->Finish(ran);
        return true;
    }

    void timerEvent(QTimerEvent* event) override
    {
        const auto core = m_core;
        core->DeliverTimer(event->timerId());
    }

private:
    std::shared_ptr<WindowCore> m_core;
};

// Timers need an event dispatcher; threads not started by Qt get theirs on demand.
void EnsureEventDispatcher()
{
    if (QCoreApplication::instance() && !QAbstractEventDispatcher::instance())
        QEventLoop ensureDispatcher;
}

} // namespace

bool WindowCore::Post(QEvent* event)
{
    {
        std::lock_guard lock(mutex);
        if (receiver) {
            queuedCommands.fetch_add(1);
            QCoreApplication::postEvent(receiver, event);
            return true;
        }
    }
    delete event;
    return false;
}

} // namespace detail

// --- WindowHandle ---------------------------------------------------------------

bool WindowHandle::IsValid() const
{
    if (!m_core)
        return false;
    std::lock_guard lock(m_core->mutex);
    return m_core->receiver != nullptr;
}

int WindowHandle::QueuedCommandCount() const
{
    return IsValid() ? m_core->queuedCommands.load() : 0;
}

bool WindowHandle::PostCommand(std::uint32_t id, std::intptr_t param) const
{
    return m_core && m_core->Post(new detail::CommandEvent(id, param));
}

bool WindowHandle::SendCommand(std::uint32_t id, std::intptr_t param, std::chrono::milliseconds timeout) const
{
    if (!m_core)
        return false;
    if (m_core->OnWindowThread())
        return m_core->DeliverCommand(id, param);
    auto reply = std::make_shared<detail::SendReply>();
    if (!m_core->Post(new detail::CommandEvent(id, param, reply)))
        return false;
    return reply->Await(timeout);
}

// --- Window ---------------------------------------------------------------------

Window::Window() : m_core(std::make_shared<detail::WindowCore>())
{
    detail::EnsureEventDispatcher();
    m_core->window = this;
    m_core->receiver = new detail::WindowReceiver(m_core);
}

Window::~Window()
{
    detail::WindowReceiver* receiver = nullptr;
    {
        std::lock_guard lock(m_core->mutex);
        receiver = std::exchange(m_core->receiver, nullptr);
        m_core->window = nullptr;
    }
    if (m_core->OnWindowThread()) {
        m_core->timers.clear();
        delete receiver;
    } else {
        // Destroyed on a foreign thread against the rules: let its own thread delete it.
        receiver->deleteLater();
    }
}

WindowHandle Window::Handle() const
{
    return WindowHandle(m_core);
}

bool Window::SetTimer(std::uint32_t id, std::uint32_t milliseconds)
{
    if (id == 0 || milliseconds == 0 || !m_core->OnWindowThread())
        return false;
    KillTimer(id);
    const int period = static_cast<int>(std::min<std::uint32_t>(milliseconds, INT_MAX));
    const int loopTimerId = m_core->receiver->startTimer(period, Qt::PreciseTimer);
    if (loopTimerId == 0)
        return false;
    m_core->timers[id] = loopTimerId;
    return true;
}

bool Window::KillTimer(std::uint32_t id)
{
    if (!m_core->OnWindowThread())
        return false;
    const auto found = m_core->timers.find(id);
    if (found == m_core->timers.end())
        return false;
    m_core->receiver->killTimer(found->second);
    m_core->timers.erase(found);
    return true;
}

bool Window::HasTimer(std::uint32_t id) const
{
    return m_core->OnWindowThread() && m_core->timers.count(id) != 0;
}

void Window::OnCommand(std::uint32_t, std::intptr_t) {}
void Window::OnTimer(std::uint32_t) {}

// --- Pumping --------------------------------------------------------------------

bool PumpUntil(std::chrono::steady_clock::time_point deadline, const std::function<bool()>& predicate)
{
    using Clock = std::chrono::steady_clock;
    auto nextWake = [&] {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        return std::clamp(left, std::chrono::milliseconds(1), detail::kPumpRecheck);
    };
    const bool haveLoop = QCoreApplication::instance() != nullptr;
    bool served = false;
    while (!predicate()) {
        if (Clock::now() >= deadline) {
            if (served || !haveLoop)
                return false;
            // Work already queued gets its turn even when the time is up at once.
            QCoreApplication::processEvents();
            served = true;
            continue;
        }
        served = true;
        if (!haveLoop) {
            // No event loop to run: just watch the predicate.
            std::this_thread::sleep_for(nextWake());
            continue;
        }
        // One nested loop until the predicate holds or the deadline passes; the
        // outer while covers a loop that was ended from outside (application exit).
        QEventLoop loop;
        QTimer recheck;
        recheck.setTimerType(Qt::PreciseTimer);
        recheck.setSingleShot(true);
        QObject::connect(&recheck, &QTimer::timeout, &loop, [&] {
            // A wait inside a command handler: commands queued before that handler
            // started are not delivered by the nested loop on its own.
            QCoreApplication::sendPostedEvents();
            if (predicate() || Clock::now() >= deadline)
                loop.quit();
            else
                recheck.start(nextWake());
        });
        QCoreApplication::sendPostedEvents();
        if (predicate())
            return true;
        recheck.start(nextWake());
        if (loop.exec() != 0 || recheck.isActive()) {
            // Ended by someone else's exit(): keep serving events without nesting.
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(nextWake());
        }
    }
    return true;
}

bool PumpFor(std::chrono::milliseconds limit, const std::function<bool()>& predicate)
{
    return PumpUntil(std::chrono::steady_clock::now() + limit, predicate);
}

} // namespace platform
