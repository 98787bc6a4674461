// Station messages: the command-24 layout in both directions.
#include "unit/station_message.h"

#include "platform/cp1252.h"

namespace {

// Index of the command byte. The fields follow from index 9, and the telegram type sits just
// before it at index 7.
constexpr int kCommandByte = 8;
// Counted from the command byte, 14 in all. The reader starts one byte later and so asks for 13.
constexpr std::size_t kFixedSize = 1 + 5 + 4 + 4; // command, five bytes, two values
// The largest count a 16-bit length field can carry.
constexpr std::size_t kMaxField = 0xFFFF;

// Appends fields one after another, starting at the command byte. It tests no limit itself, so the
// whole size must be checked against the telegram before the first write.
class Writer {
public:
    explicit Writer(COBNStyleTelegram& telegram) : m_telegram(telegram) {}

    void Byte(int value) { m_telegram.SetByte(m_pos++, static_cast<std::uint8_t>(value)); }
    void BigEndian32(std::uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            Byte(static_cast<int>((value >> shift) & 0xFF));
    }
    void Bytes(const void* bytes, std::size_t count)
    {
        if (count != 0)
            m_telegram.SetData(m_pos, bytes, static_cast<int>(count), false);
        m_pos += static_cast<int>(count);
    }
    // The index after the last byte written, which is also the telegram length so far.
    int Position() const { return m_pos; }

private:
    COBNStyleTelegram& m_telegram;
    int m_pos = kCommandByte;
};

// Reads fields in order from the byte after the command. Only Has and AtEnd look at the end; the
// reading methods advance unchecked, so a successful Has must come before them.
class Reader {
public:
    explicit Reader(const CBasicTelegram& telegram) : m_telegram(telegram), m_end(telegram.GetReadableLength()) {}

    bool Has(int count) const { return count >= 0 && m_pos + count <= m_end; }
    bool AtEnd() const { return m_pos >= m_end; }
    int Byte() { return m_telegram.GetByte(m_pos++); }
    std::uint32_t BigEndian32()
    {
        std::uint32_t value = 0;
        for (int k = 0; k < 4; ++k)
            value = (value << 8) | static_cast<std::uint32_t>(Byte());
        return value;
    }
    int LittleEndian16()
    {
        // The first byte is read in its own statement because the operands of | have no fixed
        // evaluation order. Bytes 05 01 give 0x0105, or 261.
        const int low = Byte();
        return low | (Byte() << 8);
    }
    int BigEndian16()
    {
        const int high = Byte();
        return (high << 8) | Byte();
    }
    // Count bytes from the current position; the caller checked Has(count).
    std::string Text(int count)
    {
        // The length counts Windows-1252 bytes, so the field is cut out first and converted
        // afterwards; the UTF-8 result can be longer than count.
        const auto* begin = reinterpret_cast<const char*>(m_telegram.GetData() + m_pos);
        const std::string narrow(begin, static_cast<std::size_t>(count));
        m_pos += count;
        return platform::Cp1252ToUtf8(narrow);
    }
    std::vector<std::uint8_t> Data(int count)
    {
        const std::uint8_t* begin = m_telegram.GetData() + m_pos;
        m_pos += count;
        return {begin, begin + count};
    }

private:
    const CBasicTelegram& m_telegram;
    int m_end;
    int m_pos = kCommandByte + 1;
};

// A narrow text field: a 16-bit little-endian length and the characters.
bool ReadText(Reader& reader, std::string& text)
{
    // Two checks are needed, one for the length field and one for the characters it announces.
    // After a failure the position may already have moved, so reading cannot resume.
    if (!reader.Has(2))
        return false;
    const int count = reader.LittleEndian16();
    if (!reader.Has(count))
        return false;
    text = reader.Text(count);
    return true;
}

} // namespace

namespace {

// The data block (length and bytes) travels only when there is data.
std::size_t DataBlockSize(const StationMessage& message)
{
    return message.data.empty() ? 0 : 2 + message.data.size();
}

} // namespace

std::size_t StationMessageSize(const StationMessage& message)
{
    // Sizes are taken after conversion, as a character of two UTF-8 bytes may need one on the
    // wire. Texts "ab" and "" with 3 data bytes need 14 + 4 + 2 + 5 = 25.
    return kFixedSize + 2 + platform::Utf8ToCp1252(message.text1).size() + 2 +
           platform::Utf8ToCp1252(message.text2).size() + DataBlockSize(message);
}

bool FillStationMessageTelegram(COBNStyleTelegram& telegram, const StationMessage& message)
{
    const std::string text1 = platform::Utf8ToCp1252(message.text1);
    const std::string text2 = platform::Utf8ToCp1252(message.text2);
    // Both refusals come before the first write, so a message that does not fit leaves the
    // telegram unchanged.
    if (text1.size() > kMaxField || text2.size() > kMaxField || message.data.size() > kMaxField)
        return false;
    const std::size_t size = kFixedSize + 2 + text1.size() + 2 + text2.size() + DataBlockSize(message);
    // The eight bytes ahead of the command also take up writable length.
    if (kCommandByte + size > static_cast<std::size_t>(telegram.GetWritableLength()))
        return false;

    Writer out(telegram);
    out.Byte(24);
    // This order must match ReadStationMessage. Byte keeps the low eight bits, so each of these
    // fields carries 0 to 255.
    for (const int value : {message.source, message.target, message.subCommand, message.p1, message.p2})
        out.Byte(value);
    out.BigEndian32(message.value1);
    out.BigEndian32(message.value2);
    for (const std::string* text : {&text1, &text2}) {
        // Text lengths go low byte first, the data length below high byte first: 300 is sent as 2C
        // 01 here and as 01 2C there.
        out.Byte(static_cast<int>(text->size() & 0xFF));
        out.Byte(static_cast<int>(text->size() >> 8));
        out.Bytes(text->data(), text->size());
    }
    if (!message.data.empty()) {
        out.Byte(static_cast<int>(message.data.size() >> 8));
        out.Byte(static_cast<int>(message.data.size() & 0xFF));
        out.Bytes(message.data.data(), message.data.size());
    }
    telegram.SetByte(7, kTelegramTypeUnitData);
    telegram.SetLength(out.Position());
    return true;
}

std::optional<StationMessage> ReadStationMessage(const CBasicTelegram& telegram)
{
    Reader in(telegram);
    // One check covers all the fixed fields, up to and including value2. The command byte itself
    // is not examined, so the caller must already know that this is command 24.
    if (!in.Has(5 + 4 + 4))
        return std::nullopt;
    StationMessage message;
    message.source = in.Byte();
    message.target = in.Byte();
    message.subCommand = in.Byte();
    message.p1 = in.Byte();
    message.p2 = in.Byte();
    message.value1 = in.BigEndian32();
    message.value2 = in.BigEndian32();
    if (!ReadText(in, message.text1) || !ReadText(in, message.text2))
        return std::nullopt;
    // Ending here is a complete message, while a single leftover byte fails the next check.
    if (in.AtEnd())
        return message;
    if (!in.Has(2))
        return std::nullopt;
    const int count = in.BigEndian16();
    // Bytes after the announced data are ignored, and a length of 0 gives empty data.
    if (!in.Has(count))
        return std::nullopt;
    message.data = in.Data(count);
    return message;
}
