#pragma once
// The telegram trace level: 0 at start, 3 with the hidden start switch. While it
// is above 0 the links write telegram dump files and hand acknowledge telegrams
// on to their owners. Set during start-up, read from any thread afterwards.
#include <atomic>

namespace detail {
inline std::atomic<int> g_telegramTraceLevel{0};
}

inline int GetTelegramTraceLevel()
{
    return detail::g_telegramTraceLevel.load(std::memory_order_relaxed);
}

inline void SetTelegramTraceLevel(int level)
{
    detail::g_telegramTraceLevel.store(level, std::memory_order_relaxed);
}
