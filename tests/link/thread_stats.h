#pragma once
// This process's threads as the system counts them (/proc/self/task): which
// threads carry a name, and how often one woke and how long it ran, for tests
// that bound what an idle or misbehaving link costs.
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <vector>

namespace iplinktest {

// The system ids of this process's threads of that name.
inline std::vector<pid_t> ThreadsNamed(const std::string& name)
{
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string threadName;
        if (std::getline(comm, threadName) && threadName == name)
            found.push_back(static_cast<pid_t>(std::stol(task.path().filename().string())));
    }
    return found;
}

inline std::filesystem::path TaskPath(pid_t thread)
{
    return std::filesystem::path("/proc/self/task") / std::to_string(thread);
}

inline bool ThreadExists(pid_t thread)
{
    std::error_code error;
    return std::filesystem::exists(TaskPath(thread), error);
}

// The times the thread was switched out so far (it gave up the processor to
// wait, or was made to): each wake-up of a waiting thread shows here. -1 when
// the thread is gone.
inline long ThreadSwitches(pid_t thread)
{
    std::ifstream status(TaskPath(thread) / "status");
    long switches = -1;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            switches = (switches < 0 ? 0 : switches) + std::stol(line.substr(line.find(':') + 1));
    }
    return switches;
}

// The processor time the thread has used so far, in ms (-1 when it is gone).
inline long ThreadCpuMs(pid_t thread)
{
    std::ifstream schedstat(TaskPath(thread) / "schedstat");
    double nanoseconds = 0;
    return schedstat >> nanoseconds ? static_cast<long>(nanoseconds / 1e6) : -1;
}

} // namespace iplinktest
