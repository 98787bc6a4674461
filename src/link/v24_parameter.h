#pragma once
// CV24Parameter: the stored parameters of an RS-232 link (port, baud rate,
// data bits, parity, stop bits) with their archive form, and the connection
// text of the control-interface list ("COM3,115200").
#include <cstdint>
#include <string>
#include <string_view>

class TelegramArchive;

class CV24Parameter {
public:
    std::string port = "COM1"; // the name as stored, "COM3" or "\\.\COM12"
    int baudRate = 19200;
    std::uint8_t dataBits = 8;
    std::uint8_t parity = 0;   // the mode text's character; whoever fills a record sets 'N'
    std::uint8_t stopBits = 0; // 0 one, 1 one and a half, 2 two

    // Archive form: the port as the class library stores a wide string (a
    // length marker, then UTF-16LE), the baud rate in 4 bytes (low byte first),
    // then data bits, parity and stop bits, one byte each. Storing or loading
    // as the archive is. Loading also takes the narrow string form
    // (Windows-1252 bytes). False when the archive ran out or failed; the
    // record is then unchanged.
    bool Serialize(TelegramArchive& archive);

    bool operator==(const CV24Parameter&) const = default;
};

// The stop-bits text of the settings and the mode text: 1 "1.5", 2 "2",
// anything else "1".
std::string_view StopBitsText(int stopBits);
// "1.5" gives 1 and "2" gives 2 (in any case; blanks around are ignored);
// any other text 0.
std::uint8_t StopBitsFromText(std::string_view text);

// The connection text of an RS-232 entry: "<port>,<baud>". When a ',' follows
// at least one character, the port is the text before it and the baud rate
// the number after it (blanks and a sign allowed in front, read up to the
// first non-digit), 38400 when there is none or it does not fit an int.
// Otherwise the whole text is the port and the baud rate is 38400.
// Data bits 8, parity 'N', one stop bit.
CV24Parameter ParseV24ConnectionText(std::string_view text);

constexpr int kV24ProfileBaudRate = 38400;
