#include "util/tick_math.h"

std::uint32_t TickDiff(std::uint32_t from, std::uint32_t to)
{
    return to >= from ? to - from : (0xFFFFFFFFu - from) + to;
}

std::int32_t TickDistance(std::uint32_t a, std::uint32_t b)
{
    // For a != b both ways add up to 0xFFFFFFFF, so the shorter one is at most
    // 0x7FFFFFFF and fits a signed 32-bit value either way round.
    const std::uint32_t forward = TickDiff(a, b);
    const std::uint32_t backward = TickDiff(b, a);
    if (forward < backward)
        return static_cast<std::int32_t>(forward);
    return -static_cast<std::int32_t>(backward);
}
