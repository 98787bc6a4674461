#pragma once
// A multi-string: one buffer that holds one text or several texts (parts), each
// ended by a zero; part 0 starts at the buffer's start. The used content ends at
// the last non-zero unit and everything after it is zero. The buffer has room for
// capacity units plus one terminator that is always zero.
//
// Two flavours share all members: TBasicMultiString<char> keeps 8-bit text and
// counts bytes; TBasicMultiString<wchar_t> keeps the program's UTF-8 text and
// counts UTF-16 code units, like the wide texts the units exchange. Both hand
// out and take UTF-8 std::string text. Cuts for room end on a whole character.
//
// Part indexes are ints: a negative index names no part.
#include "util/multi_string_units.h"

#include <concepts>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

template <typename T>
class TBasicMultiString {
    static_assert(std::is_same_v<T, char> || std::is_same_v<T, wchar_t>,
                  "a multi-string is narrow (char) or wide (wchar_t)");

public:
    using Units = MultiStringUnits<T>;

    // Bytes a buffer of the given capacity takes, terminator included.
    static constexpr std::size_t BufferSizeFor(std::size_t capacity) { return capacity * Units::kBytesPerUnit + 1; }

    // A narrow view over a caller's buffer of capacity + 1 bytes (a record's text
    // area). The caller keeps the buffer; the view sets its last byte to zero.
    // A null buffer gives a view of capacity 0 that reads empty and ignores writes.
    TBasicMultiString(char* buffer, std::size_t capacity) requires std::same_as<T, char>;

    TBasicMultiString(const TBasicMultiString&) = delete;
    // Copies as CopyFrom does: never shares the buffer.
    TBasicMultiString& operator=(const TBasicMultiString& other)
    {
        CopyFrom(other);
        return *this;
    }
    virtual ~TBasicMultiString() = default;

    // Replaces part n and lays the parts out again within the capacity: parts
    // before n that are missing become empty, the parts after n follow; a part is
    // cut to the room left and the parts that find no room are dropped. A zero in
    // the text ends it.
    virtual void SetPart(int n, std::string_view text);

    static constexpr bool IsWide() { return std::is_same_v<T, wchar_t>; }
    std::size_t GetCapacity() const { return m_capacity; }

    // True when the capacity is 0 or no unit is in use.
    bool IsEmpty() const;
    // Zero units at the end of the capacity; the first unit is never counted. When
    // bit 0x8000 of n is clear, the length of part n (0 when missing) is added.
    std::size_t CountTrailingZeros(int n = -1) const;
    // The used units and one terminator (capacity - trailing zeros + 1), or the
    // capacity when the content fills it. 2 for an empty multi-string.
    std::size_t GetUsedLength() const;
    std::size_t GetUsedSize() const requires std::same_as<T, char> { return GetUsedLength(); }
    // The bytes of the GetUsedLength units: the parts with their separating zeros
    // and, unless the content fills the capacity, one final zero.
    std::string_view GetUsedBytes() const;

    // 0 when empty, else the parts up to the last used unit (empty parts in the
    // middle count).
    int GetPartCount() const;
    // The zero-terminated text of part n. A part beyond the capacity is missing: null
    // when strict, else an empty text. When strict, an empty part with nothing but
    // zeros after it counts as missing too.
    const char* GetPartPtr(int n, bool strict) const;
    // Part n as text; empty when missing. The narrow flavour gives its bytes as stored.
    std::string GetPart(int n) const;
    // Part n of a narrow multi-string read as UTF-8: always well-formed text.
    std::string GetPartString(int n) const requires std::same_as<T, char>;
    // The value read from part n with a scanf format that takes one int; 0 when the
    // part is missing, the format is not such a format, or it converts no field.
    int ScanPart(int n, const char* format) const;
    // Index of the first part equal to the text (case-insensitive unless exact), or -1.
    int FindPart(std::string_view text, bool exact) const;
    // True when both hold the same parts, whatever their capacities (also when the
    // parts fill one of them exactly).
    bool IsEqual(const TBasicMultiString& other) const;

    // Every unit zero, the terminator included.
    void Clear();
    // Every unit within the capacity equal to from becomes to; returns how many.
    // to = 0 splits a text into parts. The wide flavour takes from and to as the
    // characters of their 8-bit codes (0xA7 is "§"), the narrow one as bytes.
    int ReplaceChar(char from, char to);
    // Sets the content to the first count units of the text (cut to the capacity);
    // zeros in it separate parts. A separator other than 0 becomes a zero too.
    void AssignText(std::string_view text, std::size_t count, char separator);
    // Narrow flavour: the first count UTF-16 units of the text, as well-formed UTF-8,
    // cut to the capacity; then the separator rule.
    void AssignUtf8(std::string_view text, std::size_t count, char separator) requires std::same_as<T, char>;
    // Wide flavour: the first count bytes of UTF-8 from a unit or file (ill-formed
    // sequences become U+FFFD), cut to the capacity; then the separator rule.
    void AssignFromUtf8(std::string_view bytes, std::size_t count, char separator) requires std::same_as<T, wchar_t>;
    // Same capacity: a copy of the whole buffer. Otherwise the used units when they
    // fit this capacity, else this multi-string is left empty.
    void CopyFrom(const TBasicMultiString& other);
    // Sets the text as a new last part; returns its index (the part count before).
    int AppendPart(std::string_view text);

protected:
    // For the classes that bring their own buffer; the buffer is not touched here.
    struct OwnBuffer {};
    TBasicMultiString(char* buffer, std::size_t capacity, OwnBuffer)
        : m_buffer(buffer), m_capacity(buffer != nullptr ? capacity : 0)
    {
    }

    void SetBuffer(char* buffer, std::size_t capacity)
    {
        m_buffer = buffer;
        m_capacity = buffer != nullptr ? capacity : 0;
    }
    char* Buffer() const { return m_buffer; }

    // The bytes up to and including the last non-zero byte.
    std::string_view Content() const;
    // Clears the buffer and writes the content; it must fit the capacity.
    void WriteContent(std::string_view content);
    // A part's text as SetPart takes it: up to its first zero, and for the wide
    // flavour well-formed UTF-8.
    static std::string PrepareText(std::string_view text);
    // Byte offset of part n counted in a buffer zero-extended without end, and the
    // number of those zero bytes that lie beyond the content.
    struct PartPosition {
        std::size_t offset = 0;  // first byte of part n
        std::size_t padding = 0; // zero bytes needed after the content to reach it
    };
    PartPosition LocatePart(int n) const;
    // Length in bytes of the part that starts at the offset within the content.
    std::size_t PartBytesAt(std::size_t offset) const;

private:
    char* m_buffer = nullptr;
    std::size_t m_capacity = 0;
};

extern template class TBasicMultiString<char>;
extern template class TBasicMultiString<wchar_t>;

// A multi-string whose buffer lies inside the object.
template <typename T, std::size_t Capacity>
class TFixedMultiString : public TBasicMultiString<T> {
    using Base = TBasicMultiString<T>;

public:
    static constexpr std::size_t kCapacity = Capacity;

    TFixedMultiString() : Base(m_storage, Capacity, typename Base::OwnBuffer{}) {}
    // The text as part 0, cut to the capacity.
    explicit TFixedMultiString(std::string_view text) : Base(m_storage, Capacity, typename Base::OwnBuffer{})
    {
        Base::SetPart(0, text);
    }
    TFixedMultiString(const TFixedMultiString& other) : Base(m_storage, Capacity, typename Base::OwnBuffer{})
    {
        std::memcpy(m_storage, other.m_storage, sizeof m_storage);
    }
    TFixedMultiString& operator=(const TFixedMultiString& other)
    {
        Base::CopyFrom(other);
        return *this;
    }
    using Base::operator=;

private:
    char m_storage[Base::BufferSizeFor(Capacity)] = {};
};

class CMultiStringA : public TFixedMultiString<char, 127> {
public:
    using TFixedMultiString::TFixedMultiString;
    using TFixedMultiString::operator=;
};

class CMultiStringW : public TFixedMultiString<wchar_t, 127> {
public:
    using TFixedMultiString::TFixedMultiString;
    using TFixedMultiString::operator=;
};

class CBigMultiStringA : public TFixedMultiString<char, 1022> {
public:
    using TFixedMultiString::TFixedMultiString;
    using TFixedMultiString::operator=;
};

class CBigMultiStringW : public TFixedMultiString<wchar_t, 1022> {
public:
    using TFixedMultiString::TFixedMultiString;
    using TFixedMultiString::operator=;
};
