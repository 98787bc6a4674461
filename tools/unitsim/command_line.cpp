#include "unitsim/command_line.h"

#include "unitsim/socket_util.h"

#include <charconv>

namespace unitsim {

const char* const kUsage =
    "usage: qx4-unitsim --udp PORT [--tcp PORT] [--address ADDR] [--unit --udp PORT [--tcp PORT] ...]\n"
    "  serves simulated units until SIGINT or SIGTERM; port 0 picks a free port;\n"
    "  prints \"udp ADDR:PORT\" and \"tcp ADDR:PORT\" lines once listening\n";

namespace {

bool ParsePort(const std::string& text, std::uint16_t& port)
{
    unsigned value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || status != std::errc() || end != text.data() + text.size() || value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

bool CheckUnit(const UnitOptions& unit, std::string& error)
{
    if (!unit.udp && !unit.tcp) {
        error = "a unit needs --udp or --tcp";
        return false;
    }
    sockaddr_in address{};
    if (!MakeIpv4Address(unit.address, 0, address)) {
        error = "not a numeric IPv4 address: " + unit.address;
        return false;
    }
    return true;
}

UnitOptions NoTransports()
{
    UnitOptions options;
    options.udp = false;
    options.tcp = false;
    return options;
}

} // namespace

bool ParseCommandLine(const std::vector<std::string>& arguments, std::vector<UnitOptions>& units, std::string& error)
{
    units.clear();
    UnitOptions current = NoTransports();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--unit") {
            if (!CheckUnit(current, error))
                return false;
            units.push_back(current);
            current = NoTransports();
            continue;
        }
        if (option != "--udp" && option != "--tcp" && option != "--address") {
            error = "unknown option: " + option;
            return false;
        }
        if (i + 1 >= arguments.size()) {
            error = option + " needs a value";
            return false;
        }
        const std::string& value = arguments[++i];
        if (option == "--address") {
            current.address = value;
            continue;
        }
        std::uint16_t port = 0;
        if (!ParsePort(value, port)) {
            error = "not a port: " + value;
            return false;
        }
        if (option == "--udp") {
            current.udp = true;
            current.udpPort = port;
        } else {
            current.tcp = true;
            current.tcpPort = port;
        }
    }
    if (!CheckUnit(current, error))
        return false;
    units.push_back(current);
    return true;
}

} // namespace unitsim
