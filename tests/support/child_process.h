#pragma once
// A program a test starts as a child process: its standard output and error
// come back on pipes, every wait has a bound, and a child still running when
// the object goes is killed and reaped, so no test leaves a process behind.
#include "platform/unique_fd.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    // Starts `program` (a path) with the arguments; `environment` adds to this
    // process's environment or replaces its entries of the same names.
    explicit ChildProcess(const std::string& program, const std::vector<std::string>& arguments = {},
                          const std::map<std::string, std::string>& environment = {});
    // Runs `body` in a forked copy of this process; what it returns is the
    // child's exit code. The body must not rely on other threads of the parent.
    explicit ChildProcess(const std::function<int()>& body);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // The child's process id, for signals a test sends it; -1 when not started.
    pid_t Pid() const { return m_pid; }

    // Waits until standard output holds the text; false when the output ends
    // or the bound passes first.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds bound);
    // The same for standard error.
    bool WaitForError(const std::string& text, std::chrono::milliseconds bound);
    // The next line of standard output without its line end; empty when the
    // output ends or the bound passes first.
    std::string ReadLine(std::chrono::milliseconds bound);
    // The exit code once the child has ended (-1 when a signal ended it), or
    // nothing at the bound. Output that comes meanwhile is kept.
    std::optional<int> WaitForExit(std::chrono::milliseconds bound);
    // Sends the signal, then waits for the exit as WaitForExit.
    std::optional<int> Stop(int signal, std::chrono::milliseconds bound);

    const std::string& Stdout() const { return m_stdout; }
    const std::string& Stderr() const { return m_stderr; }

private:
    using Clock = std::chrono::steady_clock;
    // Reads what comes until the deadline; false when both pipes are closed or
    // the deadline passed with nothing read.
    bool ReadSome(Clock::time_point deadline);
    // Waits until the output (m_stdout or m_stderr) holds the text.
    bool WaitForText(const std::string& output, const std::string& text, std::chrono::milliseconds bound);
    // Makes the two pipes; false (nothing left open) when that fails.
    // Both pipes, close-on-exec: the read ends are kept, the write ends returned.
    bool OpenPipes(platform::UniqueFd& outWrite, platform::UniqueFd& errWrite);
    void Reap(int options);

    pid_t m_pid = -1;
    platform::UniqueFd m_out;
    platform::UniqueFd m_err;
    std::string m_stdout;
    std::string m_stderr;
    std::size_t m_lineStart = 0; // of the next line ReadLine returns
    std::optional<int> m_exitCode;
};

} // namespace testsupport
