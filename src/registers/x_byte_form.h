#pragma once
// The X-byte element: the self-describing form in which a register travels inside a
// configuration image. Byte 0 and bits 0..5 of byte 1 hold the register number
// (0..16383), bits 6..7 of byte 1 the form:
//   00  one value byte at byte 2                          element length 3
//   01  byte 2 = n, then n value bytes                     n + 3
//   10  bytes 2..3 = 16-bit length L, then L value bytes   L + 4
//   11  invalid: the element has length 0 and cannot be skipped
// Every reader here is bounded by the bytes it is given: an element that claims more
// bytes than there are is reported with its claimed length (larger than the bytes at
// hand), so the caller sees the overrun and nothing past the end is read.
#include <cstddef>
#include <cstdint>
#include <span>

using RegisterBytes = std::span<const std::uint8_t>;
using RegisterBuffer = std::span<std::uint8_t>;

namespace xbyte {

inline constexpr unsigned kFormByte = 0;    // 00
inline constexpr unsigned kFormCounted = 1; // 01
inline constexpr unsigned kFormLong = 2;    // 10
inline constexpr unsigned kFormInvalid = 3; // 11

// Texts and variable-length fields switch from the counted to the long form above
// this many value bytes.
inline constexpr std::uint32_t kCountedLimit = 123;
// The most value bytes the long form can say.
inline constexpr std::uint32_t kLongLimit = 0xFFFF;

struct Element {
    unsigned form = kFormByte;
    std::uint32_t dataOffset = 0; // first value byte
    std::uint32_t dataCount = 0;  // value bytes as the header says
    std::uint32_t length = 0;     // whole element; 0 for the invalid form
    // The header could be read and the whole element lies within the bytes given.
    bool complete = false;
};

// Reads the element header. When the header itself is cut off, length is the least
// the element can take (3 or 4), which is more than the bytes at hand.
Element ReadElement(RegisterBytes bytes);

// Writes the form bits into byte 1 (keeping the register number bits 0..5) and the
// count or length field; the caller has checked the room.
void WriteHeader(RegisterBuffer element, unsigned form, std::uint32_t dataCount);

inline std::uint16_t ReadLe16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t ReadLe32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void WriteLe16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void WriteLe32(std::uint8_t* p, std::uint32_t v)
{
    WriteLe16(p, v);
    WriteLe16(p + 2, v >> 16);
}

} // namespace xbyte

// Length of the X-byte element at the start of the bytes (0 for the invalid form).
// A result larger than the bytes given means the element runs past them.
std::uint32_t XByteLength(RegisterBytes element);

// Length of one register value for skipping it: with the X-byte flag the element
// length; otherwise kind 0 (a number) takes 4 bytes, kind 1 (a zero-terminated text)
// its length + 1, any other kind 0. A text without its zero within the bytes gives
// the byte count + 1.
std::uint32_t GetRawElementLength(unsigned kind, RegisterBytes bytes, bool xByte);
