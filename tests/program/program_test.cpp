// The program as a user starts it: the built executable in isolated folders, with
// the offscreen platform. Every run is bounded: the program's windows close
// themselves (QX4_AUTOCLOSE_MS), every wait has a deadline, and a child still
// running at the end of a test is killed and reaped. Every run has a program
// folder of its own (QX4_PROGRAM_DIR): a build used by hand holds the
// "settings.ini" its Local Settings wrote beside the executable, and that file
// must not choose where a test's settings go.
#include "app/language_library_abi.h"
#include "platform/registry.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

namespace fs = std::filesystem;

const std::string kRefusal = "There is already running an instance of ROVAN QX4 Riredovo PC Software!";
// The libraries the program loads from its folder.
const char* const kBesideTheProgram[] = {"Resources.so", "libqx4sqlwrap.so"};

// One run of the built program (or of `program`, a copy of it).
class ProgramRun : public testsupport::ChildProcess {
public:
    ProgramRun(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& env,
               const std::string& program = QX4_PROGRAM_PATH)
        : ChildProcess(program, arguments, env)
    {
    }
};

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest()
    {
        for (const char* name : kBesideTheProgram)
            fs::create_symlink(fs::path(QX4_PROGRAM_PATH).parent_path() / name, programFolder.Path() / name);
    }

    // The folders of the settings and the program folder are the test's.
    std::map<std::string, std::string> Env(int autoCloseMs) const
    {
        return {{"QX4_AUTOCLOSE_MS", std::to_string(autoCloseMs)},
                {"QT_QPA_PLATFORM", "offscreen"},
                {"QX4_PROGRAM_DIR", programFolder.Path().string()}};
    }

    testsupport::IsolatedFolders folders;
    testsupport::TempDir programFolder;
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
    EXPECT_TRUE(fs::exists(folders.Root() / "common/OBN/ROVAN QX4/ROVAN QX4 Riredovo_2.data"));
}

TEST_F(ProgramTest, ASettingsIniBesideTheExecutableIsNotReadByATestsRun)
{
    // The program as a person used it by hand: its Local Settings wrote that
    // every user keeps a file of his own (a link of the built executable, so
    // the built program's folder stays untouched).
    testsupport::TempDir usedByHand;
    const fs::path program = usedByHand.Path() / fs::path(QX4_PROGRAM_PATH).filename();
    std::error_code linked;
    fs::create_hard_link(QX4_PROGRAM_PATH, program, linked);
    if (linked)
        fs::copy_file(QX4_PROGRAM_PATH, program);
    std::ofstream(usedByHand.Path() / "settings.ini") << "[Global]\nGlobal=0\n";

    ProgramRun run({}, Env(100), program.string());
    const auto exitCode = run.WaitForExit(30s);
    ASSERT_TRUE(exitCode.has_value()) << run.Stderr();
    EXPECT_EQ(*exitCode, 0) << run.Stderr();
    // Shared by all users, as without any settings.ini.
    EXPECT_TRUE(fs::exists(folders.Root() / "common/OBN/ROVAN QX4/ROVAN QX4 Riredovo.data"));
    EXPECT_FALSE(fs::exists(folders.Root() / "data/OBN/ROVAN QX4/ROVAN QX4 Riredovo.data"));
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
        testsupport::TempDir libraryFolder;
        const fs::path library = libraryFolder.Path() / "Resources.so";
        if (c.library)
            fs::copy_file(c.library, library);
        auto env = Env(100);
        env["QX4_PROGRAM_DIR"] = libraryFolder.Path().string();
        ProgramRun run({}, env);
        const auto exitCode = run.WaitForExit(30s);
        ASSERT_TRUE(exitCode.has_value());
        EXPECT_NE(*exitCode, 0);
        EXPECT_NE(run.Stderr().find(library.string() + c.message), std::string::npos) << run.Stderr();
        EXPECT_EQ(run.Stdout().find("main window open"), std::string::npos);
    }
}

} // namespace
