#pragma once
// The parameter texts of the control-interface list: how a slot's link is
// reached, as the list shows it and as its settings dialog edits it.
//   RS-232:      "COM11; 115200 Baud"
//   TCP and UDP: "10.0.0.5; 10000; eth0", or "10.0.0.5; 10000" without adapter
#include <string>
#include <string_view>

inline constexpr int kDefaultListBaudRate = 38400;
inline constexpr int kDefaultListRemotePort = 10000;

struct Rs232Parameter {
    std::string port = "COM1"; // "COM3", or "\\.\COM12" above COM9
    int baudRate = kDefaultListBaudRate;
};

struct IpParameter {
    std::string address = "127.0.0.1";
    int port = kDefaultListRemotePort;
    std::string adapter;
};

// "%s; %d Baud" with the port from "COM" on (a leading "\\.\" dropped).
std::string FormatRs232Parameter(std::string_view port, int baudRate);
// "%s; %d; %s", or "%s; %d" without an adapter.
std::string FormatIpParameter(std::string_view address, int port, std::string_view adapter);

// The port is the trimmed text before the first ';'; "COM<n>" becomes "COM<n>"
// for n <= 9 and "\\.\COM<n>" above, any other name stays as written. The baud
// rate is the number after the ';' (38400 when there is none). Without a ';', or
// with only blanks before it, the result is false with port "COM1" and 38400 baud.
bool ParseRs232Parameter(std::string_view text, Rs232Parameter& out);
// One to three fields split at ';': address, port, adapter (each trimmed). The
// port reads as -1 when it is not a number. Any other field count: false with
// the defaults (127.0.0.1, 10000, no adapter). TCP and UDP read the same.
bool ParseIpParameter(std::string_view text, IpParameter& out);
