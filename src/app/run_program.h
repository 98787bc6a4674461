#pragma once
// Starting other programs. The program is started directly with its argument
// list (no shell ever sees the arguments), searched in PATH when the file name
// has no slash, with stdin from /dev/null and none of our other descriptors
// (sockets, lock files) inherited.
//
// Waits are bounded by the caller's time-out. A child still running when the
// time-out passes is left running and handed to a process-wide reaper thread,
// which collects its exit status once it ends (checking every 100 ms), so no
// child stays behind as a zombie. The reaper ends when nothing is left to reap.
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

struct ProgramRunOptions {
    std::string folder;          // working folder of the program; empty: ours
    std::uint32_t timeoutMs = 0; // how long to wait for the program's end
    bool discardOutput = false;  // stdout and stderr to /dev/null instead of ours
    bool endAtTimeout = false;   // kill the program (SIGKILL) when the time-out passes
};

struct ProgramRunResult {
    bool started = false;
    bool finished = false; // ended within the time-out (or was killed at it)
    int exitCode = -1;     // exit status when it finished normally, else -1
    pid_t pid = -1;        // process id when started
};

ProgramRunResult RunProgramWithResult(const std::string& file, const std::vector<std::string>& arguments,
                                      const ProgramRunOptions& options);

// Starts the program and waits for its end at most timeoutMs. True when it started.
bool RunProgram(const std::string& file, const std::vector<std::string>& arguments, const std::string& folder = {},
                std::uint32_t timeoutMs = 0);
