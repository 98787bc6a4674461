/*
 * Moves the parameters of a serial link between a CV24Parameter record, its byte form in a
 * TelegramArchive and short texts. Serialize takes its direction from the archive and relies on
 * private helpers for length prefixes, 16-bit units and strings, whose reads must follow the order
 * of the writes. Port names are UTF-8 in memory, are written as UTF-16 and can be read in a wide
 * or a narrow form. The text functions do not touch the archive and fall back to defaults instead
 * of failing.
 */
#include "link/v24_parameter.h"

#include "link/telegram_archive.h"
#include "platform/cp1252.h"
#include "platform/trim.h"
#include "platform/utf.h"
#include "util/scan_int.h"

#include <optional>

namespace {

// The class library's string length prefix: one byte below 0xFF, else 0xFF and
// a 16-bit length below 0xFFFF, else 0xFF, 0xFFFF and a 32-bit length. A wide
// string starts with the marker 0xFF 0xFFFE in front of its length.
void WriteLength(TelegramArchive& archive, std::uint32_t length)
{
    // Low byte first, the order in which Read16 puts the value together again.
    const auto put16 = [&](std::uint16_t value) {
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
        archive.WriteBytes(bytes, 2);
    };
    const std::uint8_t escape = 0xFF;
    if (length < 0xFF) {
        const std::uint8_t byte = static_cast<std::uint8_t>(length);
        archive.WriteBytes(&byte, 1);
        return;
    }
    archive.WriteBytes(&escape, 1);
    // 0xFFFE is kept out of the 16-bit form because ReadLength would take it for the wide marker.
    // A length of 300 is written as FF 2C 01, and 65534 as FF FF FF followed by a 32-bit length.
    if (length < 0xFFFE) {
        put16(static_cast<std::uint16_t>(length));
        return;
    }
    put16(0xFFFF);
    archive.WriteUInt32(length);
}

bool Read16(TelegramArchive& archive, std::uint16_t& value)
{
    std::uint8_t bytes[2];
    if (!archive.ReadBytes(bytes, 2))
        return false;
    value = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

// The length and whether the string is wide.
bool ReadLength(TelegramArchive& archive, std::uint32_t& length, bool& wide)
{
    wide = false;
    // Two rounds leave room for one wide marker before the length: FF FE FF 04 sets wide in the
    // first round and gives length 4 in the second.
    for (int markers = 0; markers < 2; ++markers) {
        std::uint8_t byte = 0;
        if (!archive.ReadBytes(&byte, 1))
            return false;
        if (byte < 0xFF) {
            length = byte;
            return true;
        }
        std::uint16_t word = 0;
        if (!Read16(archive, word))
            return false;
        if (word == 0xFFFE) {
            if (wide)
                return false; // a second marker is no length
            wide = true;
            continue;
        }
        if (word < 0xFFFF) {
            length = word;
            return true;
        }
        return archive.ReadUInt32(length) && length != 0xFFFFFFFF;
    }
    return false;
}

std::optional<std::string> ReadString(TelegramArchive& archive)
{
    std::uint32_t length = 0;
    bool wide = false;
    if (!ReadLength(archive, length, wide))
        return std::nullopt;
    // Unit by unit, so a length the archive cannot hold fails at its end
    // instead of asking for memory first.
    if (wide) {
        // The length counts UTF-16 units, so a character outside the BMP takes up two of them.
        std::u16string text;
        for (std::uint32_t i = 0; i < length; ++i) {
            std::uint16_t unit = 0;
            if (!Read16(archive, unit))
                return std::nullopt;
            text.push_back(static_cast<char16_t>(unit));
        }
        return platform::Utf16ToUtf8(text);
    }
    std::string text;
    for (std::uint32_t i = 0; i < length; ++i) {
        std::uint8_t byte = 0;
        if (!archive.ReadBytes(&byte, 1))
            return std::nullopt;
        text.push_back(static_cast<char>(byte));
    }
    return platform::Cp1252ToUtf8(text);
}

void WriteString(TelegramArchive& archive, std::string_view text)
{
    const std::u16string wide = platform::Utf8ToUtf16(text);
    // These are 0xFF and 0xFFFE, low byte first. "COM1" is stored as FF FE FF 04 43 00 4F 00 4D 00
    // 31 00.
    const std::uint8_t marker[3] = {0xFF, 0xFE, 0xFF};
    archive.WriteBytes(marker, 3);
    WriteLength(archive, static_cast<std::uint32_t>(wide.size()));
    for (char16_t unit : wide) {
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(unit), static_cast<std::uint8_t>(unit >> 8)};
        archive.WriteBytes(bytes, 2);
    }
}

} // namespace

bool CV24Parameter::Serialize(TelegramArchive& archive)
{
    if (archive.IsStoring()) {
        WriteString(archive, port);
        archive.WriteUInt32(static_cast<std::uint32_t>(baudRate));
        const std::uint8_t bytes[3] = {dataBits, parity, stopBits};
        archive.WriteBytes(bytes, 3);
        return !archive.Failed();
    }
    // All values are read into locals, in the order they were stored, and the fields are assigned
    // only after the last read has succeeded. This keeps the record whole when the archive ends
    // early.
    const auto loadedPort = ReadString(archive);
    std::uint32_t baud = 0;
    std::uint8_t bytes[3] = {};
    if (!loadedPort || !archive.ReadUInt32(baud) || !archive.ReadBytes(bytes, 3))
        return false;
    port = *loadedPort;
    baudRate = static_cast<int>(baud);
    dataBits = bytes[0];
    parity = bytes[1];
    stopBits = bytes[2];
    return true;
}

std::string_view StopBitsText(int stopBits)
{
    if (stopBits == 1)
        return "1.5";
    if (stopBits == 2)
        return "2";
    return "1";
}

// Reverses StopBitsText for the codes 0, 1 and 2.
std::uint8_t StopBitsFromText(std::string_view text)
{
    text = TrimBlanks(text);
    if (text == "1.5")
        return 1;
    if (text == "2")
        return 2;
    return 0;
}

CV24Parameter ParseV24ConnectionText(std::string_view text)
{
    CV24Parameter record;
    // The class defaults are parity 0 and 19200 baud, so both are replaced before the text is
    // examined. Data bits and stop bits keep their class defaults.
    record.parity = 'N';
    record.baudRate = kV24ProfileBaudRate;
    const std::size_t comma = text.find(',');
    // "COM3,115200" splits at index 4. A comma at index 0 leaves no port name, so ",9600" as a
    // whole becomes the port.
    if (comma == std::string_view::npos || comma == 0) {
        record.port = std::string(text);
        return record;
    }
    record.port = std::string(text.substr(0, comma));
    int baud = 0;
    // The rate set above stays when no number converts, as in "COM3,".
    if (ScanInt(text.substr(comma + 1), baud) == ScanIntResult::Converted)
        record.baudRate = baud;
    return record;
}
