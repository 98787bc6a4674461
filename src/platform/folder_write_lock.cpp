/*
 * Takes a writer's lock in two steps under one deadline: first a process-wide mutex against other
 * threads, then a polled exclusive flock on the file's folder against other processes. The state
 * starts as Busy, so a return that sets no other state reports Busy.
 */
#include "platform/folder_write_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace platform {

FolderWriteLock::FolderWriteLock(const std::filesystem::path& file, std::chrono::milliseconds wait)
    : m_guard(Mutex(), std::defer_lock)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    if (!m_guard.try_lock_until(deadline))
        return; // Busy: another thread of this process writes beside the file
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    m_fd.Reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_fd.IsOpen()) {
        m_error = errno;
        m_state = State::Unsupported;
        return;
    }
    for (;;) {
        if (::flock(m_fd.Get(), LOCK_EX | LOCK_NB) == 0) {
            m_state = State::Held;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            m_error = errno; // a file system that takes no locks
            m_state = State::Unsupported;
            return;
        }
        // Checked only after an attempt, so even a wait of zero tries the flock once.
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// One mutex serves every folder, so writers in different folders also wait for each other.
std::timed_mutex& FolderWriteLock::Mutex()
{
    static std::timed_mutex mutex;
    return mutex;
}

} // namespace platform
