#pragma once
// Worker threads are std::jthread: joined when they go away and asked to stop
// through their stop token, never killed. Thread adds a name that shows in
// debuggers and `top -H`, and a Stop() that asks and then waits.
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

// Names the calling thread; the system keeps at most 15 bytes of it.
void SetCurrentThreadName(std::string_view name);

class Thread {
public:
    Thread() = default;
    // Starts body on a new thread named `name`.
    Thread(std::string name, std::function<void(std::stop_token)> body);
    Thread(Thread&&) noexcept = default;
    Thread& operator=(Thread&&) noexcept = default; // stops and joins the old thread first
    ~Thread() = default;                            // the jthread requests stop and joins

    bool IsRunning() const { return m_thread.joinable(); }
    void RequestStop() { m_thread.request_stop(); }
    // Requests stop and waits for the body to return. Not from the thread itself.
    void Stop();
    std::stop_token GetStopToken() const { return m_thread.get_stop_token(); }

private:
    std::jthread m_thread;
};

} // namespace platform
