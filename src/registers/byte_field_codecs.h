#pragma once
// Codecs of byte fields: a value that is a fixed array of elements (bytes, 16- or
// 32-bit numbers, or small records stored byte for byte).
//   policy_X_ByteFieldEntry (T, N, fill)               configuration fields
//   policy_X_ObjByteFieldEntry (record, N)             configuration record fields
//   policy_X_ByteFieldVariableLengthEntry (T, N, fill) a 16-bit used count, then data
//   policyInfoByteFieldEntry (T, n bytes)              information fields: a length
//       field, then the bytes, numbers most significant byte first
// Numbers in configuration fields travel little-endian. The codecs work on the
// entry's value (std::array of elements) and never read past the bytes given nor
// write past the room.
#include "registers/x_byte_form.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace register_field {

template <typename V>
struct IsArray : std::false_type {
};
template <typename T, std::size_t M>
struct IsArray<std::array<T, M>> : std::true_type {
};

// A byte-field value: an array of trivially copyable elements without gaps.
template <typename V>
concept Field = IsArray<V>::value && std::is_trivially_copyable_v<V> &&
                sizeof(V) == std::tuple_size_v<V> * sizeof(typename V::value_type);

template <Field V>
std::uint8_t* BytesOf(V& value)
{
    return reinterpret_cast<std::uint8_t*>(value.data());
}

template <Field V>
const std::uint8_t* BytesOf(const V& value)
{
    return reinterpret_cast<const std::uint8_t*>(value.data());
}

// Number elements take the wire's byte order; records travel as stored.
template <typename T>
inline constexpr bool kIsNumberElement = (std::is_integral_v<T> || std::is_enum_v<T>)&&sizeof(T) > 1;

inline void SwapElements(std::uint8_t* bytes, std::size_t size, std::size_t elementSize)
{
    for (std::size_t at = 0; at + elementSize <= size; at += elementSize)
        std::reverse(bytes + at, bytes + at + elementSize);
}

// The value as it travels, into wire (sizeof(V) bytes).
template <Field V>
void ToWire(const V& value, std::uint8_t* wire, std::endian order)
{
    using T = typename V::value_type;
    std::memcpy(wire, BytesOf(value), sizeof(V));
    if constexpr (kIsNumberElement<T>) {
        if (order != std::endian::native)
            SwapElements(wire, sizeof(V), sizeof(T));
    }
}

// Wire bytes copied over the value from byte offset on; the caller keeps
// offset + data.size() within the value.
template <Field V>
void CopyIn(V& value, std::size_t offset, RegisterBytes data, std::endian order)
{
    if (data.empty())
        return;
    using T = typename V::value_type;
    if constexpr (kIsNumberElement<T>) {
        if (order != std::endian::native) {
            std::array<std::uint8_t, sizeof(V)> wire;
            ToWire(value, wire.data(), order);
            std::memcpy(wire.data() + offset, data.data(), data.size());
            SwapElements(wire.data(), sizeof(V), sizeof(T));
            std::memcpy(BytesOf(value), wire.data(), sizeof(V));
            return;
        }
    }
    std::memcpy(BytesOf(value) + offset, data.data(), data.size());
}

// X-byte decodes of configuration fields accept only a plain register address:
// a non-zero byte 3 (sub-range or section) refuses the element.
inline bool RefuseElementForm(unsigned form, RegisterBytes in, std::uint32_t& consumed)
{
    if (form == 0)
        return false;
    consumed = XByteLength(in);
    return true;
}

} // namespace register_field

// A field of S bytes. X-byte form 01 with n = S (a field above 255 bytes, which no
// register has, takes form 10 so its count is never cut); fixed form the S bytes.
template <typename T, std::size_t N, unsigned Fill = 0>
struct policy_X_ByteFieldEntry {
    // The element value that stands for "not received": the fill number, or for
    // records a cleared record.
    static T FillElement()
    {
        if constexpr (std::is_class_v<T>)
            return T{};
        else
            return static_cast<T>(Fill);
    }

    // Elements not wholly covered by the received bytes become the fill element;
    // then the received bytes (at most S) are copied over the value's start.
    // Form 11 carries no bytes: every element is filled and the length is 0.
    template <register_field::Field V>
    static bool DecodeElement(V& value, RegisterBytes in, unsigned form, std::uint32_t& consumed)
    {
        if (register_field::RefuseElementForm(form, in, consumed))
            return false;
        const xbyte::Element e = xbyte::ReadElement(in);
        consumed = e.length;
        if (!e.complete)
            return false;
        constexpr std::size_t kElementSize = sizeof(typename V::value_type);
        for (std::size_t i = 0; i < value.size(); ++i) {
            if ((i + 1) * kElementSize > e.dataCount)
                value[i] = FillElement();
        }
        const std::size_t taken = std::min<std::size_t>(e.dataCount, sizeof(V));
        register_field::CopyIn(value, 0, in.subspan(e.dataOffset, taken), std::endian::little);
        return true;
    }

    // A write at byte 0 of the rest of the telegram; its count is the low byte of
    // the remaining byte count, as the unit's telegram header carries it.
    template <register_field::Field V>
    static bool DecodeFixed(V& value, RegisterBytes in, std::uint32_t& consumed)
    {
        return DecodeRange(value, 0, static_cast<unsigned>(in.size() & 0xFF), in, consumed);
    }

    // count bytes written from byte offset on. A write that would run past the
    // field copies only S - 1 - offset bytes (none when that is not positive): the
    // field's last byte is never written by an overrunning write.
    template <register_field::Field V>
    static bool DecodeRange(V& value, unsigned offset, unsigned count, RegisterBytes in, std::uint32_t& consumed)
    {
        consumed = count;
        if (count > in.size())
            return false;
        const std::size_t end = std::size_t{offset} + count;
        std::size_t taken = 0;
        if (end <= sizeof(V))
            taken = count;
        else if (std::size_t{offset} + 1 < sizeof(V))
            taken = sizeof(V) - 1 - offset;
        if (taken > 0)
            register_field::CopyIn(value, offset, in.first(taken), std::endian::little);
        return true;
    }

    template <register_field::Field V>
    static bool Encode(const V& value, RegisterBuffer out, std::uint32_t& written, bool xByte)
    {
        written = 0;
        const std::uint32_t length = GetEncodedSize(value, xByte);
        if (out.size() < length)
            return false;
        std::size_t header = 0;
        if (xByte) {
            header = HeaderSize<V>();
            xbyte::WriteHeader(out, header == 3 ? xbyte::kFormCounted : xbyte::kFormLong, sizeof(V));
        }
        register_field::ToWire(value, out.data() + header, std::endian::little);
        written = length;
        return true;
    }

    template <register_field::Field V>
    static std::uint32_t GetEncodedSize(const V& /*value*/, bool xByte)
    {
        return static_cast<std::uint32_t>(sizeof(V) + (xByte ? HeaderSize<V>() : 0));
    }

private:
    template <register_field::Field V>
    static constexpr std::size_t HeaderSize()
    {
        static_assert(sizeof(V) <= xbyte::kLongLimit, "a byte field must fit the long form");
        return sizeof(V) <= 0xFF ? 3 : 4;
    }
};

// Records: as the plain field, with a cleared record as the fill element.
template <typename Record, std::size_t N>
struct policy_X_ObjByteFieldEntry : policy_X_ByteFieldEntry<Record, N, 0> {
};

// A used count c (16 bits, as stored) and N - 2 data bytes; only c bytes travel.
// The data room is the smaller of N - 2 and the value's own data bytes, and counts
// above it are stored as the room.
template <typename T, std::size_t N, unsigned Fill = 0>
struct policy_X_ByteFieldVariableLengthEntry {
    static_assert(sizeof(T) == 1, "a variable-length field holds bytes");
    static_assert(N > 2, "a variable-length field has a count and data");

    template <register_field::Field V>
    static std::uint32_t GetCount(const V& value)
    {
        std::uint16_t count = 0;
        std::memcpy(&count, register_field::BytesOf(value), sizeof count);
        return std::min<std::uint32_t>(count, Room<V>());
    }

    template <register_field::Field V>
    static void SetCount(V& value, std::uint32_t count)
    {
        const auto stored = static_cast<std::uint16_t>(std::min<std::uint32_t>(count, Room<V>()));
        std::memcpy(register_field::BytesOf(value), &stored, sizeof stored);
    }

    // Count and data from the element: data zeroed, then min(count, room) bytes
    // copied. Form 11 is refused and leaves the value.
    template <register_field::Field V>
    static bool DecodeElement(V& value, RegisterBytes in, unsigned form, std::uint32_t& consumed)
    {
        if (register_field::RefuseElementForm(form, in, consumed))
            return false;
        const xbyte::Element e = xbyte::ReadElement(in);
        consumed = e.length;
        if (e.form == xbyte::kFormInvalid || !e.complete)
            return false;
        Replace(value, in.subspan(e.dataOffset, e.dataCount));
        return true;
    }

    // The whole rest of the telegram is the data: the count becomes its length.
    template <register_field::Field V>
    static bool DecodeFixed(V& value, RegisterBytes in, std::uint32_t& consumed)
    {
        consumed = static_cast<std::uint32_t>(in.size());
        Replace(value, in);
        return true;
    }

    // count bytes at data offset on; the used count grows to cover them (never
    // shrinks, so bytes received before stay part of the value).
    template <register_field::Field V>
    static bool DecodeRange(V& value, unsigned offset, unsigned count, RegisterBytes in, std::uint32_t& consumed)
    {
        consumed = count;
        if (count > in.size())
            return false;
        constexpr std::size_t kRoom = Room<V>();
        if (offset < kRoom) {
            const std::size_t taken = std::min<std::size_t>(count, kRoom - offset);
            std::memcpy(register_field::BytesOf(value) + 2 + offset, in.data(), taken);
            SetCount(value, std::max<std::uint32_t>(GetCount(value), static_cast<std::uint32_t>(offset + taken)));
        }
        return true;
    }

    template <register_field::Field V>
    static bool Encode(const V& value, RegisterBuffer out, std::uint32_t& written, bool xByte)
    {
        written = 0;
        const std::uint32_t count = GetCount(value);
        const std::uint32_t length = GetEncodedSize(value, xByte);
        if (out.size() < length)
            return false;
        std::size_t header = 0;
        if (xByte) {
            header = count <= xbyte::kCountedLimit ? 3 : 4;
            xbyte::WriteHeader(out, header == 3 ? xbyte::kFormCounted : xbyte::kFormLong, count);
        }
        if (count > 0)
            std::memcpy(out.data() + header, register_field::BytesOf(value) + 2, count);
        written = length;
        return true;
    }

    template <register_field::Field V>
    static std::uint32_t GetEncodedSize(const V& value, bool xByte)
    {
        const std::uint32_t count = GetCount(value);
        if (!xByte)
            return count;
        return count + (count <= xbyte::kCountedLimit ? 3 : 4);
    }

private:
    template <register_field::Field V>
    static constexpr std::size_t Room()
    {
        static_assert(sizeof(V) > 2 && sizeof(V) - 2 <= xbyte::kLongLimit, "count word and data");
        return std::min<std::size_t>(N, sizeof(V)) - 2;
    }

    template <register_field::Field V>
    static void Replace(V& value, RegisterBytes data)
    {
        std::uint8_t* bytes = register_field::BytesOf(value);
        std::memset(bytes + 2, 0, sizeof(V) - 2);
        const std::size_t taken = std::min<std::size_t>(data.size(), Room<V>());
        if (taken > 0)
            std::memcpy(bytes + 2, data.data(), taken);
        SetCount(value, static_cast<std::uint32_t>(taken));
    }
};

// Information fields of n bytes. On the wire: a length field, then the bytes, 16-
// and 32-bit elements most significant byte first. The length field is one byte
// (section 2 elements), or 16 bits little-endian (section 6 elements, and what this
// program writes for a field above 255 bytes such as the 384-byte caller record).
template <typename T, std::size_t NBytes>
struct policyInfoByteFieldEntry {
    static constexpr unsigned kSectionShortLength = 0; // section 2: the address has no section byte
    static constexpr unsigned kSectionLongLength = 6;
    static constexpr std::uint32_t kWrittenLengthBytes = NBytes > 0xFF ? 2 : 1;

    // A whole element; form is the section byte of the address (byte 3): 0 for a
    // one-byte length, 6 for a 16-bit length. The value is zeroed and min(L, n)
    // bytes copied; consumed L + the length field. True only when L <= n. An element
    // that runs past the bytes given is not taken.
    template <register_field::Field V>
    static bool DecodeElement(V& value, RegisterBytes in, unsigned form, std::uint32_t& consumed)
    {
        if (form != kSectionShortLength && form != kSectionLongLength) {
            // No section of these forms exists; the length is a guess for skipping.
            consumed = in.empty() ? 1 : in[0] + 1u;
            return false;
        }
        return DecodeWithLength(value, in, form == kSectionLongLength ? 2 : 1, consumed);
    }

    // The element as this program writes it.
    template <register_field::Field V>
    static bool DecodeFixed(V& value, RegisterBytes in, std::uint32_t& consumed)
    {
        return DecodeWithLength(value, in, kWrittenLengthBytes, consumed);
    }

    // A length-prefixed element whose first count bytes go to byte offset on (wire
    // order), when offset + count lies within the field.
    template <register_field::Field V>
    static bool DecodeRange(V& value, unsigned offset, unsigned count, RegisterBytes in, std::uint32_t& consumed)
    {
        CheckSize<V>();
        const std::uint32_t lengthBytes = count > 0xFF ? 2 : 1;
        std::uint32_t length = 0;
        if (!ReadLength(in, lengthBytes, length, consumed))
            return false;
        if (length > NBytes)
            return false;
        if (std::size_t{offset} + count <= NBytes) {
            const std::size_t taken = std::min<std::size_t>(count, length);
            register_field::CopyIn(value, offset, in.subspan(lengthBytes, taken), std::endian::big);
        }
        return true;
    }

    template <register_field::Field V>
    static bool Encode(const V& value, RegisterBuffer out, std::uint32_t& written, bool /*xByte*/)
    {
        CheckSize<V>();
        written = 0;
        const std::uint32_t length = NBytes + kWrittenLengthBytes;
        if (out.size() < length)
            return false;
        if (kWrittenLengthBytes == 1)
            out[0] = static_cast<std::uint8_t>(NBytes);
        else
            xbyte::WriteLe16(out.data(), NBytes);
        register_field::ToWire(value, out.data() + kWrittenLengthBytes, std::endian::big);
        written = length;
        return true;
    }

    template <register_field::Field V>
    static std::uint32_t GetEncodedSize(const V& /*value*/, bool /*xByte*/)
    {
        CheckSize<V>();
        return NBytes + kWrittenLengthBytes;
    }

private:
    template <register_field::Field V>
    static constexpr void CheckSize()
    {
        static_assert(sizeof(V) == NBytes, "the codec's byte count is the field's size");
        static_assert(NBytes <= xbyte::kLongLimit, "the length field must hold the size");
    }

    // Reads the length field; consumed = the whole element. False when the element
    // runs past the bytes.
    static bool ReadLength(RegisterBytes in, std::uint32_t lengthBytes, std::uint32_t& length, std::uint32_t& consumed)
    {
        consumed = lengthBytes;
        if (in.size() < lengthBytes)
            return false;
        length = lengthBytes == 1 ? in[0] : xbyte::ReadLe16(in.data());
        consumed = length + lengthBytes;
        return consumed <= in.size();
    }

    template <register_field::Field V>
    static bool DecodeWithLength(V& value, RegisterBytes in, std::uint32_t lengthBytes, std::uint32_t& consumed)
    {
        CheckSize<V>();
        std::uint32_t length = 0;
        if (!ReadLength(in, lengthBytes, length, consumed))
            return false;
        std::memset(register_field::BytesOf(value), 0, sizeof(V));
        const std::size_t taken = std::min<std::size_t>(length, NBytes);
        register_field::CopyIn(value, 0, in.subspan(lengthBytes, taken), std::endian::big);
        return length <= NBytes;
    }
};
