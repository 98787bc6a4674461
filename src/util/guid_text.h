#pragma once
// GUIDs and their texts. The settings store keeps GUIDs as the braced registry
// form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; older files may hold 32 bare hex
// digits, one pair per byte in memory order.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Memory layout: Data1 and Data2, Data3 are stored little-endian, Data4 as is.
struct Guid {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::array<std::uint8_t, 8> Data4{};

    friend bool operator==(const Guid&, const Guid&) = default;
};

// The 16 bytes of the GUID in memory order, and back.
std::array<std::uint8_t, 16> GuidToBytes(const Guid& guid);
Guid GuidFromBytes(const std::array<std::uint8_t, 16>& bytes);

// Braced upper-case form of 38 characters; "" for no GUID.
std::string GuidToText(const Guid* guid);
inline std::string GuidToText(const Guid& guid)
{
    return GuidToText(&guid);
}

// Reads a GUID from a settings text (trimmed at both ends; the GUID is zeroed first).
// Text with "{": must be exactly the braced form (hex digits of either case).
// Otherwise exactly 32 characters: byte i of the memory order from characters 2i
// and 2i+1 as hex; a pair that does not start with a hex digit gives 0, a pair
// with only its first digit valid gives that digit. Anything else: false.
bool GuidFromText(std::string_view text, Guid& guid);
