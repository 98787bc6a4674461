#include "link/ping_command.h"

#include "app/run_program.h"
#include "link/ip_address.h"

bool PingCommandReachable(const std::string& address)
{
    if (!IsUsableHostText(address))
        return false;
    ProgramRunOptions options;
    options.timeoutMs = kPingCommandTimeoutMs;
    options.discardOutput = true;
    options.endAtTimeout = true;
    // Two requests 200 ms apart, each answer awaited at most a second; "--" ends
    // the options, although a usable host text never starts with '-'.
    const ProgramRunResult result =
        RunProgramWithResult("ping", {"-c", "2", "-i", "0.2", "-W", "1", "--", address}, options);
    if (!result.started)
        return true;
    return result.finished && result.exitCode == 0;
}
