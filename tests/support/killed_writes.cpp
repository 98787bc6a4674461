#include "support/killed_writes.h"

#include "platform/file_io.h"

#include <chrono>
#include <fstream>
#include <string>

namespace testsupport {

std::filesystem::path PlaceKilledWriteLeftover(const std::filesystem::path& target, int n)
{
    // A process id no process has: above the largest the kernel hands out.
    const std::filesystem::path leftover =
        target.parent_path() / (platform::TemporaryPrefix(target) + "4194305-" + std::to_string(n));
    std::ofstream(leftover) << "half written";
    std::filesystem::last_write_time(leftover, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    return leftover;
}

} // namespace testsupport
