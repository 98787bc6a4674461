#pragma once
// Builds frames byte by byte for the framer tests, independent of the telegram classes.
#include <cstdint>
#include <vector>

#include "util/crc16.h"

// FE, d0..d(L-1) with the given type and parameters, CRC low byte first. A
// non-negative lengthOverride replaces L in the header (the bytes stay as given).
inline std::vector<std::uint8_t> MakeFrame(std::uint8_t type, const std::vector<std::uint8_t>& parameters,
                                           int lengthOverride = -1, std::uint8_t sequence = 0)
{
    std::vector<std::uint8_t> data = {0, 0, 3, 0, 0, 0, sequence, type};
    // Room for all of it first: GCC 12 (-O2) takes growth from a short list for an overflow.
    data.reserve(8 + parameters.size());
    data.insert(data.end(), parameters.begin(), parameters.end());
    const int length = lengthOverride >= 0 ? lengthOverride : static_cast<int>(data.size());
    data[4] = static_cast<std::uint8_t>(length & 0xFF);
    data[5] = static_cast<std::uint8_t>(length >> 8);
    const std::uint16_t crc = Crc16X25(data.data(), data.size());
    std::vector<std::uint8_t> frame = {0xFE};
    frame.reserve(1 + data.size() + 2);
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

inline std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}
