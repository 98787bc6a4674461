/*
 * Turns a TCP byte stream into CapiMessage values and messages back into bytes. RcapiFrameReader
 * collects what Feed brings and Next cuts off one whole frame at a time; DecodeCapiMessage then
 * splits such a frame into header fields, parameters and data. EncodeRcapiFrame goes the other way
 * and adds the length bytes. Both use the little-endian parameter reader and writer for the
 * header.
 */
#include "unitsim/rcapi_codec.h"

#include <algorithm>

namespace unitsim {

namespace {
// Bytes kept read before the buffer is compacted.
constexpr std::size_t kCompactAt = 64 * 1024;

bool IsDriverMessage(std::uint8_t command, std::uint8_t subcommand)
{
    return subcommand == capi::kDriverSub && (command & 0xF0) >= 0xE0;
}
} // namespace

void RcapiFrameReader::Feed(std::span<const std::uint8_t> bytes)
{
    if (m_broken)
        return;
    // Bytes before m_start are already handed out. Erasing them only in large portions avoids
    // moving the rest of the buffer for every frame.
    if (m_start >= kCompactAt) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

std::optional<std::vector<std::uint8_t>> RcapiFrameReader::Next()
{
    if (m_broken || m_buffer.size() - m_start < kRcapiHeaderSize)
        return std::nullopt;
    // The bytes 01 2C give 300, the two length bytes included.
    const std::size_t length = (std::size_t{m_buffer[m_start]} << 8) | m_buffer[m_start + 1];
    // Ten bytes is the least that holds both headers. A length of 0 would leave m_start in place,
    // and one of 1 would make the subtraction below wrap.
    if (length < kRcapiHeaderSize + kCapiHeaderSize) {
        m_broken = true;
        m_buffer.clear();
        m_start = 0;
        return std::nullopt;
    }
    // m_start stays put, so the same length is read again after the next Feed. One Feed can also
    // complete several frames, so Next is to be called until it returns nothing.
    if (m_buffer.size() - m_start < length)
        return std::nullopt;
    const auto first = m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start + kRcapiHeaderSize);
    std::vector<std::uint8_t> frame(first, first + static_cast<std::ptrdiff_t>(length - kRcapiHeaderSize));
    m_start += length;
    if (m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    }
    return frame;
}

std::optional<CapiMessage> DecodeCapiMessage(std::span<const std::uint8_t> frame, std::string& error)
{
    if (frame.size() < kCapiHeaderSize) {
        error = "message shorter than its header";
        return std::nullopt;
    }
    CapiParameterReader header(frame);
    const std::size_t capiLength = header.Word();
    CapiMessage message;
    message.application = header.Word();
    message.command = header.Byte();
    message.subcommand = header.Byte();
    message.number = header.Word();
    std::size_t end = capiLength;
    // With a length of 0 the rest of a driver frame is all parameters, and data stays empty.
    if (capiLength == 0 && IsDriverMessage(message.command, message.subcommand))
        end = frame.size();
    if (end < kCapiHeaderSize || end > frame.size()) {
        error = "message length " + std::to_string(capiLength) + " does not fit its frame of " +
                std::to_string(frame.size()) + " bytes";
        return std::nullopt;
    }
    // In a frame of 30 bytes with a CAPI length of 22, 14 bytes are parameters and the last 8 are
    // data.
    message.parameters.assign(frame.begin() + kCapiHeaderSize, frame.begin() + static_cast<std::ptrdiff_t>(end));
    message.data.assign(frame.begin() + static_cast<std::ptrdiff_t>(end), frame.end());
    return message;
}

std::vector<std::uint8_t> EncodeRcapiFrame(const CapiMessage& message)
{
    const std::size_t capiLength = kCapiHeaderSize + message.parameters.size();
    const std::size_t total = kRcapiHeaderSize + capiLength + message.data.size();
    CapiParameterWriter writer;
    // Written byte by byte because the frame length has its high byte first, while Word puts the
    // low byte first. Two bytes express totals up to 65535.
    writer.Byte(static_cast<std::uint8_t>(total >> 8)).Byte(static_cast<std::uint8_t>(total));
    writer.Word(IsDriverMessage(message.command, message.subcommand) ? 0 : static_cast<std::uint16_t>(capiLength));
    writer.Word(message.application).Byte(message.command).Byte(message.subcommand).Word(message.number);
    std::vector<std::uint8_t> bytes = writer.Take();
    bytes.insert(bytes.end(), message.parameters.begin(), message.parameters.end());
    bytes.insert(bytes.end(), message.data.begin(), message.data.end());
    return bytes;
}

std::uint8_t CapiParameterReader::Byte()
{
    // m_at never passes the end here, however often a short reader is asked.
    if (m_at >= m_bytes.size()) {
        m_short = true;
        return 0;
    }
    return m_bytes[m_at++];
}

std::uint16_t CapiParameterReader::Word()
{
    // The low byte is read in a statement of its own, since the operands of | have no fixed order
    // of evaluation.
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
}

std::uint32_t CapiParameterReader::Dword()
{
    const std::uint32_t low = Word();
    return low | (std::uint32_t{Word()} << 16);
}

std::vector<std::uint8_t> CapiParameterReader::Struct()
{
    std::size_t length = Byte();
    if (length == 0xFF)
        length = Word();
    // A struct that claims more than is left yields the bytes there are and marks the reader
    // short.
    const std::size_t available = m_bytes.size() - std::min(m_at, m_bytes.size());
    if (length > available) {
        m_short = true;
        length = available;
    }
    std::vector<std::uint8_t> bytes(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at),
                                    m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at + length));
    m_at += length;
    return bytes;
}

CapiParameterWriter& CapiParameterWriter::Byte(std::uint8_t value)
{
    m_bytes.push_back(value);
    return *this;
}

CapiParameterWriter& CapiParameterWriter::Word(std::uint16_t value)
{
    return Byte(static_cast<std::uint8_t>(value)).Byte(static_cast<std::uint8_t>(value >> 8));
}

CapiParameterWriter& CapiParameterWriter::Dword(std::uint32_t value)
{
    return Word(static_cast<std::uint16_t>(value)).Word(static_cast<std::uint16_t>(value >> 16));
}

CapiParameterWriter& CapiParameterWriter::Struct(std::span<const std::uint8_t> bytes)
{
    // 254 bytes still fit the short form; 255 needs the long one, because 0xFF in the length byte
    // announces a word.
    if (bytes.size() < 0xFF) {
        Byte(static_cast<std::uint8_t>(bytes.size()));
    } else {
        Byte(0xFF).Word(static_cast<std::uint16_t>(bytes.size()));
    }
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

} // namespace unitsim
