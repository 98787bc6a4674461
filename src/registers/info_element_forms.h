#pragma once
// The element forms of the information sections: how many bytes one element takes,
// read from the element itself. Every rule is bounded by the bytes it is given: an
// element whose length field or text runs past them reports more than their count, so
// the caller sees the overrun without anything past the end being read.
#include "registers/x_byte_form.h"

#include <cstdint>
#include <cstring>

// A fixed number of bytes (section 0: 4).
template <std::uint32_t Size>
struct policyFixedSizeEntry {
    static std::uint32_t GetElementSize(RegisterBytes /*element*/) { return Size; }
};

// A text and its zero byte (section 1). Without a zero within the bytes: their count + 1.
struct policyZeroTerminatedStringEntry {
    static std::uint32_t GetElementSize(RegisterBytes element)
    {
        const void* zero = element.empty() ? nullptr : std::memchr(element.data(), 0, element.size());
        if (zero == nullptr)
            return static_cast<std::uint32_t>(element.size()) + 1;
        return static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - element.data()) + 1;
    }
};

// A length field, then that many bytes: one length byte when the largest length fits
// a byte (section 2, 255), else 16 bits little-endian (section 6, 256 and above).
template <std::uint32_t MaxLength>
struct policy1stDataIsLengthInfoEntry {
    static constexpr std::uint32_t kLengthBytes = MaxLength <= 0xFF ? 1 : 2;

    static std::uint32_t GetElementSize(RegisterBytes element)
    {
        if (element.size() < kLengthBytes)
            return kLengthBytes;
        const std::uint32_t length = kLengthBytes == 1 ? element[0] : xbyte::ReadLe16(element.data());
        return length + kLengthBytes;
    }
};
