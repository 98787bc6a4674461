#include "platform/thread.h"

#include <cerrno>
#include <system_error>
#include <utility>

namespace platform {
namespace {
constexpr std::size_t kMaxThreadNameBytes = 15; // plus the terminating zero

// What the new thread runs; it owns this from its start.
struct Start {
    std::string name;
    std::function<void(std::stop_token)> body;
    std::stop_token stop;
};

void* RunStart(void* argument)
{
    const std::unique_ptr<Start> start(static_cast<Start*>(argument));
    SetCurrentThreadName(start->name);
    start->body(start->stop);
    return nullptr;
}

// Cleans up the attributes however the start goes.
struct Attributes {
    Attributes() { pthread_attr_init(&value); }
    ~Attributes() { pthread_attr_destroy(&value); }
    pthread_attr_t value;
};
} // namespace

void SetCurrentThreadName(std::string_view name)
{
    std::string cut(name.substr(0, kMaxThreadNameBytes));
    // Do not leave half a UTF-8 character at the cut.
    while (!cut.empty() && cut.size() < name.size() && (static_cast<unsigned char>(name[cut.size()]) & 0xC0) == 0x80)
        cut.pop_back();
    pthread_setname_np(pthread_self(), cut.c_str());
}

Thread::Thread(std::string name, std::function<void(std::stop_token)> body, std::size_t stackBytes) : m_stop()
{
    Attributes attributes;
    if (stackBytes > 0) {
        const int error = pthread_attr_setstacksize(&attributes.value, stackBytes);
        if (error != 0)
            throw std::system_error(error, std::generic_category(), "thread stack size");
    }
    auto start = std::make_unique<Start>(Start{std::move(name), std::move(body), m_stop.get_token()});
    const int error = pthread_create(&m_handle, &attributes.value, RunStart, start.get());
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "thread start");
    static_cast<void>(start.release()); // the thread owns it now
    m_joinable = true;
}

Thread::Thread(Thread&& other) noexcept
    : m_stop(std::exchange(other.m_stop, std::stop_source(std::nostopstate))),
      m_handle(other.m_handle),
      m_joinable(std::exchange(other.m_joinable, false))
{
}

Thread& Thread::operator=(Thread&& other) noexcept
{
    if (this != &other) {
        Stop();
        m_stop = std::exchange(other.m_stop, std::stop_source(std::nostopstate));
        m_handle = other.m_handle;
        m_joinable = std::exchange(other.m_joinable, false);
    }
    return *this;
}

Thread::~Thread()
{
    Stop();
}

void Thread::Stop()
{
    if (!m_joinable)
        return;
    m_stop.request_stop();
    m_joinable = false;
    if (pthread_equal(m_handle, pthread_self())) {
        // Asked from the thread itself: it ends on its own when its body returns.
        pthread_detach(m_handle);
        return;
    }
    pthread_join(m_handle, nullptr);
}

} // namespace platform
