/*
 * Moves the audio page's settings between packed registers and plain integers. Loading unpacks
 * four one-byte values from each 32-bit word, and storing clamps and packs them again. Only the
 * configuration copy passed in is touched, and defaults change just the plain values until they
 * are stored.
 */
#include "ui/config/audio_interface_page_values.h"

#include "registers/qx4_config_base.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kClockSourceCount = 3;
constexpr int kDefaultNominalLevel = 6;
constexpr int kDefaultGainIn = 30;
constexpr int kDefaultGainOut = 23;
constexpr int kDefaultHeadroom = 9;

// Byte k of the word, read as a signed byte.
int SignedByte(std::uint32_t word, std::size_t k)
{
    // The cast to int8_t brings the sign back: in 0x0000FD06, byte 0 is 6 and byte 1 (0xFD) is -3.
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(word >> (8 * k)));
}

std::uint32_t PackBytes(const std::array<int, 4>& values, int low, int high)
{
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        // Clamping comes before narrowing, since 300 would otherwise wrap to 44. The unsigned byte
        // keeps a negative value's sign bits out of its neighbours: {6, -3, 0, 9} packs to
        // 0x0900FD06.
        const auto byte = static_cast<std::uint8_t>(std::clamp(values[k], low, high));
        word |= static_cast<std::uint32_t>(byte) << (8 * k);
    }
    return word;
}

template <typename Entry>
std::uint32_t WordOf(const Entry& entry)
{
    return register_value::ToBits(entry.GetValue());
}

} // namespace

bool IsClockSourceEditable(const CQx4ConfigBase& copy)
{
    return !copy.lineInterface.IsIsdn();
}

AudioInterfacePageValues LoadAudioInterfacePage(const CQx4ConfigBase& copy)
{
    AudioInterfacePageValues values;
    const int clock = copy.aesClockSource.GetValue();
    // A stored 3 or more leaves the choice empty, which the store step takes as "do not write".
    if (clock < kClockSourceCount)
        values.clockSource = clock;
    const std::uint32_t levels = WordOf(copy.nominalLevel);
    const std::uint32_t gains = WordOf(copy.handsetGain);
    for (std::size_t k = 0; k < 4; ++k) {
        values.nominalLevels[k] = SignedByte(levels, k);
        // Gains are read unsigned and unclamped: a stored 200 loads as 200 and becomes 45 only
        // when stored.
        values.handsetGains[k] = static_cast<std::uint8_t>(gains >> (8 * k));
    }
    values.headroom = copy.headroom.GetValue();
    return values;
}

void StoreAudioInterfacePage(const AudioInterfacePageValues& values, CQx4ConfigBase& copy)
{
    if (values.clockSource)
        copy.aesClockSource.GetValue() = static_cast<std::uint8_t>(std::clamp(*values.clockSource, 0, 2));
    copy.nominalLevel.GetValue() =
        register_value::FromBits<std::uint32_t>(PackBytes(values.nominalLevels, kNominalLevelMin, kNominalLevelMax));
    copy.handsetGain.GetValue() =
        register_value::FromBits<std::uint32_t>(PackBytes(values.handsetGains, kHandsetGainMin, kHandsetGainMax));
    copy.headroom.GetValue() = static_cast<std::uint8_t>(std::clamp(values.headroom, kHeadroomMin, kHeadroomMax));
}

void SetAudioInterfaceDefaults(AudioInterfacePageValues& values)
{
    values.nominalLevels.fill(kDefaultNominalLevel);
    values.handsetGains = {kDefaultGainIn, kDefaultGainOut, kDefaultGainIn, kDefaultGainOut};
    values.headroom = kDefaultHeadroom;
}
