#include "platform/file_write_lock.h"

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPollInterval{5};

int LockWholeFile(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock);
}

int LockFolder(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB);
}

bool IsBusyError(int error)
{
    return error == EAGAIN || error == EACCES || error == EWOULDBLOCK || error == EINTR;
}

// The locks this process's threads hold, by lock file and by folder: another
// thread waits for them here, and the holding thread takes them again nested
// (it would otherwise wait for itself until its bound).
class OwnHolders {
public:
    enum class Take { Taken, Nested, Busy };

    Take Acquire(const std::string& key, Clock::time_point deadline, bool& held)
    {
        std::unique_lock guard(m_mutex);
        for (;;) {
            const auto it = m_holders.find(key);
            if (it == m_holders.end()) {
                m_holders[key] = {std::this_thread::get_id(), 1, false};
                return Take::Taken;
            }
            if (it->second.thread == std::this_thread::get_id()) {
                ++it->second.depth;
                held = it->second.held;
                return Take::Nested;
            }
            if (m_freed.wait_until(guard, deadline) == std::cv_status::timeout && Clock::now() >= deadline)
                return Take::Busy;
        }
    }

    // Whether the outermost holder got the system's lock.
    void NoteHeld(const std::string& key, bool held)
    {
        const std::lock_guard guard(m_mutex);
        m_holders[key].held = held;
    }

    void Release(const std::string& key)
    {
        const std::lock_guard guard(m_mutex);
        const auto it = m_holders.find(key);
        if (it != m_holders.end() && --it->second.depth == 0) {
            m_holders.erase(it);
            m_freed.notify_all();
        }
    }

private:
    struct Holder {
        std::thread::id thread;
        int depth = 0;
        bool held = false;
    };
    std::mutex m_mutex;
    std::condition_variable m_freed;
    std::map<std::string, Holder> m_holders;
};

OwnHolders& Holders()
{
    static OwnHolders holders;
    return holders;
}

std::string HostName()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

// What a holder writes into the lock file: "<pid> <host>", so that a writer
// of the same machine waiting for it can see whether it gets on.
std::string HolderText()
{
    return std::to_string(::getpid()) + " " + HostName() + "\n";
}

// The process of this machine that wrote the lock file; 0 when unknown.
pid_t HolderOf(int fd)
{
    char text[300] = {};
    const ssize_t got = ::pread(fd, text, sizeof text, 0);
    if (got <= 0)
        return 0;
    return static_cast<pid_t>(ParseLockHolder(std::string_view(text, static_cast<std::size_t>(got)), HostName()));
}

// A process's state letter and the processor time it has had so far; false
// when it is gone.
bool ReadProcessState(pid_t pid, char& state, unsigned long long& ticks)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return false;
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return false;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string skip;
    fields >> state;
    for (int field = 4; field <= 13; ++field)
        fields >> skip;
    unsigned long long user = 0;
    unsigned long long system = 0;
    fields >> user >> system;
    ticks = user + system;
    return static_cast<bool>(fields);
}

// Hidden beside the file, as its temporary files are.
std::string LockFileName(const std::filesystem::path& file)
{
    return "." + file.filename().string() + ".lock";
}

std::string KeyOf(const std::filesystem::path& path)
{
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).lexically_normal().string();
}

} // namespace

long ParseLockHolder(std::string_view text, std::string_view host)
{
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos || space == 0 || space > 9 || text.front() == '0')
        return 0;
    long pid = 0;
    for (const char digit : text.substr(0, space)) {
        if (digit < '0' || digit > '9')
            return 0;
        pid = pid * 10 + (digit - '0');
    }
    const std::string_view rest = text.substr(space + 1);
    const std::size_t end = rest.find('\n');
    return end != std::string_view::npos && rest.substr(0, end) == host ? pid : 0;
}

const FileLockCalls& SystemFileLockCalls()
{
    static const FileLockCalls calls{LockWholeFile, LockFolder};
    return calls;
}

FileWriteLock::FileWriteLock(const std::filesystem::path& file, std::chrono::milliseconds stillWait,
                             const FileLockCalls& calls)
    : m_file(file), m_start(Clock::now()), m_stillDeadline(m_start + stillWait), m_stillWait(stillWait)
{
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    m_fileKey = KeyOf(folder / LockFileName(file));
    m_folderKey = KeyOf(folder);

    bool fileHeld = false;
    switch (Holders().Acquire(m_fileKey, m_stillDeadline, fileHeld)) {
    case OwnHolders::Take::Busy:
        m_waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start);
        return;
    case OwnHolders::Take::Nested:
        m_fileKeyTaken = true;
        m_state = fileHeld ? State::Held : State::Unsupported;
        m_folderHeld = fileHeld; // the outer lock of this thread looks after the rest
        return;
    case OwnHolders::Take::Taken:
        m_fileKeyTaken = true;
        fileHeld = TakeFileLock(calls);
        if (m_state == State::Busy && m_error == 0 && !fileHeld && m_lockFile.IsOpen())
            return; // another writer held it all through the wait
        break;
    }
    const int fileError = m_error;

    bool folderHeld = false;
    switch (Holders().Acquire(m_folderKey, std::max(m_stillDeadline, Clock::now()), folderHeld)) {
    case OwnHolders::Take::Busy:
        m_state = State::Busy;
        m_waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start);
        Holders().NoteHeld(m_fileKey, fileHeld);
        return;
    case OwnHolders::Take::Nested:
        m_folderKeyTaken = true;
        break;
    case OwnHolders::Take::Taken:
        m_folderKeyTaken = true;
        m_error = 0;
        folderHeld = TakeFolderLock(calls);
        if (!folderHeld && m_folder.IsOpen() && m_error == 0) {
            m_state = State::Busy; // a program of the previous version kept the folder
            m_waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start);
            Holders().NoteHeld(m_fileKey, fileHeld);
            return;
        }
        Holders().NoteHeld(m_folderKey, folderHeld);
        break;
    }
    Holders().NoteHeld(m_fileKey, fileHeld || folderHeld);
    m_folderHeld = folderHeld;
    if (fileHeld || folderHeld) {
        m_state = State::Held;
        m_error = 0;
        return;
    }
    m_state = State::Unsupported;
    m_error = fileError != 0 ? fileError : m_error;
}

FileWriteLock::~FileWriteLock()
{
    m_folder.Reset();
    if (m_folderKeyTaken)
        Holders().Release(m_folderKey);
    m_lockFile.Reset();
    if (m_fileKeyTaken)
        Holders().Release(m_fileKey);
}

bool FileWriteLock::TakeFileLock(const FileLockCalls& calls)
{
    const std::string path = m_fileKey;
    m_lockFile.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (m_lockFile.IsOpen()) {
        // Whoever may write the file beside it may take its lock.
        struct stat file {};
        if (::stat(m_file.c_str(), &file) == 0)
            (void)::fchmod(m_lockFile.Get(), (file.st_mode & 0666) | S_IRUSR | S_IWUSR);
    } else if (errno == EEXIST) {
        m_lockFile.Reset(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!m_lockFile.IsOpen()) {
        m_error = errno; // missing folder, no right to the lock file
        return false;
    }
    for (;;) {
        if (calls.lockFile(m_lockFile.Get()) == 0) {
            const std::string holder = HolderText();
            if (::pwrite(m_lockFile.Get(), holder.data(), holder.size(), 0) == static_cast<ssize_t>(holder.size()))
                (void)::ftruncate(m_lockFile.Get(), static_cast<off_t>(holder.size()));
            return true;
        }
        if (!IsBusyError(errno)) {
            m_error = errno; // a file system that takes no record locks
            m_lockFile.Reset();
            return false;
        }
        if (GivesUp(HolderOf(m_lockFile.Get())))
            return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool FileWriteLock::TakeFolderLock(const FileLockCalls& calls)
{
    m_folder.Reset(::open(m_folderKey.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_folder.IsOpen()) {
        m_error = errno;
        return false;
    }
    for (;;) {
        if (calls.lockFolder(m_folder.Get()) == 0)
            return true;
        if (!IsBusyError(errno)) {
            m_error = errno; // a file system that takes no flock (NFS, for a folder)
            m_folder.Reset();
            return false;
        }
        if (GivesUp(0))
            return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool FileWriteLock::GivesUp(pid_t holder)
{
    const auto now = Clock::now();
    char state = '?';
    unsigned long long ticks = 0;
    if (holder != 0 && ReadProcessState(holder, state, ticks)) {
        // Running, waiting for a processor or for the disk, or given
        // processor time since the last look: it gets on.
        const bool gotTime = holder == m_holderSeen && ticks != m_holderTicks;
        if (state == 'R' || state == 'D' || gotTime)
            m_stillDeadline = now + m_stillWait;
        m_holderSeen = holder;
        m_holderTicks = ticks;
    }
    const bool longest = now >= m_start + kLongestWait;
    if (!longest && now < m_stillDeadline)
        return false;
    m_holderGotOn = longest && m_stillDeadline > now;
    m_waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start);
    return true;
}

} // namespace platform
