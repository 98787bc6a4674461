/*
 * Hands out a 32-bit millisecond count from the installed source or, when that is empty, from the
 * steady clock.
 */
#include "platform/tick.h"

#include <chrono>
#include <utility>

namespace platform {
namespace {

std::uint32_t SteadyTick()
{
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    // Keeps the low 32 bits: 4294967301 ms gives 5.
    return static_cast<std::uint32_t>(ms.count());
}

std::function<std::uint32_t()>& Source()
{
    static std::function<std::uint32_t()> source;
    return source;
}

} // namespace

std::uint32_t GetTickCount()
{
    const auto& source = Source();
    return source ? source() : SteadyTick();
}

ScopedTickSource::ScopedTickSource(std::function<std::uint32_t()> source)
    : m_previous(std::exchange(Source(), std::move(source)))
{
}

ScopedTickSource::~ScopedTickSource()
{
    // Nested replacements must end in reverse order, since each restores what it found.
    Source() = std::move(m_previous);
}

} // namespace platform
