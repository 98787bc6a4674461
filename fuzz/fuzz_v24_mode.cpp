// deps: qx4_link
// The serial settings as they come from the settings file: the mode text built
// from the stored values and read back, port names and the port table of the
// environment, the connection text of the control-interface list, and the
// port field's conversions. Nothing may read outside its text, and what is
// read must make sense: a parsed line is one a terminal can run.
#include "link/serial_port_names.h"
#include "link/serial_ports.h"
#include "link/v24_mode.h"
#include "link/v24_parameter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <termios.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    V24LineSettings settings;
    if (ParseV24ModeText(text, settings)) {
        if (!IsSupportedBaudRate(settings.baudRate) || settings.dataBits < 5 || settings.dataBits > 8 ||
            std::string_view("NEOMS").find(settings.parity) == std::string_view::npos ||
            (settings.stopBits != 0 && settings.stopBits != 1 && settings.stopBits != 2))
            std::abort();
        termios record{};
        if (!ApplyV24LineSettings(record, settings))
            std::abort();
    }

    // Stored numbers of any size go into the mode text.
    if (size >= 12) {
        int values[3];
        for (int i = 0; i < 3; ++i)
            values[i] = static_cast<int>(data[4 * i] | (data[4 * i + 1] << 8) | (data[4 * i + 2] << 16) |
                                         (static_cast<std::uint32_t>(data[4 * i + 3]) << 24));
        V24LineSettings stored;
        ParseV24ModeText(BuildV24ModeText(values[0], values[1], values[2], text.substr(12)), stored);
        V24WriteMultiplierMs(values[0]);
    }

    ParseComPortNumber(text);
    ParseSerialPortTable(text);
    SerialDevicePath(text);
    SerialPortNumberForDevice(text);
    PortNameFromDisplay(text);
    DisplayFromPortName(text);
    StopBitsFromText(text);
    ParseV24ConnectionText(text);
    return 0;
}
