// qx4-unitsim: serves simulated units on loopback until SIGINT or SIGTERM.
//   qx4-unitsim [--udp PORT] [--tcp PORT] [--address ADDR] [--pty] [unit options] [--unit --udp PORT ...]
// --help prints the usage and ends. Port 0 picks a free port. Once every unit listens, one line per socket is
// printed, "udp ADDR:PORT" / "tcp ADDR:PORT" (and "pty /dev/pts/N" for --pty,
// "capi ADDR:PORT" for --capi),
// unit by unit, so scripts can read the ports. "--unit" starts the options of
// a further unit. Every unit serves its synchronisation files (hardware type 54
// unless --hw says otherwise, software type that hardware's own - 57 on 54 -
// unless --sw does), so a console can
// synchronise with it, and six telephone lines; without options one such unit
// listens on UDP port 10000. --ring-every lets a caller ring on one of a unit's
// lines again and again (see ring_schedule.h). Each unit reports its lines'
// levels as a unit does (level_stream.h). --log FILE logs every telegram the
// units receive and send (telegram_log.h).
#include "unitsim/capi_endpoint.h"
#include "unitsim/command_line.h"
#include "unitsim/factory_settings.h"
#include "unitsim/level_stream.h"
#include "unitsim/line_information.h"
#include "unitsim/line_model.h"
#include "unitsim/pty_adapter.h"
#include "unitsim/pty_option.h"
#include "unitsim/ring_schedule.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/sip_debug_log.h"
#include "unitsim/sip_registrations.h"
#include "unitsim/socket_util.h"
#include "unitsim/system_health.h"
#include "unitsim/telegram_log.h"
#include "unitsim/text_console.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_io_group.h"
#include "unitsim/unit_sync_files.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace {

// The address of a console on this machine as the unit reports its PCs (first
// byte most significant): the unit listens on that address of the loopback.
std::uint32_t LocalPc(const unitsim::UnitOptions& options)
{
    sockaddr_in address{};
    return unitsim::MakeIpv4Address(options.address, 0, address) ? ntohl(address.sin_addr.s_addr) : 0;
}

// Waits for SIGINT or SIGTERM; meanwhile the callers ring and the units report
// their levels when that is due.
void WaitForStopSignal(const sigset_t& stopSignals, std::vector<unitsim::RingSchedule>& rings,
                       std::vector<unitsim::LevelStream>& levels,
                       std::vector<std::unique_ptr<unitsim::LineModel>>& lines,
                       std::vector<std::unique_ptr<unitsim::UnitSyncFiles>>& syncFiles)
{
    using Clock = unitsim::RingSchedule::Clock;
    for (;;) {
        const auto now = Clock::now();
        auto next = now + std::chrono::hours(1);
        for (std::size_t i = 0; i < rings.size(); ++i) {
            if (!rings[i].Active())
                continue;
            rings[i].Step(now, *lines[i]);
            next = std::min(next, rings[i].NextDue());
        }
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (now >= levels[i].NextDue())
                levels[i].Step(now, *lines[i], syncFiles[i]->AudioInterfaces());
            next = std::min(next, levels[i].NextDue());
        }
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(next - Clock::now());
        const auto bounded = std::max(wait, std::chrono::nanoseconds(std::chrono::milliseconds(1)));
        timespec timeout{};
        timeout.tv_sec = static_cast<std::time_t>(bounded.count() / 1000000000);
        timeout.tv_nsec = static_cast<long>(bounded.count() % 1000000000);
        if (sigtimedwait(&stopSignals, nullptr, &timeout) >= 0)
            return;
        if (errno != EAGAIN && errno != EINTR)
            return;
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<unitsim::UnitSetup> units;
    std::string error;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (unitsim::AsksForHelp(arguments)) {
        std::printf("%s%s%s", unitsim::kUsage, unitsim::kPtyUsage, unitsim::kLogUsage);
        return 0;
    }
    std::optional<std::string> logPath;
    if (!unitsim::TakeLogOption(arguments, logPath, error)) {
        std::fprintf(stderr, "qx4-unitsim: %s\n%s%s%s", error.c_str(), unitsim::kUsage, unitsim::kPtyUsage,
                     unitsim::kLogUsage);
        return 2;
    }
    const std::vector<bool> ptys = unitsim::TakePtyOptions(arguments);
    if (!unitsim::ParseCommandLine(arguments, units, error)) {
        std::fprintf(stderr, "qx4-unitsim: %s\n%s%s%s", error.c_str(), unitsim::kUsage, unitsim::kPtyUsage,
                     unitsim::kLogUsage);
        return 2;
    }
    std::FILE* logFile = nullptr;
    if (logPath) {
        logFile = *logPath == "-" ? stderr : std::fopen(logPath->c_str(), "a");
        if (logFile == nullptr) {
            std::fprintf(stderr, "qx4-unitsim: cannot open the log file %s: %s\n", logPath->c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    // Outlives the units, which call it until they stop.
    std::optional<unitsim::TelegramLog> telegramLog;
    if (logFile != nullptr)
        telegramLog.emplace(logFile);

    // The units' threads inherit the blocked signals; only sigwait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Destroyed in reverse: lines and files before their server, the server before its unit.
    std::vector<std::unique_ptr<unitsim::SimulatedUnit>> running;
    std::vector<std::unique_ptr<unitsim::UnitFileServer>> servers;
    std::vector<std::unique_ptr<unitsim::UnitSyncFiles>> syncFiles;
    std::vector<std::unique_ptr<unitsim::SipRegistrations>> sipRegistrations;
    std::vector<std::unique_ptr<unitsim::FactorySettings>> factorySettings;
    std::vector<std::unique_ptr<unitsim::SystemHealth>> health;
    std::vector<std::unique_ptr<unitsim::LineModel>> lines;
    std::vector<std::unique_ptr<unitsim::TextConsole>> consoles;
    // Each console's SIP debug log; goes before its console.
    std::vector<std::unique_ptr<unitsim::SipDebugLog>> sipLogs;
    // The units share a few I/O threads (unitsim/unit_io_group.h).
    std::vector<std::shared_ptr<unitsim::UnitIoGroup>> ioGroups;
    try {
        ioGroups = unitsim::UnitIoGroup::ForUnits(static_cast<int>(units.size()));
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "qx4-unitsim: cannot start the I/O threads: %s\n", error.what());
        return 1;
    }
    for (const auto& setup : units) {
        unitsim::UnitOptions options = setup.link;
        options.ioGroup = ioGroups[running.size() % ioGroups.size()];
        auto unit = std::make_unique<unitsim::SimulatedUnit>(options);
        if (telegramLog)
            telegramLog->Watch(*unit, static_cast<int>(running.size()) + 1);
        if (!unit->Start()) {
            std::fprintf(stderr, "qx4-unitsim: cannot listen on %s (udp %u, tcp %u)\n", options.address.c_str(),
                         options.udp ? options.udpPort : 0u, options.tcp ? options.tcpPort : 0u);
            return 1;
        }
        servers.push_back(std::make_unique<unitsim::UnitFileServer>(*unit));
        syncFiles.push_back(std::make_unique<unitsim::UnitSyncFiles>(*servers.back(), setup.sync));
        for (const std::string& name : setup.files) {
            const std::string content = name + "\n";
            servers.back()->Store().Put(name, unitsim::FileBytes(content.begin(), content.end()));
        }
        // The first VoIP line is registered with its main server; tests a PC starts succeed.
        sipRegistrations.push_back(std::make_unique<unitsim::SipRegistrations>(*unit, *syncFiles.back()));
        sipRegistrations.back()->SetLine(0, {true, 1}, {false, 0});
        sipRegistrations.back()->SetAutoFinish(1);
        factorySettings.push_back(std::make_unique<unitsim::FactorySettings>(*syncFiles.back()));
        // LAN 1 up with traffic, and the console on this machine as its connected PC.
        health.push_back(
            std::make_unique<unitsim::SystemHealth>(*unit, *syncFiles.back(),
                                                    unitsim::HealthValues{.connectedPcs = {LocalPc(options)}}));
        lines.push_back(std::make_unique<unitsim::LineModel>(
            *unit, unitsim::LineModelOptions{.loadConfiguration = unitsim::ConfigurationLoader(*syncFiles.back()),
                                             .otherCommands =
                                                 factorySettings.back()->Handler(sipRegistrations.back()->Handler()),
                                             .keepLines = unitsim::LineInformationKeeper(*syncFiles.back())}));
        consoles.push_back(std::make_unique<unitsim::TextConsole>(*unit));
        // "ver" names the firmware the unit's information reports (the About box shows that one).
        consoles.back()->SetFirmwareVersion(setup.sync.softwareVersion);
        // "Record SIP Logfile" switches the unit's SIP debug log on and off through the console.
        sipLogs.push_back(std::make_unique<unitsim::SipDebugLog>(*consoles.back(), *servers.back(), *syncFiles.back()));
        running.push_back(std::move(unit));
    }
    std::vector<std::unique_ptr<unitsim::PtyAdapter>> adapters(running.size());
    for (std::size_t i = 0; i < running.size(); ++i) {
        if (i >= ptys.size() || !ptys[i])
            continue;
        adapters[i] = std::make_unique<unitsim::PtyAdapter>(*running[i]);
        if (!adapters[i]->Start()) {
            std::fprintf(stderr, "qx4-unitsim: cannot open a pseudo-terminal\n");
            return 1;
        }
    }
    std::vector<std::unique_ptr<unitsim::CapiEndpoint>> controllers(running.size());
    for (std::size_t i = 0; i < running.size(); ++i) {
        if (!units[i].capi)
            continue;
        unitsim::CapiEndpoint::Options options = units[i].capiOptions;
        options.address = units[i].link.address;
        controllers[i] = std::make_unique<unitsim::CapiEndpoint>(*running[i], options);
        if (!controllers[i]->Start()) {
            std::fprintf(stderr, "qx4-unitsim: cannot listen for CAPI on %s port %u\n", options.address.c_str(),
                         options.port);
            return 1;
        }
    }
    for (std::size_t i = 0; i < running.size(); ++i) {
        const auto& unit = running[i];
        if (unit->Options().udp)
            std::printf("udp %s:%u\n", unit->Options().address.c_str(), unit->UdpPort());
        if (unit->Options().tcp)
            std::printf("tcp %s:%u\n", unit->Options().address.c_str(), unit->TcpPort());
        if (adapters[i])
            std::printf("pty %s\n", adapters[i]->DevicePath().c_str());
        if (controllers[i])
            std::printf("capi %s:%u\n", unit->Options().address.c_str(), controllers[i]->Port());
    }
    std::fflush(stdout);

    std::vector<unitsim::RingSchedule> rings;
    rings.reserve(units.size());
    const auto start = unitsim::RingSchedule::Clock::now();
    for (const auto& setup : units)
        rings.emplace_back(setup.ring, start);
    std::vector<unitsim::LevelStream> levels(units.size(), unitsim::LevelStream(start));
    WaitForStopSignal(stopSignals, rings, levels, lines, syncFiles);
    controllers.clear();
    adapters.clear();
    sipLogs.clear();
    consoles.clear();
    lines.clear();
    syncFiles.clear();
    servers.clear();
    running.clear();
    if (logFile != nullptr && logFile != stderr)
        std::fclose(logFile);
    return 0;
}
