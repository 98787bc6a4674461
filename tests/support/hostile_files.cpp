/*
 * Makes the three files with plain system calls: MakeHostileFiles fixes the paths first, then
 * fills each, the last through MakeSparseFile.
 */
#include "support/hostile_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

std::vector<HostileFile> MakeHostileFiles(const std::filesystem::path& folder, const std::string& extension,
                                          std::uintmax_t oversizedBytes)
{
    std::vector<HostileFile> files{{"fifo", folder / ("fifo" + extension)},
                                   {"dev-zero", folder / ("dev-zero" + extension)},
                                   {"oversized", folder / ("oversized" + extension)}};
    ::mkfifo(files[0].path.c_str(), 0600);
    std::filesystem::create_symlink("/dev/zero", files[1].path);
    MakeSparseFile(files[2].path, oversizedBytes);
    return files;
}

bool MakeSparseFile(const std::filesystem::path& path, std::uintmax_t bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Growing the emptied file writes no data; the new range is a hole that reads as zeros.
    const bool sized = ::ftruncate(fd, static_cast<off_t>(bytes)) == 0;
    // close stands first so that the descriptor is released even when sizing failed.
    return ::close(fd) == 0 && sized;
}

} // namespace testsupport
