// qx4-unitsim: serves simulated units on loopback until SIGINT or SIGTERM.
//   qx4-unitsim --udp PORT [--tcp PORT] [--address ADDR] [--unit --udp PORT ...]
// Port 0 picks a free port. Once every unit listens, one line per socket is
// printed, "udp ADDR:PORT" / "tcp ADDR:PORT", unit by unit, so scripts can read
// the ports. "--unit" starts the options of a further unit.
#include "unitsim/command_line.h"
#include "unitsim/simulated_unit.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<unitsim::UnitOptions> units;
    std::string error;
    if (!unitsim::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), units, error)) {
        std::fprintf(stderr, "qx4-unitsim: %s\n%s", error.c_str(), unitsim::kUsage);
        return 2;
    }

    // The units' threads inherit the blocked signals; only sigwait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::vector<std::unique_ptr<unitsim::SimulatedUnit>> running;
    for (const auto& options : units) {
        auto unit = std::make_unique<unitsim::SimulatedUnit>(options);
        if (!unit->Start()) {
            std::fprintf(stderr, "qx4-unitsim: cannot listen on %s (udp %u, tcp %u)\n", options.address.c_str(),
                         options.udp ? options.udpPort : 0u, options.tcp ? options.tcpPort : 0u);
            return 1;
        }
        running.push_back(std::move(unit));
    }
    for (const auto& unit : running) {
        if (unit->Options().udp)
            std::printf("udp %s:%u\n", unit->Options().address.c_str(), unit->UdpPort());
        if (unit->Options().tcp)
            std::printf("tcp %s:%u\n", unit->Options().address.c_str(), unit->TcpPort());
    }
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    running.clear();
    return 0;
}
