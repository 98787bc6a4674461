/*
 * Runs a program or a forked function as a child process, gathers its standard output and error
 * through two pipes, and lets a test wait for a text, a line or the exit within a time limit. The
 * waits get their data through ReadSome, which serves both pipes at once, so a child cannot block
 * on the one nobody is asking about. Reap alone stores the exit code, and once it is set the
 * process id is no longer signalled or waited for.
 */
#include "support/child_process.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// Appends what one ready pipe holds; closes it at its end.
void Drain(const pollfd& ready, platform::UniqueFd& handle, std::string& text)
{
    if (!handle.IsOpen() || !(ready.revents & (POLLIN | POLLHUP | POLLERR)))
        return;
    char buffer[4096];
    // One read for each poll, so it does not block. Data may come together with a hang-up; the
    // pipe is closed only when a later read yields nothing.
    const ssize_t n = read(handle.Get(), buffer, sizeof buffer);
    if (n > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    else
        handle.Reset();
}

// This process's environment with the named entries replaced or added.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& changes)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // Compares only the name in front of the first '=', so "PATH=/bin" is dropped when PATH is
        // among the changes.
        if (changes.count(text.substr(0, text.find('='))) == 0)
            entries.push_back(text);
    }
    for (const auto& [name, value] : changes)
        entries.push_back(name + "=" + value);
    return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    // The pointers lead into the given strings, which must stay alive and unchanged during the
    // spawn. The closing null marks the end of the list.
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment)
{
    // The parent's write ends close when the constructor returns. If they stayed open, the pipes
    // would never report their end after the child is gone.
    platform::UniqueFd outWrite;
    platform::UniqueFd errWrite;
    if (!OpenPipes(outWrite, errWrite))
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate does not inherit close-on-exec, so the child keeps its standard streams while
    // the original pipe ends vanish.
    posix_spawn_file_actions_adddup2(&actions, outWrite.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errWrite.Get(), STDERR_FILENO);

    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = MergedEnvironment(environment);
    std::vector<char*> argv = Pointers(argumentTexts);
    std::vector<char*> envp = Pointers(environmentTexts);
    // posix_spawn does not search PATH, so the program has to be given with its path.
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::ChildProcess(const std::function<int()>& body)
{
    platform::UniqueFd outWrite;
    platform::UniqueFd errWrite;
    if (!OpenPipes(outWrite, errWrite))
        return;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(outWrite.Get(), STDOUT_FILENO);
        dup2(errWrite.Get(), STDERR_FILENO);
        // Leaves without running the parent's exit handlers or flushing stdio, so the body must
        // flush what it printed.
        _exit(body());
    }
}

bool ChildProcess::OpenPipes(platform::UniqueFd& outWrite, platform::UniqueFd& errWrite)
{
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return false;
    m_out.Reset(out[0]);
    outWrite.Reset(out[1]);
    if (pipe2(err, O_CLOEXEC) != 0) {
        // Undoes the first pipe, so that the caller gets both or neither.
        m_out.Reset();
        outWrite.Reset();
        return false;
    }
    m_err.Reset(err[0]);
    errWrite.Reset(err[1]);
    return true;
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0 && !m_exitCode) {
        kill(m_pid, SIGKILL);
        // Blocks until the killed child is collected, so no zombie remains.
        Reap(0);
    }
}

bool ChildProcess::WaitForText(const std::string& output, const std::string& text, std::chrono::milliseconds bound)
{
    const auto deadline = Clock::now() + bound;
    // Searches everything received so far, so a text that came before the call counts as well.
    while (output.find(text) == std::string::npos) {
        if (Clock::now() >= deadline || !ReadSome(deadline))
            return false;
    }
    return true;
}

bool ChildProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds bound)
{
    return WaitForText(m_stdout, text, bound);
}

bool ChildProcess::WaitForError(const std::string& text, std::chrono::milliseconds bound)
{
    return WaitForText(m_stderr, text, bound);
}

std::string ChildProcess::ReadLine(std::chrono::milliseconds bound)
{
    const auto deadline = Clock::now() + bound;
    for (;;) {
        const std::size_t end = m_stdout.find('\n', m_lineStart);
        if (end != std::string::npos) {
            // With "a\nb\n" received, the first call returns "a" and moves the start to 2, the
            // next returns "b". The text stays in m_stdout, so WaitForOutput still finds it.
            std::string line = m_stdout.substr(m_lineStart, end - m_lineStart);
            m_lineStart = end + 1;
            return line;
        }
        if (Clock::now() >= deadline || !ReadSome(deadline))
            return {};
    }
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds bound)
{
    // The child is looked at every few milliseconds; its output is read meanwhile,
    // so a child that writes much never blocks on a full pipe.
    constexpr auto kLook = std::chrono::milliseconds(10);
    const auto deadline = Clock::now() + bound;
    for (;;) {
        Reap(WNOHANG);
        if (m_exitCode) {
            // What it wrote before it ended is still in the pipes.
            while (ReadSome(std::min(deadline, Clock::now() + kLook))) {}
            return m_exitCode;
        }
        if (m_pid <= 0 || Clock::now() >= deadline)
            return m_exitCode;
        if (!m_out.IsOpen() && !m_err.IsOpen())
            poll(nullptr, 0, static_cast<int>(kLook.count())); // both pipes closed: just wait
        else
            ReadSome(std::min(deadline, Clock::now() + kLook));
    }
}

std::optional<int> ChildProcess::Stop(int signal, std::chrono::milliseconds bound)
{
    // A collected child's id may already belong to another process, so it is not signalled.
    if (m_pid > 0 && !m_exitCode)
        kill(m_pid, signal);
    return WaitForExit(bound);
}

bool ChildProcess::ReadSome(Clock::time_point deadline)
{
    if (!m_out.IsOpen() && !m_err.IsOpen())
        return false;
    pollfd fds[2] = {{m_out.Get(), POLLIN, 0}, {m_err.Get(), POLLIN, 0}};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() < 0 || poll(fds, 2, static_cast<int>(left.count())) <= 0)
        return false;
    Drain(fds[0], m_out, m_stdout);
    Drain(fds[1], m_err, m_stderr);
    // True means that a pipe was ready, perhaps only to be closed; callers look again for what
    // they need.
    return true;
}

void ChildProcess::Reap(int options)
{
    if (m_pid <= 0 || m_exitCode)
        return;
    int status = 0;
    // With WNOHANG a running child gives 0 and the code stays empty. An exit with 3 gives 3, an
    // end by a signal gives -1.
    if (waitpid(m_pid, &status, options) == m_pid)
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport
