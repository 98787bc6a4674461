#pragma once
// Codecs of numbers, bit words and enumerations (values of 8, 16 or 32 bits).
//   policy_X_ByteEntry: the smallest X-byte form in images; 4 raw bytes in the fixed form.
//   policy32BitEntry:   always 4 raw bytes (the information form has no X-byte form).
// Every codec is stateless: each operation takes the value and the bytes. Decoders
// report in consumed how many bytes the value takes, even when those bytes are not
// all there (the caller turns that into its overrun code); they read nothing past
// the bytes given. Enumerations used as register values need a fixed underlying type.
#include "registers/x_byte_form.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace register_value {

template <typename T>
concept Scalar = (std::is_enum_v<T> || (std::integral<T> && !std::same_as<T, bool>)) && sizeof(T) <= 4;

template <typename T>
struct IntegerOfImpl {
    using type = T;
};
template <typename T>
requires std::is_enum_v<T>
struct IntegerOfImpl<T> {
    using type = std::underlying_type_t<T>;
};
template <typename T>
using UnsignedOf = std::make_unsigned_t<typename IntegerOfImpl<T>::type>;

// The value's bits, zero-extended to 32 bits.
template <Scalar T>
std::uint32_t ToBits(T value)
{
    return static_cast<std::uint32_t>(static_cast<UnsignedOf<T>>(value));
}

// The low bits of a 32-bit number as a value of T.
template <Scalar T>
T FromBits(std::uint32_t bits)
{
    return static_cast<T>(static_cast<UnsignedOf<T>>(bits));
}

// Bits position .. position + width - 1 of value replaced by the low width bits of
// received; bits outside 0..31 do not exist and are dropped.
inline std::uint32_t InsertBits(std::uint32_t value, std::uint32_t received, unsigned position, unsigned width)
{
    if (width == 0 || position >= 32)
        return value;
    const std::uint64_t mask = width >= 32 ? 0xFFFFFFFFull : ((std::uint64_t{1} << width) - 1);
    const std::uint64_t field = (mask << position) & 0xFFFFFFFFull;
    return static_cast<std::uint32_t>((value & ~field) | (((received & mask) << position) & field));
}

} // namespace register_value

// The 4 raw bytes of the fixed and information forms.
struct policy32BitEntry {
    template <register_value::Scalar T>
    static bool DecodeFixed(T& value, RegisterBytes in, std::uint32_t& consumed)
    {
        consumed = 4;
        if (in.size() < 4)
            return false;
        value = register_value::FromBits<T>(xbyte::ReadLe32(in.data()));
        return true;
    }

    // The received number's low width bits go to bits position .. position + width - 1.
    template <register_value::Scalar T>
    static bool DecodeRange(T& value, unsigned position, unsigned width, RegisterBytes in, std::uint32_t& consumed)
    {
        consumed = 4;
        if (in.size() < 4)
            return false;
        const std::uint32_t bits =
            register_value::InsertBits(register_value::ToBits(value), xbyte::ReadLe32(in.data()), position, width);
        value = register_value::FromBits<T>(bits);
        return true;
    }

    // No X-byte form: a whole element is the 4 raw bytes.
    template <register_value::Scalar T>
    static bool DecodeElement(T& value, RegisterBytes in, std::uint32_t& consumed)
    {
        return DecodeFixed(value, in, consumed);
    }

    template <register_value::Scalar T>
    static bool Encode(const T& value, RegisterBuffer out, std::uint32_t& written, bool /*xByte*/)
    {
        written = 0;
        if (out.size() < 4)
            return false;
        xbyte::WriteLe32(out.data(), register_value::ToBits(value));
        written = 4;
        return true;
    }

    template <register_value::Scalar T>
    static std::uint32_t GetEncodedSize(const T& /*value*/, bool /*xByte*/)
    {
        return 4;
    }
};

// Numbers of configuration registers: the smallest X-byte form, or 4 raw bytes.
struct policy_X_ByteEntry : policy32BitEntry {
    // Form 00: byte 2. Form 01 with n = 1..4: the n bytes from byte 3, as many as the
    // value holds; any other n leaves the value. Form 10 leaves the value. Form 11
    // leaves it and reports length 0 (the image reader stops there).
    template <register_value::Scalar T>
    static bool DecodeElement(T& value, RegisterBytes in, std::uint32_t& consumed)
    {
        const xbyte::Element e = xbyte::ReadElement(in);
        consumed = e.length;
        if (e.form == xbyte::kFormInvalid)
            return true;
        if (!e.complete)
            return false;
        if (e.form == xbyte::kFormByte) {
            value = register_value::FromBits<T>(in[2]);
        } else if (e.form == xbyte::kFormCounted && e.dataCount >= 1 && e.dataCount <= 4) {
            const std::uint32_t taken = std::min<std::uint32_t>(e.dataCount, sizeof(T));
            std::uint32_t bits = 0;
            for (std::uint32_t i = 0; i < taken; ++i)
                bits |= static_cast<std::uint32_t>(in[3 + i]) << (8 * i);
            value = register_value::FromBits<T>(bits);
        }
        return true;
    }

    template <register_value::Scalar T>
    static bool Encode(const T& value, RegisterBuffer out, std::uint32_t& written, bool xByte)
    {
        if (!xByte)
            return policy32BitEntry::Encode(value, out, written, false);
        written = 0;
        const std::uint32_t bits = register_value::ToBits(value);
        const std::uint32_t count = CountedBytes(bits);
        const std::uint32_t length = count == 0 ? 3 : count + 3;
        if (out.size() < length)
            return false;
        if (count == 0) {
            xbyte::WriteHeader(out, xbyte::kFormByte, 1);
            out[2] = static_cast<std::uint8_t>(bits);
        } else {
            xbyte::WriteHeader(out, xbyte::kFormCounted, count);
            for (std::uint32_t i = 0; i < count; ++i)
                out[3 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
        written = length;
        return true;
    }

    template <register_value::Scalar T>
    static std::uint32_t GetEncodedSize(const T& value, bool xByte)
    {
        if (!xByte)
            return 4;
        const std::uint32_t count = CountedBytes(register_value::ToBits(value));
        return count == 0 ? 3 : count + 3;
    }

private:
    // 0 for the one-byte form, else the byte count of the counted form.
    static std::uint32_t CountedBytes(std::uint32_t bits)
    {
        if (bits <= 0xFF)
            return 0;
        if (bits <= 0xFFFF)
            return 2;
        return bits <= 0xFFFFFF ? 3 : 4;
    }
};
