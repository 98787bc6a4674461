#pragma once
// Codecs of texts. Register texts are UTF-8 in every form; what the unit sends is
// made well-formed before it becomes a value: a text that is not UTF-8 is read
// in the unit's 8-bit character set (Windows-1252), as its file listing is.
//   policy_X_ByteStringEntry: configuration texts, text lists and records with a
//       text form. b value bytes: a text's bytes and its zero, a multi-string's used
//       bytes (every part with its zero, plus one final zero), or a record's raw
//       bytes. X-byte form 01 with n = b up to 123 bytes, form 10 above; fixed form
//       the b bytes. Decoding the fixed form takes one zero-terminated text.
//   policyZtStringEntry, policyZtUtf8StringEntry: information and board texts, always
//       zero-terminated; a decode of 100 bytes or more (zero included) is taken but
//       reported false.
// Values are std::string, wide multi-strings (CMultiStringW, TDynamicMultiString
// <wchar_t>) or records that satisfy register_text::Record.
#include "registers/x_byte_form.h"
#include "util/dynamic_multi_string.h"
#include "util/multi_string.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace register_text {

template <typename T>
concept WideMultiString = std::derived_from<T, TBasicMultiString<wchar_t>>;

// A record that travels as raw bytes through the text codec: it writes
// GetEncodedLength() bytes from GetRawBytes() and hands received bytes to SetRaw.
template <typename T>
concept Record = std::default_initializable<T> && std::copyable<T> &&
    requires(T& record, const T& other, const std::uint8_t* bytes, std::size_t count)
{
    {
        other.GetEncodedLength()
        } -> std::convertible_to<std::size_t>;
    {
        other.GetRawBytes()
        } -> std::convertible_to<const std::uint8_t*>;
    record.SetRaw(bytes, count);
    {
        other.IsEqual(other)
        } -> std::convertible_to<bool>;
    {
        other.IsEmpty()
        } -> std::convertible_to<bool>;
};

template <typename T>
concept Text = std::same_as<T, std::string> || WideMultiString<T> || Record<T>;

// The text as well-formed UTF-8: as it is when it is UTF-8, else read as
// Windows-1252.
std::string WellFormed(std::string_view utf8);

// The zero-terminated text at the start of the bytes. consumed = its length + 1;
// false (and consumed = the byte count + 1) when no zero lies within the bytes.
bool ReadZeroTerminated(RegisterBytes in, std::string_view& text, std::uint32_t& consumed);

// The b bytes a value travels as.
std::string WireBytes(const std::string& value);

template <WideMultiString T>
std::string WireBytes(const T& value)
{
    return std::string(value.GetUsedBytes());
}

template <Record T>
std::string WireBytes(const T& value)
{
    return std::string(reinterpret_cast<const char*>(value.GetRawBytes()), value.GetEncodedLength());
}

// The value from the data bytes of an element.
void AssignData(std::string& value, std::string_view data);

template <WideMultiString T>
void AssignData(T& value, std::string_view data)
{
    if (data.empty()) {
        value.Clear();
        return;
    }
    if constexpr (std::derived_from<T, TDynamicMultiString<wchar_t>>) {
        if (value.GetCapacity() < data.size())
            value.Reserve(data.size());
    }
    value.AssignFromUtf8(data, data.size(), 0);
}

template <Record T>
void AssignData(T& value, std::string_view data)
{
    value.SetRaw(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

// One received zero-terminated text: the whole value, or for a multi-string part n.
inline void AssignPart(std::string& value, int /*part*/, std::string_view text)
{
    value = WellFormed(text);
}

template <WideMultiString T>
void AssignPart(T& value, int part, std::string_view text)
{
    value.SetPart(part, text);
}

template <Record T>
void AssignPart(T& value, int /*part*/, std::string_view text)
{
    AssignData(value, text);
}

// Describe's kind word high byte: 0 a plain text, 1 a multi-string, 2 a record.
template <Text T>
constexpr std::uint16_t KindWordHigh()
{
    if constexpr (std::same_as<T, std::string>)
        return 0x0000;
    else if constexpr (WideMultiString<T>)
        return 0x0100;
    else
        return 0x0200;
}

template <Text T>
void Clear(T& value)
{
    if constexpr (std::same_as<T, std::string>)
        value.clear();
    else if constexpr (WideMultiString<T>)
        value.Clear();
    else
        value = T{};
}

template <Text T>
bool IsEmpty(const T& value)
{
    if constexpr (std::same_as<T, std::string>)
        return value.empty();
    else
        return value.IsEmpty();
}

template <Text T>
bool Equal(const T& a, const T& b)
{
    if constexpr (std::same_as<T, std::string>)
        return a == b;
    else
        return a.IsEqual(b);
}

// Writes the b bytes as an X-byte element or in the fixed form.
bool EncodeBytes(std::string_view bytes, RegisterBuffer out, std::uint32_t& written, bool xByte);
std::uint32_t EncodedSize(std::size_t byteCount, bool xByte);

} // namespace register_text

struct policy_X_ByteStringEntry {
    // Data count from the form: 00 one byte (none when that byte is 0), 01 n, 10 L,
    // 11 none. No data empties the value; a text is cut at its first zero, a
    // multi-string takes zeros as part separators.
    template <register_text::Text T>
    static bool DecodeElement(T& value, RegisterBytes in, std::uint32_t& consumed)
    {
        const xbyte::Element e = xbyte::ReadElement(in);
        consumed = e.length;
        if (!e.complete)
            return false;
        std::uint32_t count = e.dataCount;
        if (e.form == xbyte::kFormByte && in[2] == 0)
            count = 0;
        const std::string_view data(reinterpret_cast<const char*>(in.data()) + e.dataOffset, count);
        if constexpr (std::same_as<T, std::string>)
            register_text::AssignData(value, data.substr(0, data.find('\0')));
        else
            register_text::AssignData(value, data);
        return true;
    }

    template <register_text::Text T>
    static bool DecodeFixed(T& value, RegisterBytes in, std::uint32_t& consumed)
    {
        return DecodeRange(value, 0, 0, in, consumed);
    }

    // A multi-string takes the text as part position; other values as a whole.
    template <register_text::Text T>
    static bool DecodeRange(T& value, unsigned position, unsigned /*width*/, RegisterBytes in, std::uint32_t& consumed)
    {
        std::string_view text;
        if (!register_text::ReadZeroTerminated(in, text, consumed))
            return false;
        register_text::AssignPart(value, static_cast<int>(position), text);
        return true;
    }

    template <register_text::Text T>
    static bool Encode(const T& value, RegisterBuffer out, std::uint32_t& written, bool xByte)
    {
        return register_text::EncodeBytes(register_text::WireBytes(value), out, written, xByte);
    }

    template <register_text::Text T>
    static std::uint32_t GetEncodedSize(const T& value, bool xByte)
    {
        return register_text::EncodedSize(register_text::WireBytes(value).size(), xByte);
    }
};

struct policyZtStringEntry {
    static constexpr std::uint32_t kReportedLimit = 100; // text bytes + zero

    static bool DecodeFixed(std::string& value, RegisterBytes in, std::uint32_t& consumed);

    static bool DecodeRange(std::string& value, unsigned /*position*/, unsigned /*width*/, RegisterBytes in,
                            std::uint32_t& consumed)
    {
        return DecodeFixed(value, in, consumed);
    }

    static bool DecodeElement(std::string& value, RegisterBytes in, std::uint32_t& consumed)
    {
        return DecodeFixed(value, in, consumed);
    }

    // The text and its zero, whatever the X-byte flag.
    static bool Encode(const std::string& value, RegisterBuffer out, std::uint32_t& written, bool xByte);
    static std::uint32_t GetEncodedSize(const std::string& value, bool xByte);
};

struct policyZtUtf8StringEntry : policyZtStringEntry {};
