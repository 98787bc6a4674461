#include "registers/text_codecs.h"

#include "platform/cp1252.h"
#include "platform/utf.h"

#include <algorithm>
#include <cstring>

namespace register_text {

std::string WellFormed(std::string_view utf8)
{
    if (platform::IsValidUtf8(utf8))
        return std::string(utf8);
    // Not UTF-8: a unit that keeps its texts in its 8-bit character set
    // (Windows-1252, whose upper half is Latin-1, as its file listing is
    // read), so "K\xF6ln" is "Köln", not a replacement character.
    return platform::Cp1252ToUtf8(utf8);
}

bool ReadZeroTerminated(RegisterBytes in, std::string_view& text, std::uint32_t& consumed)
{
    const auto zero = std::find(in.begin(), in.end(), std::uint8_t{0});
    const auto length = static_cast<std::size_t>(zero - in.begin());
    consumed = static_cast<std::uint32_t>(length + 1);
    if (zero == in.end())
        return false;
    text = std::string_view(reinterpret_cast<const char*>(in.data()), length);
    return true;
}

std::string WireBytes(const std::string& value)
{
    // A text ends at its first zero.
    std::string bytes = WellFormed(std::string_view(value.c_str()));
    bytes.push_back('\0');
    return bytes;
}

void AssignData(std::string& value, std::string_view data)
{
    value = WellFormed(data);
}

std::uint32_t EncodedSize(std::size_t byteCount, bool xByte)
{
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(byteCount, 0xFFFFFFF0u));
    if (!xByte)
        return count;
    return count + (count <= xbyte::kCountedLimit ? 3 : 4);
}

bool EncodeBytes(std::string_view bytes, RegisterBuffer out, std::uint32_t& written, bool xByte)
{
    written = 0;
    // The long form cannot say more than 65535 bytes: such a text is not written.
    if (xByte && bytes.size() > xbyte::kLongLimit)
        return false;
    const std::uint32_t length = EncodedSize(bytes.size(), xByte);
    if (out.size() < length)
        return false;
    std::size_t header = 0;
    if (xByte) {
        header = bytes.size() <= xbyte::kCountedLimit ? 3 : 4;
        xbyte::WriteHeader(out, header == 3 ? xbyte::kFormCounted : xbyte::kFormLong,
                           static_cast<std::uint32_t>(bytes.size()));
    }
    if (!bytes.empty())
        std::memcpy(out.data() + header, bytes.data(), bytes.size());
    written = length;
    return true;
}

} // namespace register_text

bool policyZtStringEntry::DecodeFixed(std::string& value, RegisterBytes in, std::uint32_t& consumed)
{
    std::string_view text;
    if (!register_text::ReadZeroTerminated(in, text, consumed))
        return false;
    value = register_text::WellFormed(text);
    return consumed <= kReportedLimit;
}

bool policyZtStringEntry::Encode(const std::string& value, RegisterBuffer out, std::uint32_t& written, bool /*xByte*/)
{
    return register_text::EncodeBytes(register_text::WireBytes(value), out, written, false);
}

std::uint32_t policyZtStringEntry::GetEncodedSize(const std::string& value, bool /*xByte*/)
{
    return register_text::EncodedSize(register_text::WireBytes(value).size(), false);
}
