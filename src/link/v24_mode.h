#pragma once
// The line settings of a serial port, as the RS-232 transport states them in a
// mode text ("baud=19200 parity=N data=8 stop=1"), and what they become on a
// terminal device: raw bytes, no hardware or software flow control, the
// receiver on, modem control lines ignored for input.
#include <cstdint>
#include <string>
#include <string_view>

struct termios;

struct V24LineSettings {
    int baudRate = 19200;
    int dataBits = 8;  // 5..8
    char parity = 'N'; // N none, E even, O odd, M mark, S space (capitals)
    int stopBits = 0;  // 0 one, 1 one and a half, 2 two
};

// "baud=%d parity=%c data=%d stop=%s".
std::string BuildV24ModeText(int baudRate, int dataBits, int parity, std::string_view stopBits);

// Reads a mode text: blank-separated "key=value" items, keys baud, parity,
// data and stop in any case and order, each at most once. Values: baud a
// decimal number the device can run at (see IsSupportedBaudRate), parity one
// of N E O M S in any case, data 5..8, stop "1", "1.5" or "2". Items left out
// keep the value `settings` had. False, with `settings` unchanged, for any
// other item, value or character.
bool ParseV24ModeText(std::string_view text, V24LineSettings& settings);

// The standard rates of a terminal device (50 .. 4000000 baud).
bool IsSupportedBaudRate(int baudRate);

// Raw mode on a terminal record: no input translation, no output processing,
// no echo, no line editing or signals; no hardware or software flow control;
// CLOCAL and CREAD on; reads never block (VMIN and VTIME 0).
void MakeV24Raw(termios& record);

// Puts the settings into a terminal record: raw mode, the character size,
// parity, stop bits and speed. One and a half stop bits is the
// device's two-stop-bit setting (which a UART sends as 1.5 with 5 data bits).
// False, with the record unchanged, when the speed is not supported.
bool ApplyV24LineSettings(termios& record, const V24LineSettings& settings);

// The settings a terminal record holds (for checks and tests).
V24LineSettings ReadV24LineSettings(const termios& record);

// Time-outs of the port. Reads return at once with what is waiting (the
// reader waits for data on its own); a write may take the constant plus the
// multiplier per byte before it counts as failed.
struct V24Timeouts {
    std::uint32_t readInterval = 0xFFFFFFFF;
    std::uint32_t readTotalMultiplier = 0;
    std::uint32_t readTotalConstant = 1000;
    std::uint32_t writeTotalMultiplier = 1;
    std::uint32_t writeTotalConstant = 10;
};

// 19200 / baud ms per byte, at least 1; a baud rate of 0 counts as 38000.
std::uint32_t V24WriteMultiplierMs(int baudRate);
V24Timeouts V24TimeoutsFor(int baudRate);
