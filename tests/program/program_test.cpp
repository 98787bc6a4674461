// The program as a user starts it: the built executable in isolated folders, with
// the offscreen platform. Every run is bounded: the program's windows close
// themselves (QX4_AUTOCLOSE_MS), every wait has a deadline, and a child still
// running at the end of a test is killed and reaped.
#include "app/language_library_abi.h"
#include "platform/registry.h"
#include "platform/unique_fd.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kRefusal = "There is already running an instance of ROVAN QX4 Riredovo PC Software!";

// One run of the program with its output collected.
class ProgramRun {
public:
    ProgramRun(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& env)
    {
        int outFds[2] = {-1, -1}, errFds[2] = {-1, -1};
        const bool piped = pipe2(outFds, O_CLOEXEC) == 0 && pipe2(errFds, O_CLOEXEC) == 0;
        m_out.Reset(outFds[0]);
        m_err.Reset(errFds[0]);
        // The child writes into its own copies; ours close at the end of this scope.
        const platform::UniqueFd outWrite(outFds[1]);
        const platform::UniqueFd errWrite(errFds[1]);
        if (!piped) {
            m_out.Reset();
            m_err.Reset();
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outWrite.Get(), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errWrite.Get(), STDERR_FILENO);

        std::vector<std::string> argStrings{QX4_PROGRAM_PATH};
        argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
        std::vector<std::string> envStrings;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            if (!env.count(text.substr(0, text.find('='))))
                envStrings.push_back(text);
        }
        for (const auto& [name, value] : env)
            envStrings.push_back(name + "=" + value);

        std::vector<char*> argv, envp;
        for (auto& s : argStrings)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        for (auto& s : envStrings)
            envp.push_back(s.data());
        envp.push_back(nullptr);

        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~ProgramRun()
    {
        if (m_pid > 0 && !m_exitCode) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool Started() const { return m_pid > 0; }

    // Waits until standard output holds the line, the program ends, or the deadline passes.
    bool WaitForOutput(const std::string& line, std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (m_stdout.find(line) == std::string::npos) {
            if (Clock::now() >= deadline || !ReadSome(deadline))
                return false;
        }
        return true;
    }

    // The exit code once the program has ended, or nothing at the deadline
    // (-1 when it ended by a signal).
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (ReadSome(deadline)) {
        }
        while (!m_exitCode && Clock::now() < deadline) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            else
                std::this_thread::sleep_for(10ms);
        }
        return m_exitCode;
    }

    const std::string& Stdout() const { return m_stdout; }
    const std::string& Stderr() const { return m_stderr; }

private:
    // Reads what is there; false when both pipes are closed or the deadline passed.
    bool ReadSome(Clock::time_point deadline)
    {
        pollfd fds[2] = {{m_out.Get(), POLLIN, 0}, {m_err.Get(), POLLIN, 0}};
        const int open = m_out.IsOpen() + m_err.IsOpen();
        if (open == 0)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms || poll(fds, 2, static_cast<int>(left.count())) <= 0)
            return false;
        Drain(fds[0], m_out, m_stdout);
        Drain(fds[1], m_err, m_stderr);
        return true;
    }

    static void Drain(const pollfd& fd, platform::UniqueFd& handle, std::string& text)
    {
        if (!handle.IsOpen() || !(fd.revents & (POLLIN | POLLHUP | POLLERR)))
            return;
        char buffer[4096];
        const ssize_t n = read(handle.Get(), buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else
            handle.Reset();
    }

    pid_t m_pid = -1;
    platform::UniqueFd m_out;
    platform::UniqueFd m_err;
    std::string m_stdout, m_stderr;
    std::optional<int> m_exitCode;
};

class ProgramTest : public ::testing::Test {
protected:
    // Runs beside the built library; the folders of the settings are the test's.
    std::map<std::string, std::string> Env(int autoCloseMs) const
    {
        return {{"QX4_AUTOCLOSE_MS", std::to_string(autoCloseMs)}, {"QT_QPA_PLATFORM", "offscreen"}};
    }

    testsupport::IsolatedFolders folders;
};

TEST_F(ProgramTest, SecondStartIsRefusedButAnInstanceNumberRunsBeside)
{
    // The first instance stays up until the test ends (or for at most 60 s).
    ProgramRun first({}, Env(60000));
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.WaitForOutput("main window open", 30s)) << first.Stderr();

    ProgramRun second({}, Env(100));
    const auto refused = second.WaitForExit(30s);
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(*refused, 0);
    EXPECT_NE(second.Stderr().find(kRefusal), std::string::npos) << second.Stderr();
    EXPECT_EQ(second.Stdout().find("main window open"), std::string::npos);

    ProgramRun beside({"/i:2"}, Env(200));
    const auto besideExit = beside.WaitForExit(30s);
    ASSERT_TRUE(besideExit.has_value()) << beside.Stderr();
    EXPECT_EQ(*besideExit, 0) << beside.Stderr();
    EXPECT_NE(beside.Stdout().find("main window open"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folders.Root() / "common/OBN/ROVAN QX4/ROVAN QX4 Riredovo_2.data"));
}

TEST_F(ProgramTest, MissingOrForeignLanguageLibraryEndsStartUp)
{
    struct Case {
        const char* what;
        const char* library; // copied beside the program as Resources.so; null: none
        std::string message; // after the library's path
    };
    const Case cases[] = {
        {"no library", nullptr, " not found"},
        {"library of another version", QX4_TEST_OTHER_VERSION_LIBRARY,
         " is a language library of version " + std::to_string(kLanguageLibraryVersion + 1) +
             ", this program needs version " + std::to_string(kLanguageLibraryVersion) + " !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir programFolder;
        const std::filesystem::path library = programFolder.Path() / "Resources.so";
        if (c.library)
            std::filesystem::copy_file(c.library, library);
        auto env = Env(100);
        env["QX4_PROGRAM_DIR"] = programFolder.Path().string();
        ProgramRun run({}, env);
        const auto exitCode = run.WaitForExit(30s);
        ASSERT_TRUE(exitCode.has_value());
        EXPECT_NE(*exitCode, 0);
        EXPECT_NE(run.Stderr().find(library.string() + c.message), std::string::npos) << run.Stderr();
        EXPECT_EQ(run.Stdout().find("main window open"), std::string::npos);
    }
}

} // namespace
