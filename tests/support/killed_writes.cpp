#include "support/killed_writes.h"

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

pid_t PidOfAnEndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return child;
}

std::filesystem::path PlaceKilledWriteLeftover(const std::filesystem::path& target, pid_t writer,
                                               std::chrono::seconds age)
{
    const std::filesystem::path leftover =
        target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(writer) + "-0");
    std::ofstream(leftover) << "half written";
    std::filesystem::last_write_time(leftover, std::filesystem::file_time_type::clock::now() - age);
    return leftover;
}

} // namespace testsupport
