/*
 * Translates serial line settings between the "key=value" mode text, the V24LineSettings record
 * and the termios record of a terminal device. Text is parsed into settings, settings are put into
 * a termios, and a termios can be read back into settings. One rate table serves all of these
 * steps, so the parser accepts just the rates that can be applied. Parsing and applying work on a
 * copy that is handed over at the end, which leaves the caller's record as it was after a refusal.
 * Write time-outs follow from the baud rate alone.
 */
#include "link/v24_mode.h"

#include "platform/format.h"

#include <array>
#include <charconv>
#include <utility>

#include <termios.h>

namespace {

// A speed_t constant is a code that need not equal its rate, hence the pairs. A rate added here
// becomes valid for parsing, applying and reading back at once; the array size has to grow with
// it.
constexpr std::array<std::pair<int, speed_t>, 30> kSpeeds{{
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
}};

bool SpeedOf(int baudRate, speed_t& speed)
{
    for (const auto& [rate, constant] : kSpeeds) {
        if (rate == baudRate) {
            speed = constant;
            return true;
        }
    }
    return false;
}

// Gives 0 for a speed outside the table, which ReadV24LineSettings passes on as the baud rate.
int RateOf(speed_t speed)
{
    for (const auto& [rate, constant] : kSpeeds) {
        if (constant == speed)
            return rate;
    }
    return 0;
}

// Folds only A..Z, so the result does not depend on the locale.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool ParseDecimal(std::string_view text, int& value)
{
    // Nine digits keep the largest value at 999999999, which fits a 32-bit int, so from_chars
    // below cannot overflow. Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    std::from_chars(text.data(), text.data() + text.size(), value);
    return true;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

std::string BuildV24ModeText(int baudRate, int dataBits, int parity, std::string_view stopBits)
{
    return platform::Format("baud=%d parity=%c data=%d stop=%s", baudRate, parity, dataBits, stopBits);
}

bool IsSupportedBaudRate(int baudRate)
{
    speed_t speed;
    return SpeedOf(baudRate, speed);
}

bool ParseV24ModeText(std::string_view text, V24LineSettings& settings)
{
    // The copy starts with the caller's values, so omitted items keep them. An empty or blank text
    // succeeds and changes nothing.
    V24LineSettings parsed = settings;
    bool seenBaud = false, seenParity = false, seenData = false, seenStop = false;
    std::size_t position = 0;
    while (position < text.size()) {
        if (IsBlank(text[position])) {
            ++position;
            continue;
        }
        // The character at position is not blank here, so each item has at least one character and
        // the outer loop advances. "baud = 9600" fails, because the blanks split it and "baud"
        // alone has no '='.
        std::size_t end = position;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        const std::string_view item = text.substr(position, end - position);
        position = end;

        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            return false;
        const std::string_view key = item.substr(0, equals);
        const std::string_view value = item.substr(equals + 1);
        if (EqualsNoCase(key, "baud")) {
            int rate = 0;
            if (seenBaud || !ParseDecimal(value, rate) || !IsSupportedBaudRate(rate))
                return false;
            parsed.baudRate = rate;
            seenBaud = true;
        } else if (EqualsNoCase(key, "parity")) {
            if (seenParity || value.size() != 1)
                return false;
            const char upper = value[0] >= 'a' && value[0] <= 'z' ? static_cast<char>(value[0] - 'a' + 'A') : value[0];
            if (std::string_view("NEOMS").find(upper) == std::string_view::npos)
                return false;
            parsed.parity = upper;
            seenParity = true;
        } else if (EqualsNoCase(key, "data")) {
            int bits = 0;
            if (seenData || !ParseDecimal(value, bits) || bits < 5 || bits > 8)
                return false;
            parsed.dataBits = bits;
            seenData = true;
        } else if (EqualsNoCase(key, "stop")) {
            if (seenStop)
                return false;
            // The result is a code, not a number of bits: "1.5" gives 1 and "2" gives 2. The text
            // must match exactly, so "1.0" is refused.
            if (value == "1")
                parsed.stopBits = 0;
            else if (value == "1.5")
                parsed.stopBits = 1;
            else if (value == "2")
                parsed.stopBits = 2;
            else
                return false;
            seenStop = true;
        } else {
            return false;
        }
    }
    settings = parsed;
    return true;
}

// Changes the record in place and clears only the named flags; character size, parity, stop bits
// and speed are left for ApplyV24LineSettings.
void MakeV24Raw(termios& t)
{
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                        IXANY | INPCK);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD;
    // With both at 0, a read finds zero bytes when nothing is waiting, so the caller has to wait
    // for data by other means.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

bool ApplyV24LineSettings(termios& record, const V24LineSettings& settings)
{
    speed_t speed;
    if (!SpeedOf(settings.baudRate, speed))
        return false;
    termios t = record;
    MakeV24Raw(t);
    // The character size is a field of several bits, so the old value must go before a new one is
    // ORed in; a leftover CS8 would swallow CS7.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    switch (settings.dataBits) {
    case 5:
        t.c_cflag |= CS5;
        break;
    case 6:
        t.c_cflag |= CS6;
        break;
    case 7:
        t.c_cflag |= CS7;
        break;
    default:
        t.c_cflag |= CS8;
        break;
    }
    // CMSPAR makes the parity bit constant, and PARODD then selects mark (set) or space (clear).
    // Letters must be capitals, as ParseV24ModeText delivers them; 'N' and unlisted values leave
    // parity off.
    switch (settings.parity) {
    case 'E':
        t.c_cflag |= PARENB;
        break;
    case 'O':
        t.c_cflag |= PARENB | PARODD;
        break;
    case 'M':
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case 'S':
        t.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    if (settings.stopBits != 0)
        t.c_cflag |= CSTOPB;
    if (cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0)
        return false;
    record = t;
    return true;
}

// Reverses ApplyV24LineSettings, except that stop bits code 1 comes back as 2, since both are
// stored as CSTOPB.
V24LineSettings ReadV24LineSettings(const termios& record)
{
    V24LineSettings settings;
    settings.baudRate = RateOf(cfgetospeed(&record));
    switch (record.c_cflag & CSIZE) {
    case CS5:
        settings.dataBits = 5;
        break;
    case CS6:
        settings.dataBits = 6;
        break;
    case CS7:
        settings.dataBits = 7;
        break;
    default:
        settings.dataBits = 8;
        break;
    }
    // CMSPAR has to be tested before odd and even, because mark also sets PARODD and would
    // otherwise read as odd.
    if ((record.c_cflag & PARENB) == 0)
        settings.parity = 'N';
    else if ((record.c_cflag & CMSPAR) != 0)
        settings.parity = (record.c_cflag & PARODD) != 0 ? 'M' : 'S';
    else
        settings.parity = (record.c_cflag & PARODD) != 0 ? 'O' : 'E';
    settings.stopBits = (record.c_cflag & CSTOPB) != 0 ? 2 : 0;
    return settings;
}

std::uint32_t V24WriteMultiplierMs(int baudRate)
{
    // The substitute for 0 avoids a division by zero. The division drops the remainder: 9600 baud
    // gives 2, 110 gives 174, and 115200 gives 0, which is raised to 1.
    const int rate = baudRate == 0 ? 38000 : baudRate;
    const int multiplier = 19200 / rate;
    return multiplier < 1 ? 1u : static_cast<std::uint32_t>(multiplier);
}

V24Timeouts V24TimeoutsFor(int baudRate)
{
    V24Timeouts timeouts;
    timeouts.writeTotalMultiplier = V24WriteMultiplierMs(baudRate);
    return timeouts;
}
