/*
 * Splits the data of one GPIO port register into the bytes of its functions, and builds such
 * records from function objects. The readers go through one clamping slice, so short data give a
 * shorter or empty range and never a read past the end. The builders measure first, then clear the
 * room, then serialize, so a refused record leaves the room as it was. The last three predicates
 * sort input codes by fixed sets.
 */
#include "registers/gpio_port_record.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace gpio_port {

namespace {

// The bytes [begin, end) of the port data, cut to the bytes there are.
RegisterBytes Slice(RegisterBytes portData, std::size_t begin, std::size_t end)
{
    end = std::min(end, portData.size());
    if (begin >= end)
        return {};
    return portData.subspan(begin, end - begin);
}

void Clear(RegisterBuffer room)
{
    if (!room.empty())
        std::memset(room.data(), 0, room.size());
}

} // namespace

std::uint8_t PortByte(RegisterBytes portData)
{
    return portData.empty() ? 0 : portData[0];
}

bool IsOutputPort(RegisterBytes portData)
{
    return (PortByte(portData) & kOutputPortBit) != 0;
}

RegisterBytes OutputFunctionBytes(RegisterBytes portData)
{
    return Slice(portData, 1, portData.size());
}

RegisterBytes InputFunction1Bytes(RegisterBytes portData)
{
    // Z is the exclusive end of function 1: Z = 4 gives bytes 1 to 3. Z of 0 or 1 gives an empty
    // range, and a Z beyond the data is cut to their size.
    return Slice(portData, 1, PortByte(portData) & kOffsetMask);
}

RegisterBytes InputFunction2Bytes(RegisterBytes portData)
{
    const std::size_t z = PortByte(portData) & kOffsetMask;
    if (z == 0) // no offset: function 2 would start on the port byte itself
        return {};
    // The record ends with one zero byte after function 2; its code byte is read
    // even when that zero byte is missing.
    const std::size_t end = portData.size() > z + 1 ? portData.size() - 1 : z + 1;
    // With Z = 4 and 7 bytes the range is [4, 6), without the closing zero; with 5 bytes it is [4,
    // 5), the code byte alone; with 4 bytes it is empty.
    return Slice(portData, z, end);
}

RegisterBytes RelayFunctionBytes(RegisterBytes portData)
{
    return Slice(portData, 0, portData.size());
}

std::size_t BuildOutputPort(RegisterBuffer room, const gpio_function::Record& output)
{
    const std::size_t length = output.GetSerializedLength();
    const std::size_t total = 1 + length;
    if (total > room.size())
        return 0;
    Clear(room);
    room[0] = kOutputPortBit;
    std::uint16_t written = 0;
    output.Serialize(room.subspan(1, length), written);
    return total;
}

std::size_t BuildInputPort(RegisterBuffer room, const gpio_function::Record& function1,
                           const gpio_function::Record& function2)
{
    const std::size_t length1 = function1.GetSerializedLength();
    const std::size_t length2 = function2.GetSerializedLength();
    const std::size_t z = 1 + length1;
    static_assert(1 + gpio_function::kMaxSerializedBytes <= kOffsetMask, "the offset of function 2 fits 7 bits");
    // Function lengths 3 and 2 give z = 4 and total = 7: port byte, bytes 1 to 3, bytes 4 and 5,
    // and the zero at byte 6, which Clear leaves there.
    const std::size_t total = z + length2 + 1; // and the zero byte after function 2
    if (total > room.size())
        return 0;
    Clear(room);
    room[0] = static_cast<std::uint8_t>(z);
    std::uint16_t written = 0;
    function1.Serialize(room.subspan(1, length1), written);
    function2.Serialize(room.subspan(z, length2), written);
    return total;
}

std::size_t BuildRelay(RegisterBuffer room, const gpio_function::Record& output)
{
    const std::size_t length = output.GetSerializedLength();
    if (length > std::min(kRelayFunctionRoom, room.size()))
        return 0;
    Clear(room);
    std::uint16_t written = 0;
    output.Serialize(room.first(length), written);
    return length;
}

bool IsUnitStateInputCode(int code)
{
    // The whole code is compared, not its low byte: 270 = 1 * 256 + 14 matches, a bare 14 does
    // not.
    static constexpr std::array kCodes{10, 11, 12, 22, 36, 270, 782, 1038, 1294, 1550, 1806, 2062};
    return std::find(kCodes.begin(), kCodes.end(), code) != kCodes.end();
}

bool IsUnitPowerUpInputCode(int code)
{
    static constexpr std::array kCodes{1, 2, 3, 4, 5, 6, 33, 35, 39, 40};
    return std::find(kCodes.begin(), kCodes.end(), code) != kCodes.end();
}

bool IsBasePowerUpInputCode(int code)
{
    return code >= 3 && code <= 5;
}

} // namespace gpio_port
