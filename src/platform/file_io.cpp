#include "platform/file_io.h"

#include "platform/quotable_text.h"
#include "platform/text_hash.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <utility>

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

// This host's mark in the temporary names: a sweep removes only files a
// process of this host left, whose locks it can see.
const std::string& HostMark()
{
    static const std::string mark = [] {
        char name[256] = {};
        ::gethostname(name, sizeof name - 1);
        return Hex(Fnv1a(name), 8);
    }();
    return mark;
}

// "<prefix><pid>-<n>" after the target's own prefix: a name a write of this
// file by a process of this host gives its temporary file.
bool IsTemporaryName(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix))
        return false;
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find('-');
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return dash != std::string_view::npos && digits(name.substr(0, dash)) && digits(name.substr(dash + 1));
}

// True when the name is one a write of any file of this folder by a process
// of this host gives its temporary file: "." + a name + ".tmp-<host>-<pid>-<n>".
bool IsAnyTemporaryName(std::string_view name)
{
    const std::string mark = ".tmp-" + HostMark() + "-";
    const std::size_t at = name.rfind(mark);
    return name.starts_with('.') && at != std::string_view::npos && at >= 2 &&
           IsTemporaryName(name, name.substr(0, at + mark.size()));
}

// The most of a file's name its temporary name holds: with the rest
// (".", "~" and a hash, ".tmp-", the host, the process id and a count) it
// stays within the 255 bytes a file name may have.
constexpr std::size_t kMaxNameInTemporaryName = 200;

// The sweep's work is bounded, so that a folder of countless names cannot make
// every save slow: it looks at this many names, and opens at most this many of
// the target's temporary files, per save.
constexpr int kMaxNamesLooked = 20000;
constexpr int kMaxFilesOpened = 64;

// Where in its folder the last sweep for a file's temporary files stopped
// (a position telldir gave), for the files whose sweep stopped at a bound.
// The position is a hint: on a folder that changed meanwhile it may repeat or
// pass names, and the next sweep that reaches the end starts again at the top.
class SweepPlaces {
public:
    // The place to start at (0: the top), forgotten until Keep.
    long Take(const std::string& sweptName)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_places.find(sweptName);
        if (found == m_places.end())
            return 0;
        const long place = found->second;
        m_places.erase(found);
        return place;
    }
    void Keep(const std::string& sweptName, long place)
    {
        const std::lock_guard lock(m_mutex);
        if (place != 0)
            m_places[sweptName] = place;
        else
            m_places.erase(sweptName);
    }

private:
    std::mutex m_mutex;
    std::map<std::string, long> m_places;
};

SweepPlaces& SweptPlaces()
{
    static SweepPlaces places;
    return places;
}

// Removes the temporary file when it is one a killed write left: a regular file
// of one link (never a hard link of another file) whose writer's lock is
// gone. The lock is held by a live writer in any process of this host, also
// one of another PID namespace, however long it has stalled.
bool RemoveIfAbandoned(int folderFd, const char* name)
{
    struct stat seen {};
    if (::fstatat(folderFd, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode) || seen.st_nlink != 1)
        return false;
    const UniqueFd fd(::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!fd.IsOpen() || ::fstat(fd.Get(), &opened) != 0 || opened.st_ino != seen.st_ino ||
        opened.st_dev != seen.st_dev || opened.st_nlink != 1)
        return false;
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    // Still the file that was locked: the name was not given to another meanwhile.
    struct stat now {};
    return ::fstatat(folderFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == opened.st_ino &&
           now.st_dev == opened.st_dev && ::unlinkat(folderFd, name, 0) == 0;
}

// True when the open file is still the one the path names.
bool StillNamedBy(int fd, const fs::path& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
           opened.st_dev == named.st_dev;
}

// Creates a fresh temporary file beside the target, locked for as long as the
// descriptor (or a duplicate of it) is open, which tells every sweep that its
// write is alive; none when none can be made.
UniqueFd CreateTemporaryBeside(const fs::path& target, fs::path& tempPath)
{
    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder /
                   (TemporaryPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
        UniqueFd fd(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd.IsOpen()) {
            if (errno != EEXIST)
                return fd;
            continue;
        }
        // A sweep may have taken the fresh file for a leftover before the lock
        // was on it: then it is gone (or held by the sweep), and another name is
        // tried. Where files take no locks at all, no sweep removes them either.
        const bool locked = ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0;
        if ((locked || errno != EWOULDBLOCK) && StillNamedBy(fd.Get(), tempPath))
            return fd;
        if (StillNamedBy(fd.Get(), tempPath))
            ::unlink(tempPath.c_str());
    }
    errno = EEXIST;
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
ReadStatus OpenRegularFile(const fs::path& path, std::uintmax_t maxBytes, UniqueFd& fd)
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

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// True when the file's size and its modification and change times are still
// those it had.
bool SameState(const struct stat& now, const struct stat& before)
{
    return now.st_size == before.st_size && SameTime(now.st_mtim, before.st_mtim) &&
           SameTime(now.st_ctim, before.st_ctim);
}

// True when the file's bytes are still those read: a second pass from the
// start compares them. One write over the file in place is time-stamped once,
// when it starts, so a read it overlaps shows no change in the times; the
// second pass sees the bytes the write has put meanwhile.
bool StillReads(int fd, std::string_view bytesRead)
{
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        const auto at = static_cast<std::size_t>(offset);
        if (got == 0)
            return at == bytesRead.size();
        const auto count = static_cast<std::size_t>(got);
        if (at + count > bytesRead.size() || bytesRead.compare(at, count, buffer, count) != 0)
            return false;
        offset += got;
    }
}

// True when that many bytes were read and the open file's size and times are
// still those it had before the read.
bool UnchangedSince(int fd, const struct stat& opened, std::string_view bytesRead)
{
    struct stat info {};
    return bytesRead.size() == static_cast<std::uintmax_t>(opened.st_size) && ::fstat(fd, &info) == 0 &&
           SameState(info, opened);
}

// A read lease is granted only while no process has the file open for
// writing, and until it is given back (at the close) nobody can open the
// file for writing nor cut it: an opener waits for the close. The kernel
// tells the holder of a lease that an opener waits with a signal, SIGIO
// unless the descriptor names another, and SIGIO's default action ends the
// process: SIGURG is named, whose default action is to ignore it (the
// program installs no handler for it and uses no out-of-band socket data).
// The read takes milliseconds and then gives the lease back, so the notice
// needs no handler. Refused (errno tells why) for a file some process holds
// open for writing (EAGAIN), a file of another owner (EACCES) or a file
// system without leases.
bool TakeReadLease(int fd)
{
    return ::fcntl(fd, F_SETSIG, SIGURG) == 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
}

// How long ago the file was last written or changed by the wall clock;
// negative for a time in the future.
std::chrono::nanoseconds Age(const struct stat& info)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const bool changedLast =
        std::tie(info.st_ctim.tv_sec, info.st_ctim.tv_nsec) > std::tie(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    const timespec& last = changedLast ? info.st_ctim : info.st_mtim;
    return std::chrono::seconds(now.tv_sec - last.tv_sec) + std::chrono::nanoseconds(now.tv_nsec - last.tv_nsec);
}

// Waits, for a file read without a lease, until its times have stood still
// for the settle time, looking at them every few milliseconds: false as soon
// as they move. A file whose times lie in the future (or a clock set back)
// settles after the settle time by the steady clock.
bool WaitUntilSettled(int fd, const struct stat& opened, std::chrono::milliseconds settleTime)
{
    constexpr auto kLook = std::chrono::milliseconds(10);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        struct stat now {};
        if (::fstat(fd, &now) != 0 || !SameState(now, opened))
            return false;
        if (Age(now) >= settleTime || std::chrono::steady_clock::now() - start >= settleTime)
            return true;
        std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(kLook, settleTime));
    }
}

enum class Lease { Held, NoneToHave, WriterStayed, Stopped };

// What is left of the wait a SharedWriterWait allows this thread (none: no
// such scope), and how long this thread has waited for writers in all.
thread_local std::optional<std::chrono::nanoseconds> t_writerWaitLeft;
thread_local std::chrono::nanoseconds t_waitedForWriters{0};
// What stops this thread's waits for writers (see WriterWaitStop); none by default.
thread_local std::stop_token t_writerWaitStop;

// Takes the read lease, waiting until the deadline for every process that
// holds the file open for writing to close it (EAGAIN says that one does).
// NoneToHave when the file grants none to this reader at all.
Lease WaitForReadLease(int fd, std::chrono::steady_clock::time_point deadline)
{
    constexpr auto kLook = std::chrono::milliseconds(10);
    for (;;) {
        if (TakeReadLease(fd))
            return Lease::Held;
        if (errno != EAGAIN)
            return Lease::NoneToHave;
        if (t_writerWaitStop.stop_requested())
            return Lease::Stopped;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return Lease::WriterStayed;
        std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(kLook, deadline - now));
        t_waitedForWriters += std::chrono::steady_clock::now() - now;
    }
}

// The files whose writer kept them open through a whole wait, each with the
// state it had then. A file still in that state is refused without a wait: a
// process that sits on a file open for writing costs the program one wait
// for it, not one for every read. Once the file changes, or is read, the next
// read waits again.
class OutlastedWaits {
public:
    bool Holds(const struct stat& info)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_files.find({info.st_dev, info.st_ino});
        return found != m_files.end() && SameState(info, found->second);
    }
    void Keep(const struct stat& info)
    {
        const std::lock_guard lock(m_mutex);
        m_files[{info.st_dev, info.st_ino}] = info;
    }
    void Forget(const struct stat& info)
    {
        const std::lock_guard lock(m_mutex);
        m_files.erase({info.st_dev, info.st_ino});
    }

private:
    std::mutex m_mutex;
    std::map<std::pair<dev_t, ino_t>, struct stat> m_files;
};

OutlastedWaits& Outlasted()
{
    static OutlastedWaits waits;
    return waits;
}

// One read of the whole file, refused (Changed) when the file changed
// meanwhile, or when a process held it open for writing until the deadline
// (writerStayed then tells so).
ReadStatus ReadOnce(const fs::path& path, std::string& out, std::uintmax_t maxBytes,
                    std::chrono::milliseconds settleTime, std::chrono::steady_clock::time_point writerDeadline,
                    const std::function<void()>& whileReading, bool& writerStayed)
{
    out.clear();
    UniqueFd fd;
    const ReadStatus status = OpenRegularFile(path, maxBytes, fd);
    if (status != ReadStatus::Ok)
        return status;
    // A file open for writing elsewhere is not read at all until it is
    // closed: a writer paused half-way leaves bytes and times that look whole
    // for as long as it pleases.
    struct stat opened {};
    if (::fstat(fd.Get(), &opened) != 0)
        return ReadStatus::Failed;
    const Lease lease =
        WaitForReadLease(fd.Get(), Outlasted().Holds(opened) ? std::chrono::steady_clock::now() : writerDeadline);
    writerStayed = lease == Lease::WriterStayed || lease == Lease::Stopped;
    // The state the read is checked against, taken once no writer can come
    // (with the lease), or before the first byte is read (without).
    if (::fstat(fd.Get(), &opened) != 0)
        return ReadStatus::Failed;
    if (writerStayed) {
        if (lease == Lease::WriterStayed)
            Outlasted().Keep(opened);
        return ReadStatus::Changed;
    }
    Outlasted().Forget(opened);
    // The size was checked at the open; a file that grows meanwhile is cut off here.
    const std::uintmax_t limit = std::min<std::uintmax_t>(maxBytes, std::numeric_limits<std::size_t>::max() - 1);
    // Room for the whole file at once: growing the text as it comes copies a
    // large file several times over.
    out.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(static_cast<std::uintmax_t>(opened.st_size), limit)));
    if (!ReadUpTo(fd.Get(), static_cast<std::size_t>(limit) + 1, out))
        return ReadStatus::Failed;
    if (out.size() > maxBytes) {
        out.clear();
        return ReadStatus::TooLarge;
    }
    if (whileReading)
        whileReading();
    // Under the lease nobody wrote: the size and times only confirm that the
    // lease held for the whole read (a holder that keeps it past the kernel's
    // break time loses it). Without one, a writer may be in the middle of a
    // write it began before the open: the file is taken once it has settled
    // and still holds the bytes read.
    bool whole = UnchangedSince(fd.Get(), opened, out);
    if (whole && lease == Lease::NoneToHave)
        whole = WaitUntilSettled(fd.Get(), opened, settleTime) && StillReads(fd.Get(), out) &&
                UnchangedSince(fd.Get(), opened, out);
    if (!whole) {
        out.clear();
        return ReadStatus::Changed;
    }
    return ReadStatus::Ok;
}

} // namespace

std::string_view ReadStatusName(ReadStatus status)
{
    switch (status) {
    case ReadStatus::Ok:
        return "Ok";
    case ReadStatus::Missing:
        return "Missing";
    case ReadStatus::Failed:
        return "Failed";
    case ReadStatus::NotRegular:
        return "NotRegular";
    case ReadStatus::TooLarge:
        return "TooLarge";
    case ReadStatus::Changed:
        return "Changed";
    }
    return "ReadStatus(?)";
}

std::ostream& operator<<(std::ostream& out, ReadStatus status)
{
    return out << ReadStatusName(status);
}

ReadStatus ReadWholeFile(const fs::path& path, std::string& out, std::uintmax_t maxBytes,
                         std::chrono::milliseconds settleTime, std::chrono::milliseconds writerWait,
                         ChangedHow* changedHow, const std::function<void()>& whileReading)
{
    // Every attempt waits for a writer's close until the same deadline: one
    // that keeps the file open costs the read that bound once.
    std::chrono::nanoseconds allowed = writerWait;
    if (t_writerWaitLeft)
        allowed = std::min(allowed, *t_writerWaitLeft);
    const auto writerDeadline = std::chrono::steady_clock::now() + allowed;
    const std::chrono::nanoseconds waitedBefore = t_waitedForWriters;
    // A write in progress (an editor or a copy writing the file in place) is
    // mostly over after a moment: the file is read again, after longer waits.
    auto wait = std::chrono::milliseconds(20);
    for (int attempt = 1;; ++attempt) {
        bool writerStayed = false;
        const ReadStatus status = ReadOnce(path, out, maxBytes, settleTime, writerDeadline, whileReading, writerStayed);
        if (status != ReadStatus::Changed || attempt == kReadAttempts || writerStayed) {
            if (t_writerWaitLeft)
                t_writerWaitLeft =
                    std::max(std::chrono::nanoseconds(0), *t_writerWaitLeft - (t_waitedForWriters - waitedBefore));
            if (changedHow != nullptr && status == ReadStatus::Changed)
                *changedHow = writerStayed ? ChangedHow::HeldOpenForWriting : ChangedHow::KeptChanging;
            return status;
        }
        std::this_thread::sleep_for(wait);
        wait *= 2;
    }
}

std::string_view ChangedText(ChangedHow how)
{
    return how == ChangedHow::HeldOpenForWriting ? "is held open for writing by another program"
                                                 : "kept changing while it was read (another program is writing it)";
}

SharedWriterWait::SharedWriterWait(std::chrono::milliseconds total)
    : m_outerLeft(t_writerWaitLeft.value_or(std::chrono::nanoseconds(0))), m_hadOuter(t_writerWaitLeft.has_value())
{
    t_writerWaitLeft = m_hadOuter ? std::min<std::chrono::nanoseconds>(m_outerLeft, total) : total;
    m_outerLeft -= *t_writerWaitLeft; // what the outer scope keeps beyond this one's share
}

SharedWriterWait::~SharedWriterWait()
{
    if (m_hadOuter)
        t_writerWaitLeft = m_outerLeft + *t_writerWaitLeft;
    else
        t_writerWaitLeft.reset();
}

WriterWaitStop::WriterWaitStop(std::stop_token stop) : m_outer(std::exchange(t_writerWaitStop, std::move(stop))) {}

WriterWaitStop::~WriterWaitStop()
{
    t_writerWaitStop = std::move(m_outer);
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
    const std::string file = "The file \"" + QuotableText(path.string()) + "\"";
    switch (status) {
    case ReadStatus::NotRegular:
        return file + " is not a regular file but a pipe, a device or a socket; it is not "
                      "read, and defaults are used in its place.";
    case ReadStatus::TooLarge:
        return file + " is larger than " + std::to_string(kMaxReadFileSize / 1024 / 1024) +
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

namespace {

// RemoveInterruptedWrites for the target itself, a link there not followed.
int RemoveInterruptedWritesOf(const fs::path& target);
// Every leftover of a killed write of any file in the folder.
int RemoveInterruptedWritesInFolder(const fs::path& folder);

std::string UserName(uid_t uid)
{
    const passwd* entry = ::getpwuid(uid);
    return entry != nullptr && entry->pw_name != nullptr ? entry->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid)
{
    const group* entry = ::getgrgid(gid);
    return entry != nullptr && entry->gr_name != nullptr ? entry->gr_name : std::to_string(gid);
}

// Gives the new file the owner, group and mode of the file it replaces, as far
// as this process may: the owner only an administrator may give, a group only
// one the user belongs to. The mode is set last, as a change of owner clears
// the set-user and set-group bits.
bool KeepOwnerAndMode(int fd, const struct stat& old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        ::fchown(fd, static_cast<uid_t>(-1), old.st_gid); // the group alone, where it is the user's
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// What the operator is told of a replaced file: what of it the new one could
// not keep, and the names (hard links) of the old one that keep its content.
std::string NotKeptText(const fs::path& path, const struct stat& old, const struct stat& written)
{
    std::string text;
    const std::string file = "\"" + QuotableText(path.string()) + "\"";
    if (written.st_uid != old.st_uid || written.st_gid != old.st_gid)
        text = "The file " + file + " now belongs to " + UserName(written.st_uid) + ":" + GroupName(written.st_gid) +
               ", no longer to " + UserName(old.st_uid) + ":" + GroupName(old.st_gid) +
               ": only an administrator may give a file to another user, and a user only to a group of their own.";
    if (old.st_nlink > 1) {
        const auto others = static_cast<unsigned long>(old.st_nlink - 1);
        if (!text.empty())
            text += "\n";
        text += "The file replaced had " + std::to_string(others) +
                (others == 1 ? " other name (a hard link), which keeps" : " other names (hard links), which keep") +
                " the old content: the new content is written as a new file and put in place whole, so that a "
                "write that fails never leaves half a file.";
    }
    return text;
}

// With followLinks false, the path itself is written: a link there is looked
// at (lstat), and the rename replaces the link, never its target. written,
// when given, is set to the state of the file this call wrote; notKept to what
// the new file could not keep of the one it replaced (empty: everything).
bool WriteFileBeside(const fs::path& path, std::string_view bytes, bool followLinks, struct stat* written = nullptr,
                     std::string* notKept = nullptr)
{
    if (notKept != nullptr)
        notKept->clear();
    const fs::path target = followLinks ? FollowLinks(path) : path;
    const auto look = [followLinks](const fs::path& file, struct stat& info) {
        return (followLinks ? ::stat(file.c_str(), &info) : ::lstat(file.c_str(), &info)) == 0;
    };
    // Looked at before anything is created beside it: a link to a device must
    // not leave even a passing temporary file in the device's folder.
    struct stat existing {};
    if (look(target, existing) && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        errno = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // What killed writes left in this folder goes before this write adds its
    // own: of this file, or, for a file the operator chose, of any file there.
    if (followLinks)
        RemoveInterruptedWritesOf(target);
    else
        RemoveInterruptedWritesInFolder(target.has_parent_path() ? target.parent_path() : fs::path("."));
    fs::path tempPath;
    UniqueFd fd = CreateTemporaryBeside(target, tempPath);
    if (!fd.IsOpen())
        return false;

    bool ok = true;
    struct stat old {};
    bool replaces = false;
    // A link (looked at only when not followed) is replaced by a new file of
    // the usual permissions.
    if (look(target, old) && !S_ISLNK(old.st_mode)) {
        if (!S_ISREG(old.st_mode))
            ok = false; // never replace a folder or a device with a file
        else
            ok = replaces = KeepOwnerAndMode(fd.Get(), old);
    }
    struct stat made {};
    if (replaces && notKept != nullptr && ::fstat(fd.Get(), &made) == 0)
        *notKept = NotKeptText(path, old, made);
    ok = ok && WriteAll(fd.Get(), bytes);
    ok = ok && ::fsync(fd.Get()) == 0;
    // The duplicate keeps the lock until the rename is done; the close of the
    // descriptor written through reports a late write error.
    const UniqueFd lockHolder(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0));
    ok = fd.Close() && ok;
    ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tempPath.c_str());
        if (notKept != nullptr)
            notKept->clear();
        return false;
    }
    // The file as written, whatever has taken its place at the path since.
    if (written != nullptr && (!lockHolder.IsOpen() || ::fstat(lockHolder.Get(), written) != 0))
        *written = {};
    SyncFolder(target);
    return true;
}

} // namespace

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, struct stat* written)
{
    return WriteFileBeside(path, bytes, true, written);
}

bool WriteChosenFile(const fs::path& path, std::string_view bytes, std::string* notKept)
{
    return WriteFileBeside(path, bytes, false, nullptr, notKept);
}

bool CanWriteBeside(const fs::path& path, bool followLinks)
{
    fs::path tempPath;
    const UniqueFd fd = CreateTemporaryBeside(followLinks ? FollowLinks(path) : path, tempPath);
    if (!fd.IsOpen())
        return false;
    ::unlink(tempPath.c_str());
    return true;
}

ChosenPathState CheckChosenPath(const fs::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return ChosenPathState::Folder;
        if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
            return ChosenPathState::NotAFile;
    }
    return CanWriteBeside(path, false) ? ChosenPathState::Writable : ChosenPathState::CannotCreate;
}

std::string TemporaryPrefix(const fs::path& target)
{
    // A long name is cut, and a hash of it put in its place, so that the
    // temporary name fits where the name itself fits (255 bytes).
    std::string name = target.filename().string();
    if (name.size() > kMaxNameInTemporaryName) {
        std::size_t cut = kMaxNameInTemporaryName;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut; // no half character
        name = name.substr(0, cut) + "~" + Hex(Fnv1a(name), 8);
    }
    return "." + name + ".tmp-" + HostMark() + "-";
}

int RemoveInterruptedWrites(const fs::path& path)
{
    return RemoveInterruptedWritesOf(FollowLinks(path));
}

namespace {

// Removes, in the folder, the leftovers of killed writes whose names the
// matcher takes. sweptName keys where the last sweep of the same kind stopped.
int SweepFolder(const fs::path& folder, const std::string& sweptName,
                const std::function<bool(std::string_view)>& isLeftoverName)
{
    const int savedErrno = errno; // a sweep is no part of what a caller reports
    int removed = 0;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (listing != nullptr) {
        // Each sweep goes on where the last one of this file stopped, so that
        // names it cannot take (held by live writes, of another user) or a
        // crowd of other names never keep it from the names behind them.
        const long start = SweptPlaces().Take(sweptName);
        if (start != 0)
            ::seekdir(listing.get(), start);
        // From the start place to the end, then from the top back to it.
        bool wrapped = start == 0;
        long stoppedAt = 0;
        int opened = 0;
        for (int looked = 0;;) {
            if (looked == kMaxNamesLooked || opened == kMaxFilesOpened) {
                stoppedAt = ::telldir(listing.get());
                break;
            }
            if (wrapped && start != 0 && ::telldir(listing.get()) == start)
                break;
            const dirent* entry = ::readdir(listing.get());
            if (entry == nullptr) {
                if (wrapped)
                    break;
                ::rewinddir(listing.get());
                wrapped = true;
                continue;
            }
            ++looked;
            if ((entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) || !isLeftoverName(entry->d_name))
                continue;
            ++opened;
            if (RemoveIfAbandoned(::dirfd(listing.get()), entry->d_name))
                ++removed;
        }
        SweptPlaces().Keep(sweptName, stoppedAt);
    }
    errno = savedErrno;
    return removed;
}

int RemoveInterruptedWritesOf(const fs::path& target)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = TemporaryPrefix(target);
    return SweepFolder(folder, (folder / prefix).string(),
                       [&prefix](std::string_view name) { return IsTemporaryName(name, prefix); });
}

int RemoveInterruptedWritesInFolder(const fs::path& folder)
{
    // A key no file's own sweep has: its names all begin with ".".
    return SweepFolder(folder, (folder / "*").string(), IsAnyTemporaryName);
}

} // namespace

} // namespace platform
