#pragma once
// Arithmetic on the system's 32-bit millisecond tick (platform::GetTickCount),
// which wraps about every 49.7 days. Pure functions, safe on any thread.
#include <cstdint>

// Milliseconds from `from` to `to`: to - from when to is not below from, else
// (0xFFFFFFFF - from) + to. Across the wrap this is one less than the plain
// modular difference; the caches and time-outs were tuned with that value.
std::uint32_t TickDiff(std::uint32_t from, std::uint32_t to);

// The shorter way between two ticks, signed: TickDiff(a, b) when that is smaller
// than TickDiff(b, a), else -TickDiff(b, a). Always within the int32 range.
std::int32_t TickDistance(std::uint32_t a, std::uint32_t b);
