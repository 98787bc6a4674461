#pragma once
// Messages the unit object posts to the windows that follow it, besides the
// received (40006) and changed (40007) commands of its unit window. Each
// carries two 32-bit values; a window command has one parameter, so both
// travel packed in it: the first in the low half, the second in the high half.
#include <cstdint>

// To the remote-control connection dialog: the link notice codes 176..179 and
// 183, 180 when a resynchronisation starts, 184 the unit's status code.
inline constexpr std::uint32_t kRemoteControlNoticeMessage = 0x9C3D;
// To the firmware download dialog: 1 the firmware file was written, 2 the write ended otherwise.
inline constexpr std::uint32_t kFirmwareDownloadMessage = 0x9C3E;
// To the transfer progress window: progress, and the end of the transfer.
inline constexpr std::uint32_t kTransferProgressMessage = 0x9C3F;
inline constexpr std::uint32_t kTransferEndMessage = 0x9CB6;

inline constexpr std::uint32_t kRemoteControlResynchronising = 180;
inline constexpr std::uint32_t kRemoteControlStatusCode = 184;

static_assert(sizeof(std::intptr_t) >= 8, "two 32-bit message values need a 64-bit command parameter");

struct WindowMessageValues {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

constexpr std::intptr_t PackWindowMessage(std::uint32_t first, std::uint32_t second)
{
    return static_cast<std::intptr_t>((static_cast<std::uint64_t>(second) << 32) | first);
}

constexpr WindowMessageValues UnpackWindowMessage(std::intptr_t parameter)
{
    const auto bits = static_cast<std::uint64_t>(parameter);
    return {static_cast<std::uint32_t>(bits & 0xFFFFFFFFu), static_cast<std::uint32_t>(bits >> 32)};
}
