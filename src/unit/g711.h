#pragma once
// G.711 companding of 16-bit linear samples: A-law (the unit's hold signal is
// A-law at 8 kHz) and mu-law. The segment search runs on the full 16-bit value,
// so the A-law of a value keeps its top 12 bits and the mu-law its top 13.
#include <cstddef>
#include <cstdint>

std::uint8_t LinearToAlaw(int value);
int AlawToLinear(std::uint8_t alaw);
std::uint8_t LinearToUlaw(int value);
int UlawToLinear(std::uint8_t ulaw);

// The G.711 transcoding between the two laws (a code to the code of the other
// law, sign kept), without a detour through linear values.
std::uint8_t AlawToUlaw(std::uint8_t alaw);
std::uint8_t UlawToAlaw(std::uint8_t ulaw);

// n A-law bytes to n 16-bit values, and back.
void AlawDecodeBlock(const std::uint8_t* alaw, std::int16_t* linear, std::size_t n);
void AlawEncodeBlock(const std::int16_t* linear, std::uint8_t* alaw, std::size_t n);
