#pragma once
// The lock every writer of a file the program keeps beside others (INI files,
// the settings data file) takes while it reads, changes and replaces the file.
// The file itself is replaced on every write, so the lock lives in a lock file
// beside it, ".<file name>.lock", made on first use and never removed (two writers
// would otherwise lock two different files of one name). It is a record lock
// of an open file description: local disks and network shares (NFS and SMB,
// through their lock managers) take it, and two threads of one process
// exclude each other with it as two processes do. Programs of the previous
// version lock the file's folder with flock instead; that lock is taken as
// well where the folder takes it, so that both versions exclude each other.
// The kernel lets go of a killed holder's lock.
#include "platform/unique_fd.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The two lock calls, without waiting: 0, or -1 with errno. Handed in, so
// that a test can stand for a file system that refuses them.
struct FileLockCalls {
    // A write lock on the whole of a file open for reading and writing.
    int (*lockFile)(int fd) = nullptr;
    // The previous version's lock on a folder open for reading.
    int (*lockFolder)(int fd) = nullptr;
};
// The system's calls: an open file description's record lock, and flock.
const FileLockCalls& SystemFileLockCalls();

// The holder a lock file names ("<pid> <host>", written by whoever takes the
// lock), when it is a process of `host`; 0 otherwise.
long ParseLockHolder(std::string_view text, std::string_view host);

class FileWriteLock {
public:
    enum class State {
        Held,        // this writer holds the lock until the object goes
        Busy,        // another writer held it all through the wait
        Unsupported, // no lock can be had here (no lock file, a file system without locks): Error() tells
    };
    // Waits for the lock of `file`. A holder that is a process of this
    // machine and gets on (runs, or waits for the disk) is waited for as long
    // as it gets on, up to kLongestWait; a holder that is stopped, hangs or
    // cannot be seen (another machine, the previous version) at most
    // `stillWait`. A thread that holds the lock of the file (or of its folder)
    // already takes it again at once, nested.
    FileWriteLock(const std::filesystem::path& file, std::chrono::milliseconds stillWait,
                  const FileLockCalls& calls = SystemFileLockCalls());
    ~FileWriteLock();
    FileWriteLock(const FileWriteLock&) = delete;
    FileWriteLock& operator=(const FileWriteLock&) = delete;

    State GetState() const { return m_state; }
    // The error of an Unsupported lock.
    int Error() const { return m_error; }
    // Busy: how long it waited, and whether the holder got on all the while
    // (it gave up at kLongestWait) or stood still (it gave up at stillWait).
    std::chrono::milliseconds Waited() const { return m_waited; }
    bool HolderGotOn() const { return m_holderGotOn; }

    // Held: whether a program of the previous version is kept out as well.
    // Not where the folder takes no flock (NFS): that version saves there
    // without any lock, and a writer must look for its file afterwards.
    bool ExcludesPreviousVersion() const { return m_folderHeld; }

    static constexpr std::chrono::seconds kLongestWait{30};

private:
    // Takes the lock file's record lock; false when its file system takes none.
    bool TakeFileLock(const FileLockCalls& calls);
    // Takes the folder's flock; false when the folder cannot be opened or takes none.
    bool TakeFolderLock(const FileLockCalls& calls);
    // Whether the deadline passed; moves it on while the holder gets on.
    bool GivesUp(pid_t holder);

    std::filesystem::path m_file;
    std::string m_fileKey;   // the lock file, for this process's own holders
    std::string m_folderKey; // the folder, likewise
    bool m_fileKeyTaken = false;
    bool m_folderKeyTaken = false;
    UniqueFd m_lockFile; // closing it lets go of the record lock
    UniqueFd m_folder;   // closing it lets go of the flock
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_stillDeadline;
    std::chrono::milliseconds m_stillWait{0};
    unsigned long long m_holderTicks = 0;
    pid_t m_holderSeen = 0;
    State m_state = State::Busy;
    int m_error = 0;
    std::chrono::milliseconds m_waited{0};
    bool m_holderGotOn = false;
    bool m_folderHeld = false;
};

} // namespace platform
