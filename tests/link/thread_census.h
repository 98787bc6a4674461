#pragma once
// What this process's threads of one name are doing, read from /proc: how many
// there are and how often they went to sleep (voluntary context switches).
#include <filesystem>
#include <fstream>
#include <string>

namespace threadcensus {

struct NamedThreads {
    int count = 0;
    long sleeps = 0; // voluntary context switches of all of them
};

inline NamedThreads ThreadsNamed(const std::string& name)
{
    NamedThreads found;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string threadName;
        std::getline(comm, threadName);
        if (threadName != name)
            continue;
        ++found.count;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                found.sleeps += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return found;
}

} // namespace threadcensus
