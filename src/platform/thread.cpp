#include "platform/thread.h"

#include <pthread.h>

#include <utility>

namespace platform {
namespace {
constexpr std::size_t kMaxThreadNameBytes = 15; // plus the terminating zero
}

void SetCurrentThreadName(std::string_view name)
{
    std::string cut(name.substr(0, kMaxThreadNameBytes));
    // Do not leave half a UTF-8 character at the cut.
    while (!cut.empty() && cut.size() < name.size() && (static_cast<unsigned char>(name[cut.size()]) & 0xC0) == 0x80)
        cut.pop_back();
    pthread_setname_np(pthread_self(), cut.c_str());
}

Thread::Thread(std::string name, std::function<void(std::stop_token)> body)
    : m_thread([name = std::move(name), body = std::move(body)](std::stop_token stop) {
          SetCurrentThreadName(name);
          body(std::move(stop));
      })
{
}

void Thread::Stop()
{
    if (!m_thread.joinable())
        return;
    m_thread.request_stop();
    m_thread.join();
}

} // namespace platform
