#pragma once
// Worker threads: joined when they go away and asked to stop through their
// stop token, never killed. Thread adds a name that shows in debuggers and
// `top -H`, a Stop() that asks and then waits, and an optional stack size for
// threads that need little: a thread with the system's default stack (8 MB)
// takes more than twice as long to start, which a program that starts two
// threads for each of its 30 links pays on its window's thread.
#include <cstddef>
#include <functional>
#include <memory>
#include <pthread.h>
#include <stop_token>
#include <string>
#include <string_view>

namespace platform {

// Names the calling thread; the system keeps at most 15 bytes of it.
void SetCurrentThreadName(std::string_view name);

class Thread {
public:
    // The stack of the threads that read or write one link: their deepest
    // calls hand a telegram on or write one, with buffers of a few kilobytes.
    static constexpr std::size_t kSmallStackBytes = 256 * 1024;

    Thread() = default;
    // Starts body on a new thread named `name`, with the system's default stack
    // size or stackBytes. Throws std::system_error when no thread can be made.
    Thread(std::string name, std::function<void(std::stop_token)> body, std::size_t stackBytes = 0);
    Thread(Thread&& other) noexcept;
    Thread& operator=(Thread&& other) noexcept; // stops and joins the old thread first
    ~Thread();                                  // requests stop and joins

    bool IsRunning() const { return m_joinable; }
    void RequestStop() { m_stop.request_stop(); }
    // Requests stop and waits for the body to return. Not from the thread itself.
    void Stop();
    std::stop_token GetStopToken() const { return m_stop.get_token(); }

private:
    std::stop_source m_stop{std::nostopstate};
    pthread_t m_handle{};
    bool m_joinable = false;
};

} // namespace platform
