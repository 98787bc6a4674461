#pragma once
// The colours the test language library supplies, shared with the tests.
#include <cstdint>
#include <utility>

inline constexpr std::pair<int, std::uint32_t> kSuppliedColours[] = {
    {3, 0x00123456},
    {12, 0x00ABCDEF},
};
