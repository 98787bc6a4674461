// The program as a user starts it: the built executable in isolated folders, with
// the offscreen platform. Every run is bounded: the program's windows close
// themselves (QX4_AUTOCLOSE_MS), every wait has a deadline, and a child still
// running at the end of a test is killed and reaped. Every run has a program
// folder of its own (QX4_PROGRAM_DIR): a build used by hand holds the
// "settings.ini" its Local Settings wrote beside the executable, and that file
// must not choose where a test's settings go.
#include "app/language_library_abi.h"
#include "app/settings_data_file.h"
#include "platform/registry.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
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

    // The settings data file shared by all users, which a start without any
    // "settings.ini" reads.
    fs::path SharedDataFile() const { return folders.Root() / "common/OBN/ROVAN QX4/ROVAN QX4 Riredovo.data"; }

    testsupport::IsolatedFolders folders;
    testsupport::TempDir programFolder;
};

// A settings data file of many values with unit slot 0 in use, so that a start
// that reads it has nothing to save.
std::string SettingsBody(int values)
{
    std::string body = ";PV1\r\nInterfaces\\0\\InterfaceType\t1\r\nInterfaces\\0\\Used\t1\r\n";
    for (int n = 0; n < values; ++n)
        body += "Values\\Key" + std::to_string(n) + "\tvalue of setting " + std::to_string(n) + "\r\n";
    return body;
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// How many of the settings of the data file `before` are missing or changed
// in `after`.
long LostSettings(const std::string& before, const std::string& after)
{
    SettingsValues was;
    SettingsValues is;
    ReadSettingsDataFile(before, was);
    ReadSettingsDataFile(after, is);
    return std::count_if(was.begin(), was.end(), [&](const auto& setting) {
        const auto kept = is.find(setting.first);
        return kept == is.end() || kept->second != setting.second;
    });
}

ino_t InodeOf(const fs::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Runs the program once to its own end and returns what it reported.
std::string RunToTheEnd(const std::map<std::string, std::string>& env)
{
    ProgramRun run({}, env);
    const auto exitCode = run.WaitForExit(60s);
    EXPECT_TRUE(exitCode.has_value()) << run.Stderr();
    return run.Stderr();
}

// A settings data file the start could not read is never written over: every
// value it holds is still there, in the same file, after the program ended.
TEST_F(ProgramTest, ASettingsFileTheStartCouldNotReadIsKeptByteForByte)
{
    const fs::path file = SharedDataFile();
    fs::create_directories(file.parent_path());
    const std::string body = SettingsBody(200000);
    {
        SCOPED_TRACE("larger than the read limit");
        std::ofstream(file, std::ios::binary) << body;
        fs::resize_file(file, (64u << 20) + 1); // the rest reads as NUL bytes
        const std::string before = ReadBytes(file);
        const ino_t inode = InodeOf(file);
        const std::string messages = RunToTheEnd(Env(500));
        EXPECT_NE(messages.find("larger than 64 MiB"), std::string::npos) << messages;
        EXPECT_EQ(InodeOf(file), inode);
        EXPECT_TRUE(ReadBytes(file) == before) << fs::file_size(file) << " bytes left";
    }
    {
        SCOPED_TRACE("rewritten in place all through the start");
        fs::remove(file);
        std::ofstream(file, std::ios::binary) << body;
        const ino_t inode = InodeOf(file);
        // An editor or a sync tool that writes the file in place, over and over.
        testsupport::ChildProcess changer([&] {
            const int fd = ::open(file.c_str(), O_WRONLY);
            for (;;) {
                if (::pwrite(fd, "\r\n", 2, static_cast<off_t>(body.size())) != 2 ||
                    ::ftruncate(fd, static_cast<off_t>(body.size())) != 0)
                    return 2;
            }
        });
        ASSERT_TRUE(changer.Started());
        RunToTheEnd(Env(500));
        changer.Stop(SIGKILL, 10s);
        // The changer may have been stopped with its two bytes added.
        if (InodeOf(file) == inode && fs::file_size(file) == body.size() + 2)
            fs::resize_file(file, body.size());
        EXPECT_EQ(InodeOf(file), inode);
        EXPECT_TRUE(ReadBytes(file) == body) << fs::file_size(file) << " bytes left";
    }
}

// Another program opens the settings data file for writing and closes it,
// touches it, or copies the same bytes over it, again and again, all through
// the start: each breaks the lease of a read in progress. The program lives
// through the kernel's notices of it, and the file keeps every byte.
TEST_F(ProgramTest, AnotherProgramOpeningTouchingOrCopyingOverTheSettingsFileLeavesTheStartAlive)
{
    const fs::path file = SharedDataFile();
    fs::create_directories(file.parent_path());
    const std::string body = SettingsBody(200000);
    enum class Other { OpenAndClose, Touch, CopyOver };
    const std::pair<Other, const char*> others[] = {
        {Other::OpenAndClose, "open for writing and close"},
        {Other::Touch, "touch"},
        {Other::CopyOver, "copy the same bytes over"},
    };
    for (const auto& [kind, name] : others) {
        SCOPED_TRACE(name);
        std::ofstream(file, std::ios::binary) << body;
        const ino_t inode = InodeOf(file);
        const fs::path stop = programFolder.Path() / "stop";
        fs::remove(stop);
        testsupport::ChildProcess other([&, kind = kind] {
            while (!fs::exists(stop)) {
                // touch opens without waiting, then sets the times by name.
                const int fd = ::open(file.c_str(), kind == Other::OpenAndClose ? O_WRONLY
                                                    : kind == Other::Touch      ? O_WRONLY | O_NONBLOCK
                                                                                : O_WRONLY | O_TRUNC);
                if (kind == Other::Touch && ::utimensat(AT_FDCWD, file.c_str(), nullptr, 0) != 0)
                    return 2;
                if (kind == Other::CopyOver &&
                    (fd < 0 || ::write(fd, body.data(), body.size()) != static_cast<ssize_t>(body.size())))
                    return 2;
                if (fd >= 0)
                    ::close(fd);
                ::usleep(500); // as a shell loop starts the next program
            }
            return 0;
        });
        ASSERT_TRUE(other.Started());
        ProgramRun run({}, Env(500));
        const auto exitCode = run.WaitForExit(60s);
        std::ofstream(stop) << "";
        EXPECT_EQ(other.WaitForExit(10s), 0);
        ASSERT_TRUE(exitCode.has_value()) << run.Stderr();
        EXPECT_EQ(*exitCode, 0) << "-1: ended by a signal\n" << run.Stderr();
        // A file touched again and again may look written all through the
        // start: it is then kept and not read, and the start neither reads it
        // again nor writes it (its one default is no reason to rewrite every
        // line). Either way the file is the one it was, byte for byte.
        EXPECT_EQ(InodeOf(file), inode) << "the start replaced the file\n" << run.Stderr();
        EXPECT_TRUE(ReadBytes(file) == body) << fs::file_size(file) << " bytes left";
    }
}

// Another program rewrites the settings data file in place, holding it open
// all along: it cuts it, pauses 1.5 s, writes the first half, pauses 1.5 s
// again and writes the rest. The program starts in the first pause. It never
// takes what stands in the file in a pause, nor saves that at its exit: the
// file keeps every value the other program wrote.
TEST_F(ProgramTest, ASettingsFileRewrittenInPlaceWithPausesKeepsEveryValue)
{
    const fs::path file = SharedDataFile();
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << SettingsBody(10);
    const std::string body = SettingsBody(200000);
    testsupport::ChildProcess writer([&] {
        const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
        if (fd < 0 || ::write(STDOUT_FILENO, "cut\n", 4) != 4)
            return 2;
        const std::size_t half = body.size() / 2;
        ::usleep(1500000);
        if (::write(fd, body.data(), half) != static_cast<ssize_t>(half))
            return 2;
        ::usleep(1500000);
        if (::write(fd, body.data() + half, body.size() - half) != static_cast<ssize_t>(body.size() - half))
            return 2;
        return ::close(fd) == 0 ? 0 : 2;
    });
    ASSERT_TRUE(writer.WaitForOutput("cut", 30s));
    ProgramRun run({}, Env(500));
    const auto exitCode = run.WaitForExit(60s);
    EXPECT_EQ(writer.WaitForExit(30s), 0);
    ASSERT_TRUE(exitCode.has_value()) << run.Stderr();
    EXPECT_EQ(*exitCode, 0) << run.Stderr();
    EXPECT_EQ(LostSettings(body, ReadBytes(file)), 0) << "settings lost or changed, of 200002\n" << run.Stderr();
}

// Another program holds one of the settings files open for writing when the
// program starts, and lets go as soon as the start has said so. The start
// never chooses the settings' place from a file it could not read, nor reads
// the wrong data file, nor writes one because of it: after the exit every
// settings file is the one it was, byte for byte (the registry file keeps
// every line; the window's place may be added to it).
TEST_F(ProgramTest, ASettingsFileHeldOpenAtTheStartIsSaidAndNothingIsWrittenBecauseOfIt)
{
    const fs::path programIni = programFolder.Path() / "settings.ini";
    const fs::path sharedIni = SharedDataFile().parent_path() / "settings.ini";
    const fs::path ownData = folders.Root() / "data/OBN/ROVAN QX4/ROVAN QX4 Riredovo.data";
    const fs::path registry = platform::Registry("OBN", "ROVAN QX4 Riredovo").FilePath();
    const std::string location = "[Global]\r\nGlobal=0\r\nCrypted=0\r\n";
    const std::string registryBody = "[Settings]\r\nMarker=1\r\n";
    const std::map<fs::path, std::string> files = {
        {programIni, location},
        {sharedIni, location},
        {ownData, SettingsBody(1000)},
        {SharedDataFile(), SettingsBody(10)}, // the file of all users, which the settings do not name
        {registry, registryBody},
    };
    for (const fs::path& held : {programIni, sharedIni, ownData, registry}) {
        SCOPED_TRACE(held.string());
        std::map<fs::path, ino_t> inodes;
        for (const auto& [file, body] : files) {
            fs::create_directories(file.parent_path());
            fs::remove(file);
            std::ofstream(file, std::ios::binary) << body;
            inodes[file] = InodeOf(file);
        }
        int holder = ::open(held.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        ProgramRun run({}, Env(500));
        const bool said =
            run.WaitForError("\"" + held.string() + "\" is held open for writing by another program", 60s);
        ::close(holder);
        const auto exitCode = run.WaitForExit(60s);
        EXPECT_TRUE(said) << run.Stderr();
        ASSERT_TRUE(exitCode.has_value()) << run.Stderr();
        EXPECT_EQ(*exitCode, 0) << run.Stderr();
        for (const auto& [file, body] : files) {
            if (file == registry) {
                EXPECT_NE(ReadBytes(file).find("Marker=1"), std::string::npos) << ReadBytes(file);
                continue;
            }
            EXPECT_EQ(InodeOf(file), inodes[file]) << file << " was replaced\n" << run.Stderr();
            EXPECT_TRUE(ReadBytes(file) == body) << file << " changed\n" << run.Stderr();
        }
    }
}

// scripts/test runs every *Unprivileged* suite again as an ordinary user.
using ProgramUnprivilegedTest = ProgramTest;

TEST_F(ProgramUnprivilegedTest, ASettingsFileTheUserMayNotReadIsKeptByteForByte)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const fs::path file = SharedDataFile();
    fs::create_directories(file.parent_path());
    const std::string body = SettingsBody(1000);
    std::ofstream(file, std::ios::binary) << body;
    const ino_t inode = InodeOf(file);
    fs::permissions(file, fs::perms::none);
    const std::string messages = RunToTheEnd(Env(500));
    EXPECT_NE(messages.find("13: Permission denied"), std::string::npos) << messages;
    EXPECT_EQ(InodeOf(file), inode);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(ReadBytes(file) == body) << fs::file_size(file) << " bytes left";
}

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
