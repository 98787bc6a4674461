#include "app/run_program.h"

#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <stop_token>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Collects children that outlived their caller's wait. One thread, alive only
// while there is something to collect; stopped and joined at program exit.
class ChildReaper {
public:
    static ChildReaper& Instance()
    {
        static ChildReaper reaper;
        return reaper;
    }

    void Adopt(pid_t pid)
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(pid);
        if (m_running)
            return;
        if (m_thread.joinable())
            m_thread.join(); // it has already left its loop
        m_running = true;
        m_thread = std::jthread([this](std::stop_token stop) { Run(stop); });
    }

private:
    void Run(std::stop_token stop)
    {
        std::unique_lock lock(m_mutex);
        while (!stop.stop_requested()) {
            std::erase_if(m_pending, [](pid_t pid) {
                int status = 0;
                const pid_t result = waitpid(pid, &status, WNOHANG);
                return result == pid || (result < 0 && errno != EINTR);
            });
            if (m_pending.empty())
                break;
            m_wake.wait_for(lock, stop, std::chrono::milliseconds(100), [] { return false; });
        }
        m_running = false;
    }

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::vector<pid_t> m_pending;
    bool m_running = false;
    std::jthread m_thread; // last: joined before the members it uses go away
};

// Waits until the child has ended and is reaped, at most until the deadline.
// A pidfd lets the wait sleep until the end; without one it looks every 10 ms.
bool WaitForChild(pid_t pid, Clock::time_point deadline, int& status)
{
    const platform::UniqueFd pidfd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    bool reaped = false;
    for (;;) {
        const pid_t result = waitpid(pid, &status, WNOHANG);
        if (result == pid) {
            reaped = true;
            break;
        }
        if (result < 0 && errno != EINTR) {
            // Not ours to wait for any more (SIGCHLD ignored): it is gone.
            status = -1;
            reaped = true;
            break;
        }
        const auto now = Clock::now();
        if (now >= deadline)
            break;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        if (pidfd.IsOpen()) {
            pollfd fd{pidfd.Get(), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, 10)));
        }
    }
    return reaped;
}

int ExitCodeOf(int status)
{
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Spawn(const std::string& file, const std::vector<std::string>& arguments, const ProgramRunOptions& options,
           pid_t& pid)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(file.c_str()));
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (options.discardOutput) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    if (!options.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    // The program starts with default signal handling and nothing blocked,
    // whatever this process has set up for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const int error = posix_spawnp(&pid, file.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0;
}

} // namespace

ProgramRunResult RunProgramWithResult(const std::string& file, const std::vector<std::string>& arguments,
                                      const ProgramRunOptions& options)
{
    ProgramRunResult result;
    if (file.empty())
        return result;
    pid_t pid = -1;
    if (!Spawn(file, arguments, options, pid))
        return result;
    result.started = true;
    result.pid = pid;

    int status = -1;
    const auto deadline = Clock::now() + std::chrono::milliseconds(options.timeoutMs);
    if (WaitForChild(pid, deadline, status)) {
        result.finished = true;
        result.exitCode = ExitCodeOf(status);
        return result;
    }
    if (options.endAtTimeout) {
        kill(pid, SIGKILL);
        // A killed process ends at once unless it hangs in the kernel; do not wait on that.
        if (WaitForChild(pid, Clock::now() + std::chrono::seconds(1), status)) {
            result.finished = true;
            return result;
        }
    }
    ChildReaper::Instance().Adopt(pid);
    return result;
}

bool RunProgram(const std::string& file, const std::vector<std::string>& arguments, const std::string& folder,
                std::uint32_t timeoutMs)
{
    ProgramRunOptions options;
    options.folder = folder;
    options.timeoutMs = timeoutMs;
    return RunProgramWithResult(file, arguments, options).started;
}
