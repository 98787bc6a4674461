/*
 * Packs and unpacks small fields inside register values: a mode and size sharing one 16-bit word,
 * and one bit or one nibble per alarm in a byte array. Setters rewrite only their own field, and
 * alarm numbers are checked before they become an index.
 */
#include "registers/common_config_classes.h"

#include <algorithm>

unsigned CIpDecoderBufferModeConfigClass::GetBufferSize() const
{
    return (GetValue() >> IpDecoderBufferModeBits::kSizeShift) & ((1u << IpDecoderBufferModeBits::kSizeWidth) - 1);
}

void CIpDecoderBufferModeConfigClass::SetBufferSize(unsigned size)
{
    // Clamped before packing, so 5 becomes 20 and 3000 becomes 2000, which still fits the 14-bit
    // field. GetBufferSize does not clamp what it reads.
    const unsigned held = std::clamp(size, IpDecoderBufferModeBits::kMinSize, IpDecoderBufferModeBits::kMaxSize);
    GetValue() =
        static_cast<std::uint16_t>(register_value::InsertBits(GetValue(), held, IpDecoderBufferModeBits::kSizeShift,
                                                              IpDecoderBufferModeBits::kSizeWidth));
}

unsigned CIpDecoderBufferModeConfigClass::GetMode() const
{
    return (GetValue() >> IpDecoderBufferModeBits::kModeShift) & ((1u << IpDecoderBufferModeBits::kModeWidth) - 1);
}

void CIpDecoderBufferModeConfigClass::SetMode(unsigned mode)
{
    GetValue() =
        static_cast<std::uint16_t>(register_value::InsertBits(GetValue(), mode, IpDecoderBufferModeBits::kModeShift,
                                                              IpDecoderBufferModeBits::kModeWidth));
}

bool CSnmpTrapEnableClass::IsTrapEnabled(unsigned alarm) const
{
    if (alarm >= kAlarmCount)
        return false;
    // The highest bit belongs to the lowest alarm: alarm 10 is byte 1, mask 0x20.
    return (GetValue()[alarm / 8] & (0x80u >> (alarm % 8))) != 0;
}

void CSnmpTrapEnableClass::EnableTrap(unsigned alarm, bool on)
{
    // Alarm 160 would index byte 20, one past the last.
    if (alarm >= kAlarmCount)
        return;
    const auto mask = static_cast<std::uint8_t>(0x80u >> (alarm % 8));
    std::uint8_t& byte = GetValue()[alarm / 8];
    byte = static_cast<std::uint8_t>(on ? byte | mask : byte & ~mask);
}

unsigned CSnmpCategoryConfig::GetAlarmCategory(unsigned alarm) const
{
    if (alarm >= kAlarmCount)
        return 0;
    const std::uint8_t byte = GetValue()[alarm / 2];
    return alarm % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

void CSnmpCategoryConfig::SetAlarmCategory(unsigned alarm, unsigned category)
{
    if (alarm >= kAlarmCount)
        return;
    std::uint8_t& byte = GetValue()[alarm / 2];
    const unsigned nibble = category & 0x0F;
    // Keeps the neighbour's nibble: category 9 for alarm 6 turns byte 3 from 0x35 into 0x95.
    byte = static_cast<std::uint8_t>(alarm % 2 == 0 ? (byte & 0x0F) | (nibble << 4) : (byte & 0xF0) | nibble);
}
