#pragma once
// A worker thread whose start is handed to a thread that starts threads, so
// that the maker does not wait for the system to make it: making a thread
// (its stack mapped and touched, its guard page set) costs more than the rest
// of opening a link, and a program that opens its 30 links at once paid it 30
// times on the window's thread before it could serve any of them.
//
// The body runs as on a platform::Thread (name, stack size, stop token) a
// moment later, in the order the threads were made. A thread asked to stop
// before it started never runs its body. Stop waits for a start under way,
// then asks and joins as Thread::Stop does; from the thread itself it does
// not wait for itself. When no thread can be made the body never runs.
//
// The starting thread is one for the process, made with the first deferred
// thread and ended when the last one has gone; where it cannot be made, the
// thread is started at once on the maker's thread.
#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

namespace platform {

class DeferredStartThread {
public:
    DeferredStartThread() = default;
    DeferredStartThread(std::string name, std::function<void(std::stop_token)> body, std::size_t stackBytes = 0);
    DeferredStartThread(DeferredStartThread&& other) noexcept = default;
    DeferredStartThread& operator=(DeferredStartThread&& other) noexcept; // stops and joins the old thread first
    ~DeferredStartThread();                                               // requests stop and joins

    // True from the making until Stop: the thread runs, or is about to.
    bool IsRunning() const { return m_start != nullptr; }
    void RequestStop();
    // Requests stop and waits for the body to return. From the thread itself
    // it only asks.
    void Stop();

private:
    class Starter;
    struct Start;

    std::shared_ptr<Start> m_start;
    std::shared_ptr<Starter> m_starter;
};

} // namespace platform
