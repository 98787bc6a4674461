#pragma once
// The lock every writer of a file the program keeps beside others (INI files,
// the settings data file) takes while it reads, changes and replaces the file:
// threads through a mutex, processes through a lock on the file's folder (the
// file itself is replaced on every write, so it cannot carry the lock). The
// kernel lets go of a killed holder's lock; a holder that never lets go costs
// a writer the bound of its wait.
#include "platform/unique_fd.h"

#include <chrono>
#include <filesystem>
#include <mutex>

namespace platform {

class FolderWriteLock {
public:
    enum class State {
        Held,        // this writer holds the lock until the object goes
        Busy,        // another writer held it all through the wait
        Unsupported, // the folder cannot be opened (missing, no rights) or takes no lock: errno tells
    };
    // Waits at most `wait` for the lock of the file's folder.
    FolderWriteLock(const std::filesystem::path& file, std::chrono::milliseconds wait);
    FolderWriteLock(const FolderWriteLock&) = delete;
    FolderWriteLock& operator=(const FolderWriteLock&) = delete;

    State GetState() const { return m_state; }
    // The error of an Unsupported lock.
    int Error() const { return m_error; }

private:
    static std::timed_mutex& Mutex();
    std::unique_lock<std::timed_mutex> m_guard;
    UniqueFd m_fd; // closing it releases the lock
    State m_state = State::Busy;
    int m_error = 0;
};

} // namespace platform
