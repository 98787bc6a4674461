#include "app/run_program.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;

// True once the process is gone and collected: a zombie still has its /proc entry.
bool WaitUntilReaped(pid_t pid, std::chrono::milliseconds limit)
{
    const auto entry = std::filesystem::path("/proc") / std::to_string(pid);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::filesystem::exists(entry)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(RunProgram, ReportsWhetherTheProgramStarted)
{
    EXPECT_TRUE(RunProgram("/bin/true", {}, {}, 5000));
    EXPECT_TRUE(RunProgram("/bin/false", {}, {}, 5000)); // started; its failure is its own
    EXPECT_FALSE(RunProgram("/nonexistent/qx4-program", {}, {}, 5000));
    EXPECT_FALSE(RunProgram("qx4-no-such-program-in-path", {}, {}, 5000));
    EXPECT_FALSE(RunProgram("", {}, {}, 5000));
    EXPECT_FALSE(RunProgram("/bin/true", {}, "/nonexistent/qx4-folder", 5000));
}

TEST(RunProgram, WaitsForTheEndAndGivesTheExitCode)
{
    ProgramRunOptions options;
    options.timeoutMs = 5000;
    const auto ok = RunProgramWithResult("true", {}, options); // found in PATH
    EXPECT_TRUE(ok.started);
    EXPECT_TRUE(ok.finished);
    EXPECT_EQ(ok.exitCode, 0);

    const auto failed = RunProgramWithResult("/bin/false", {}, options);
    EXPECT_TRUE(failed.finished);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(WaitUntilReaped(failed.pid, 0ms));
}

TEST(RunProgram, ArgumentsReachTheProgramUntouchedByAnyShell)
{
    testsupport::TempDir dir;
    // Were this ever handed to a shell, it would create "pwned" and "pwned2" and expand the rest.
    const std::string name = "a b; touch pwned && $(touch pwned2) `touch pwned3` 'q\" * > out | ~ $HOME";
    ASSERT_TRUE(RunProgram("touch", {"--", name, "second file"}, dir.Path().string(), 5000));

    EXPECT_TRUE(std::filesystem::exists(dir.Path() / name));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "second file"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 2u);
}

TEST(RunProgram, TimeOutReturnsPromptlyAndTheChildIsReapedLater)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(RunProgram("sleep", {"5"}, {}, 100));
    // A bound well below the program's 5 s; a longer program would only make
    // the run's end wait longer, as it waits for the program to be reaped.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

    ProgramRunOptions options;
    options.timeoutMs = 20;
    const auto late = RunProgramWithResult("sleep", {"0.3"}, options);
    EXPECT_TRUE(late.started);
    EXPECT_FALSE(late.finished);
    EXPECT_EQ(late.exitCode, -1);
    // It ends by itself after the wait; the reaper must collect it (no zombie left).
    EXPECT_TRUE(WaitUntilReaped(late.pid, 10s));
}

TEST(RunProgram, EndAtTimeOutKillsAndCollectsTheProgram)
{
    ProgramRunOptions options;
    options.timeoutMs = 50;
    options.endAtTimeout = true;
    const auto start = std::chrono::steady_clock::now();
    const auto result = RunProgramWithResult("sleep", {"30"}, options);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s); // a loaded machine's bound, half the program's time
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, -1); // killed, no exit status
    EXPECT_TRUE(WaitUntilReaped(result.pid, 0ms));
}

} // namespace
