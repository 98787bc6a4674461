#pragma once
// CRC-16/X-25 (polynomial 0x1021 reflected as 0x8408, initial value 0xFFFF,
// final inversion): the one checksum of the telegram frame, the unit file
// transfer and the settings data file.
#include <cstddef>
#include <cstdint>

std::uint16_t Crc16X25(const void* bytes, std::size_t count);
