#include "platform/file_io.h"

#include "platform/unique_fd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The file a path finally names, so that writing through a symbolic link
// replaces the file it points to and not the link itself.
fs::path FollowLinks(fs::path path)
{
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++hops) {
        const fs::path link = fs::read_symlink(path, ec);
        if (ec)
            break;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;
}

std::string TemporaryPrefix(const fs::path& target)
{
    return "." + target.filename().string() + ".tmp-";
}

// The process id in a temporary file's name ("<prefix><pid>-<n>"); 0 when the
// name is not one of ours.
pid_t WriterOf(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix))
        return 0;
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find('-');
    const std::string_view pid = name.substr(0, dash);
    const std::string_view count = dash == std::string_view::npos ? std::string_view{} : name.substr(dash + 1);
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(pid) || !digits(count))
        return 0;
    const long value = std::stol(std::string(pid));
    return value > 0 && value <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(value) : 0;
}

// The writer of any target's temporary file (".<name>.tmp-<pid>-<n>"); 0
// for a name that is not one of ours.
pid_t WriterOfAny(std::string_view name)
{
    const std::size_t mark = name.rfind(".tmp-");
    if (!name.starts_with('.') || mark == std::string_view::npos || mark < 2)
        return 0;
    return WriterOf(name, name.substr(0, mark + 5));
}

bool ProcessIsGone(pid_t pid)
{
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// A write takes a moment; a temporary file untouched for this long is no write
// in progress, also not one of another machine sharing the folder (its process
// id means nothing here).
constexpr auto kAbandonedAfter = std::chrono::minutes(1);

bool IsAbandoned(const fs::directory_entry& entry)
{
    std::error_code ec;
    if (entry.symlink_status(ec).type() != fs::file_type::regular)
        return false;
    const auto written = entry.last_write_time(ec);
    return !ec && fs::file_time_type::clock::now() - written >= kAbandonedAfter;
}

// Creates a fresh temporary file beside the target; none when none can be made.
UniqueFd CreateTemporaryBeside(const fs::path& target, fs::path& tempPath)
{
    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder /
                   (TemporaryPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
        UniqueFd fd(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.IsOpen() || errno != EEXIST)
            return fd;
    }
    return UniqueFd();
}

void SyncFolder(const fs::path& file)
{
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.IsOpen())
        ::fsync(fd.Get()); // best effort: the rename is already done
}

// A folder fails as it always did (errno EISDIR); other non-files are refused.
ReadStatus TypeStatus(const struct stat& info)
{
    if (S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return ReadStatus::Failed;
    }
    return S_ISREG(info.st_mode) ? ReadStatus::Ok : ReadStatus::NotRegular;
}

// Opens a regular file of at most maxBytes for reading. The type is looked at
// before the open, so a device is not even opened, and again on the open
// descriptor (authoritative: the path may have changed in between). The open
// itself never blocks on a FIFO.
ReadStatus OpenRegularFile(const fs::path& path, std::uintmax_t maxBytes, UniqueFd& fd, off_t* size = nullptr)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        if (const ReadStatus status = TypeStatus(info); status != ReadStatus::Ok)
            return status;
    fd.Reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.IsOpen())
        return (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Failed;
    if (::fstat(fd.Get(), &info) != 0)
        return ReadStatus::Failed;
    if (const ReadStatus status = TypeStatus(info); status != ReadStatus::Ok)
        return status;
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return ReadStatus::TooLarge;
    if (size != nullptr)
        *size = info.st_size;
    return ReadStatus::Ok;
}

// Appends what the descriptor gives until its end or until out holds limit
// bytes; false (out emptied) on a read error.
bool ReadUpTo(int fd, std::size_t limit, std::string& out)
{
    char buffer[65536];
    while (out.size() < limit) {
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, limit - out.size()));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            out.clear();
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

// True when the open file still has the size it had at the open and that many
// bytes were read: a file cut or written to meanwhile is not taken torn.
bool ReadAsOpened(int fd, off_t openedSize, std::size_t bytesRead)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_size == openedSize &&
           bytesRead == static_cast<std::uintmax_t>(openedSize);
}

} // namespace

ReadStatus ReadWholeFile(const fs::path& path, std::string& out, std::uintmax_t maxBytes)
{
    out.clear();
    UniqueFd fd;
    off_t openedSize = 0;
    const ReadStatus status = OpenRegularFile(path, maxBytes, fd, &openedSize);
    if (status != ReadStatus::Ok)
        return status;
    // The size was checked at the open; a file that grows meanwhile is cut off here.
    const std::uintmax_t limit = std::min<std::uintmax_t>(maxBytes, std::numeric_limits<std::size_t>::max() - 1);
    if (!ReadUpTo(fd.Get(), static_cast<std::size_t>(limit) + 1, out))
        return ReadStatus::Failed;
    if (out.size() > maxBytes) {
        out.clear();
        return ReadStatus::TooLarge;
    }
    if (!ReadAsOpened(fd.Get(), openedSize, out.size())) {
        out.clear();
        return ReadStatus::Changed;
    }
    return ReadStatus::Ok;
}

ReadStatus CheckReadableFile(const fs::path& path, std::uintmax_t maxBytes)
{
    UniqueFd fd;
    return OpenRegularFile(path, maxBytes, fd);
}

ReadStatus ReadFileStart(const fs::path& path, std::size_t count, std::string& out)
{
    out.clear();
    UniqueFd fd;
    const ReadStatus status = OpenRegularFile(path, std::numeric_limits<std::uintmax_t>::max(), fd);
    if (status != ReadStatus::Ok)
        return status;
    return ReadUpTo(fd.Get(), count, out) ? ReadStatus::Ok : ReadStatus::Failed;
}

std::string ReadRefusalMessage(const fs::path& path, ReadStatus status)
{
    switch (status) {
    case ReadStatus::NotRegular:
        return "The file \"" + path.string() +
               "\" is not a regular file but a pipe, a device or a socket; it is not "
               "read, and defaults are used in its place.";
    case ReadStatus::TooLarge:
        return "The file \"" + path.string() + "\" is larger than " + std::to_string(kMaxReadFileSize / 1024 / 1024) +
               " MiB; it is not read, and defaults are used in its place.";
    default:
        return {};
    }
}

bool IsDanglingSymbolicLink(const fs::path& path)
{
    struct stat link {};
    struct stat target {};
    return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && ::stat(path.c_str(), &target) != 0 &&
           (errno == ENOENT || errno == ENOTDIR);
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes)
{
    const fs::path target = FollowLinks(path);
    // Looked at before anything is created beside it: a link to a device must
    // not leave even a passing temporary file in the device's folder.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        errno = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // What killed writes left in this folder goes before this write adds its own.
    RemoveInterruptedWrites(target);
    fs::path tempPath;
    UniqueFd fd = CreateTemporaryBeside(target, tempPath);
    if (!fd.IsOpen())
        return false;

    bool ok = true;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            ok = false; // never replace a folder or a device with a file
        else
            ok = ::fchmod(fd.Get(), old.st_mode & 07777) == 0;
    }
    ok = ok && WriteAll(fd.Get(), bytes);
    ok = ok && ::fsync(fd.Get()) == 0;
    ok = fd.Close() && ok;
    ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }
    SyncFolder(target);
    return true;
}

bool CanWriteBeside(const fs::path& path)
{
    fs::path tempPath;
    const UniqueFd fd = CreateTemporaryBeside(FollowLinks(path), tempPath);
    if (!fd.IsOpen())
        return false;
    ::unlink(tempPath.c_str());
    return true;
}

int RemoveInterruptedWrites(const fs::path& path)
{
    const fs::path target = FollowLinks(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int savedErrno = errno; // a sweep is no part of what a caller reports
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t writer = WriterOfAny(it->path().filename().string());
        if (writer != 0 && ProcessIsGone(writer) && IsAbandoned(*it) && ::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    errno = savedErrno;
    return removed;
}

} // namespace platform
