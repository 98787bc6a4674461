/*
 * Converts CAPI messages between bytes and records, with no state kept between calls. Decoding
 * reads 12 fixed bytes (header and address), checks Length against the bytes at hand, then takes
 * the parameters through a bounds-checked reader; one short read discards the whole message.
 * Encoding starts with a zero Length, appends parameters in call order, and ends with Finish,
 * which patches Length and hands the buffer over.
 */
#include "link/capi_message.h"

#include <algorithm>

namespace {

// Reads little-endian fields and structs; any read past the end fails the whole decode.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, std::size_t position) : m_bytes(bytes), m_position(position) {}

    bool Word(std::uint16_t& value)
    {
        // Checked before the position moves: with 5 bytes, a read at 3 succeeds and one at 4
        // fails.
        if (m_position + 2 > m_bytes.size())
            return false;
        value = static_cast<std::uint16_t>(m_bytes[m_position] | (m_bytes[m_position + 1] << 8));
        m_position += 2;
        return true;
    }
    bool Dword(std::uint32_t& value)
    {
        std::uint16_t low = 0;
        std::uint16_t high = 0;
        if (!Word(low) || !Word(high))
            return false;
        value = low | (static_cast<std::uint32_t>(high) << 16);
        return true;
    }
    // A struct whole, its length byte(s) included: 0xFF announces a 16-bit length.
    bool Struct(CapiBytes& whole)
    {
        // The copy starts at the length byte, so RawStruct can write it back unchanged: 02 41 42
        // yields those three bytes, an empty struct a single 00.
        const std::size_t start = m_position;
        if (m_position >= m_bytes.size())
            return false;
        std::size_t length = m_bytes[m_position++];
        if (length == 0xFF) {
            std::uint16_t longLength = 0;
            if (!Word(longLength))
                return false;
            length = longLength;
        }
        if (m_position + length > m_bytes.size())
            return false;
        m_position += length;
        whole.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(start),
                     m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position));
        return true;
    }
    bool SkipStruct()
    {
        CapiBytes ignored;
        return Struct(ignored);
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position;
};

bool DecodeConfirmation(CapiMessage& message, Reader& reader)
{
    // DATA_B3_CONF puts the handle ahead of Info; the other confirmations are read for their Info
    // alone.
    if (message.command == capi::kDataB3)
        return reader.Word(message.dataHandle) && reader.Word(message.info);
    return reader.Word(message.info);
}

bool DecodeIndication(CapiMessage& message, Reader& reader, std::span<const std::uint8_t> bytes)
{
    switch (message.command) {
    case capi::kConnect:
        // The skipped struct is the called party number, which precedes the calling one.
        return reader.Word(message.cipValue) && reader.SkipStruct() && reader.Struct(message.callingPartyNumber);
    case capi::kDisconnect:
        return reader.Word(message.reason);
    case capi::kInfo:
        return reader.Word(message.infoNumber) && reader.Struct(message.infoElement);
    case capi::kDisconnectB3:
        return reader.Word(message.reason);
    case capi::kDataB3: {
        // The 32-bit pointer is read only to step over it, since the data travels behind the
        // message.
        std::uint32_t pointer32 = 0;
        std::uint16_t length = 0;
        if (!reader.Dword(pointer32) || !reader.Word(length) || !reader.Word(message.dataHandle) ||
            !reader.Word(message.dataFlags))
            return false;
        // The data is bounded by the full bytes, not by Length: a Length of 30 with 128 data bytes
        // needs at least 158.
        const std::size_t start = message.length;
        if (start + length > bytes.size())
            return false;
        message.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                            bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
        return true;
    }
    default:
        return true;
    }
}

} // namespace

std::optional<CapiMessage> DecodeCapiMessage(std::span<const std::uint8_t> bytes)
{
    // With 12 bytes assured, the unchecked header and address reads below cannot fail.
    if (bytes.size() < capi::kHeaderLength + 4)
        return std::nullopt;
    CapiMessage message;
    Reader header(bytes, 0);
    header.Word(message.length);
    header.Word(message.applicationId);
    message.command = bytes[4];
    message.subcommand = bytes[5];
    Reader rest(bytes, 6);
    rest.Word(message.number);
    rest.Dword(message.address);
    if (message.length < capi::kHeaderLength + 4 || message.length > bytes.size())
        return std::nullopt;
    // Parameters are read only within the message's own Length.
    const auto own = bytes.first(message.length);
    Reader reader(own, capi::kHeaderLength + 4);
    bool complete = true;
    if (message.subcommand == capi::kConf)
        complete = DecodeConfirmation(message, reader);
    else if (message.subcommand == capi::kInd)
        complete = DecodeIndication(message, reader, bytes);
    if (!complete)
        return std::nullopt;
    return message;
}

CapiMessageWriter::CapiMessageWriter(std::uint16_t applicationId, std::uint8_t command, std::uint8_t subcommand,
                                     std::uint16_t number, std::uint32_t address)
{
    // Length goes in as 0 to hold its two bytes until Finish overwrites them.
    Word(0).Word(applicationId);
    Word8(command).Word8(subcommand);
    Word(number).Dword(address);
}

CapiMessageWriter& CapiMessageWriter::Word8(std::uint8_t value)
{
    m_bytes.push_back(value);
    return *this;
}

CapiMessageWriter& CapiMessageWriter::Word(std::uint16_t value)
{
    m_bytes.push_back(static_cast<std::uint8_t>(value));
    m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
}

CapiMessageWriter& CapiMessageWriter::Dword(std::uint32_t value)
{
    return Word(static_cast<std::uint16_t>(value)).Word(static_cast<std::uint16_t>(value >> 16));
}

CapiMessageWriter& CapiMessageWriter::Qword(std::uint64_t value)
{
    return Dword(static_cast<std::uint32_t>(value)).Dword(static_cast<std::uint32_t>(value >> 32));
}

CapiMessageWriter& CapiMessageWriter::Struct(std::span<const std::uint8_t> content)
{
    // 254 bytes still take the short form; 255 are written as FF FF 00 and then the content,
    // because a first byte of FF marks the long form.
    if (content.size() < 0xFF) {
        Word8(static_cast<std::uint8_t>(content.size()));
    } else {
        Word8(0xFF);
        Word(static_cast<std::uint16_t>(std::min<std::size_t>(content.size(), 0xFFFF)));
    }
    // Content is cut at the same 65535 as the announced length, so the two agree.
    const auto kept = static_cast<std::ptrdiff_t>(std::min<std::size_t>(content.size(), 0xFFFF));
    m_bytes.insert(m_bytes.end(), content.begin(), content.begin() + kept);
    return *this;
}

CapiMessageWriter& CapiMessageWriter::RawStruct(std::span<const std::uint8_t> whole)
{
    // With no byte at all the struct would vanish and later parameters would shift, hence the
    // single 0.
    if (whole.empty())
        return EmptyStruct();
    m_bytes.insert(m_bytes.end(), whole.begin(), whole.end());
    return *this;
}

CapiBytes CapiMessageWriter::Finish(std::span<const std::uint8_t> trailingData)
{
    // Taken before the data is appended, so Length covers the message alone.
    const std::size_t length = m_bytes.size();
    m_bytes[0] = static_cast<std::uint8_t>(length);
    m_bytes[1] = static_cast<std::uint8_t>(length >> 8);
    m_bytes.insert(m_bytes.end(), trailingData.begin(), trailingData.end());
    // The buffer is moved out and the writer is spent; the next message needs a new one.
    return std::move(m_bytes);
}

CapiBytes EncodeDataB3Req(std::uint16_t applicationId, std::uint16_t number, std::uint32_t ncci,
                          std::span<const std::uint8_t> data, std::uint16_t handle, std::uint16_t flags)
{
    // The message proper is 30 bytes: 12 of header and address, 4 + 2 + 2 + 2 up to the flags, and
    // 8 for the 64-bit field.
    return CapiMessageWriter(applicationId, capi::kDataB3, capi::kReq, number, ncci)
        .Dword(0)
        .Word(static_cast<std::uint16_t>(data.size()))
        .Word(handle)
        .Word(flags)
        .Qword(0)
        .Finish(data);
}
