#pragma once
// The WAV files the hold signal is imported from and exported to: 16-bit mono
// PCM at 8000 samples per second. Reading checks every length before it reads
// the bytes, walks the chunks after "fmt " by their even-padded sizes and never
// past the end of the bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

struct HoldSignalWav {
    // The text for the user when the bytes are no hold-signal WAV; empty when they are.
    std::string_view fault;
    std::size_t dataOffset = 0;    // of the first sample
    std::uint32_t dataSize = 0;    // as the "data" chunk declares it
    std::uint32_t sampleCount = 0; // dataSize / 2
    bool dataPresent = false;      // the declared data lies within the bytes
};

// Reads the header of a hold-signal WAV file held in memory.
HoldSignalWav ReadHoldSignalWav(std::span<const std::uint8_t> bytes);

// The 44-byte header and the samples, little-endian, of a mono 16-bit 8 kHz WAV file.
std::vector<std::uint8_t> BuildHoldSignalWav(std::span<const std::int16_t> samples);

inline constexpr std::uint32_t kHoldSignalSampleRate = 8000;
inline constexpr std::size_t kHoldSignalWavHeaderSize = 44;
