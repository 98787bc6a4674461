#pragma once
// Sets the telegram trace level for a scope and puts the previous one back, also
// when an assertion leaves the test early.
#include "app/trace_level.h"

class ScopedTraceLevel {
public:
    explicit ScopedTraceLevel(int level) : m_previous(GetTelegramTraceLevel()) { SetTelegramTraceLevel(level); }
    ~ScopedTraceLevel() { SetTelegramTraceLevel(m_previous); }
    ScopedTraceLevel(const ScopedTraceLevel&) = delete;
    ScopedTraceLevel& operator=(const ScopedTraceLevel&) = delete;

private:
    int m_previous;
};
