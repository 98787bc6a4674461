#pragma once
// The fill of an ISDN B-channel when no data is queued: seven constant blocks
// of 32 bytes of 0xFF, sent in turn with data handles 0x1000..0x1006. They stay
// valid for the whole process, so the driver may read them until confirmed.
#include <cstdint>

struct CapiIdleBlock {
    const std::uint8_t* data;
    int length;
    std::uint16_t handle;
};

// The next idle block; the turn is shared by every ISDN link of the process.
CapiIdleBlock NextCapiIdleBlock();
