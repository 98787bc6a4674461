#pragma once
// The processor time of this process's threads by name, from the scheduler's
// own count (/proc/self/task/*/schedstat, in nanoseconds): an idle figure
// split into the threads that make it.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace bench_support {

// Seconds of processor time so far per thread name; the process's first
// thread (the window's) is "window thread".
inline std::map<std::string, double> CpuSecondsByThreadName()
{
    std::map<std::string, double> seconds;
    const std::string first = std::to_string(::getpid());
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::ifstream schedstat(task.path() / "schedstat");
        std::string name;
        double nanoseconds = 0;
        if (!std::getline(comm, name) || !(schedstat >> nanoseconds))
            continue; // ended meanwhile
        seconds[task.path().filename() == first ? "window thread" : name] += nanoseconds * 1e-9;
    }
    return seconds;
}

} // namespace bench_support
