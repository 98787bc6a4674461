/*
 * Runs the application's start-up against prepared folders and checks which settings files it
 * chooses, what it reports and when it refuses to run. A test usually places a language library,
 * writes or spoils settings files, builds an app with NewApp and calls PrepareStartup; the outcome
 * is then read from the app's profile and from the messages the fixture collected. Files have to
 * be in place before PrepareStartup, because that call reads them. Starts that could block, or
 * that need fewer privileges than the test has, run in child processes and answer through exit
 * code and output.
 */
#include "app/application.h"

#include "app/colour_library/colour_library.h"
#include "app/language_library.h"
#include "app/language_library_abi.h"
#include "app/settings_data_file.h"
#include "app/single_instance.h"
#include "app/trace_level.h"
#include "platform/file_io.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "support/child_process.h"
#include "support/killed_writes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/capability.h>
#include <map>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using IniContent = std::map<std::pair<std::string, std::string>, std::string>;

// Has to be the very name start-up asks its guard for; otherwise the instance that a test puts in
// its way would not be noticed.
const std::string kInstanceName = "VEX-OBN QX4-XEVVAVEZEVU";
// Compared word for word, as the single message of a refused start.
const std::string kRefusal = "There is already running an instance of ROVAN QX4 Riredovo PC Software!";

// Start-up in its own folders: per-user, common and config folders from
// IsolatedFolders, a program folder of its own (QX4_PROGRAM_DIR), a guard of its
// own, and the error reports collected.
class StartupTest : public ::testing::Test {
protected:
    // The trace level is global and outlasts a test, so each one begins at 0 whatever ran before
    // it.
    StartupTest() { SetTelegramTraceLevel(0); }

    fs::path ProgramDir() const { return programDir.Path(); }
    // The folders are spelled out here instead of being asked from the app, so a change of the
    // layout makes the tests fail.
    fs::path SharedFolder() const { return folders.Root() / "common/OBN/ROVAN QX4"; }
    fs::path PerUserFolder() const { return folders.Root() / "data/OBN/ROVAN QX4"; }

    // copy_file throws when the target exists, so a loop has to empty the program folder before it
    // calls this again.
    void PlaceLibraryBesideProgram() { fs::copy_file(QX4_RESOURCES_LIBRARY, ProgramDir() / "Resources.so"); }

    // Names the library in the registry, which start-up consults as well as the program folder. An
    // ASSERT in a helper leaves only the helper; the calling test goes on.
    void NameLibraryInRegistry(const std::string& name)
    {
        ASSERT_TRUE(platform::Registry("OBN", "ROVAN QX4 Riredovo").WriteString("GUI", "ResourceFile", name));
    }

    // Makes the parent folders first, since the shared folder does not exist until something
    // creates it. The keys of the content are pairs of section and key.
    static void WriteIni(const fs::path& file, const IniContent& content)
    {
        fs::create_directories(file.parent_path());
        for (const auto& [name, value] : content)
            ASSERT_TRUE(platform::WriteProfileString(file, name.first, name.second, value));
    }

    // The app reports into messages through the captured fixture pointer, so it must not outlive
    // the fixture. A test that needs a guard of its own calls SetInstanceGuard again before
    // PrepareStartup.
    std::unique_ptr<CWx2App> NewApp()
    {
        auto app = std::make_unique<CWx2App>([this](const std::string& text) { messages.push_back(text); });
        app->SetInstanceGuard(&guard);
        return app;
    }

    testsupport::IsolatedFolders folders;
    testsupport::TempDir programDir;
    // Declared after programDir, because its initialiser reads that folder's path and members are
    // built in the order of their declaration.
    testsupport::ScopedEnv programDirEnv{"QX4_PROGRAM_DIR", programDir.Path().string()};
    CSingleInstanceGuard guard;
    std::vector<std::string> messages;
};

// With neither settings.ini present, mode 1 is expected: one enciphered data file in the shared
// folder, which start-up creates. The path of settings.ini points to the shared folder although no
// file lies there.
TEST_F(StartupTest, WithoutSettingsIniAllUsersShareOneEncipheredFile)
{
    PlaceLibraryBesideProgram();
    auto app = NewApp();
    ASSERT_EQ(app->PrepareStartup(""), StartupResult::Run);
    EXPECT_TRUE(messages.empty());

    const CProfileStorage& store = app->Profile();
    EXPECT_EQ(store.mode, 1);
    EXPECT_TRUE(store.enciphered);
    EXPECT_EQ(store.GetPath(), (SharedFolder() / "ROVAN QX4 Riredovo.data").string());
    EXPECT_TRUE(fs::is_directory(SharedFolder()));
    EXPECT_EQ(app->SettingsIniPath(), (SharedFolder() / "settings.ini").string());
    // The right-to-left value is seeded from the (absent) settings.ini.
    EXPECT_EQ(app->Profile().GetInt("GUI", "RtlLayout", -1), 0);
    EXPECT_TRUE(g_hLanguageLibrary.IsLoaded());
}

// Temporary files of settings writes that a kill interrupted go at the next
// start; files of other names stay.
TEST_F(StartupTest, LeftoversOfInterruptedSettingsWritesGoAtStart)
{
    PlaceLibraryBesideProgram();
    const fs::path dataFile = SharedFolder() / "ROVAN QX4 Riredovo.data";
    const fs::path registryFile = platform::Registry("OBN", "ROVAN QX4 Riredovo").FilePath();
    fs::create_directories(SharedFolder());
    fs::create_directories(registryFile.parent_path());
    // One leftover for each kind of file that start-up cleans up after: the data file, the shared
    // settings.ini and the registry file.
    const std::vector<fs::path> leftovers = {
        testsupport::PlaceKilledWriteLeftover(dataFile),
        testsupport::PlaceKilledWriteLeftover(SharedFolder() / "settings.ini", 12),
        testsupport::PlaceKilledWriteLeftover(registryFile, 1),
    };
    // Near misses that must survive: the right prefix with an ending that is not a number, a name
    // built without TemporaryPrefix, and a true leftover of a file that does not belong to the
    // settings.
    const std::vector<fs::path> kept = {
        SharedFolder() / (platform::TemporaryPrefix(dataFile) + "4194305-x"),
        SharedFolder() / "ROVAN QX4 Riredovo.data.tmp-4194305-0",
        testsupport::PlaceKilledWriteLeftover(SharedFolder() / "notes.txt"),
    };
    // The first two are only paths so far; the third was placed by the helper.
    for (const fs::path& file : {kept[0], kept[1]})
        std::ofstream(file) << "half";
    auto app = NewApp();
    ASSERT_EQ(app->PrepareStartup(""), StartupResult::Run);
    for (const fs::path& file : leftovers)
        EXPECT_FALSE(fs::exists(file)) << file;
    for (const fs::path& file : kept)
        EXPECT_TRUE(fs::exists(file)) << file;
}

// Each case writes up to two settings.ini files, starts the app and compares mode, data file,
// encipherment, the settings.ini in use and a value seeded from it.
TEST_F(StartupTest, SettingsIniChoosesTheLocation)
{
    const fs::path root = folders.Root();
    const fs::path own = ProgramDir() / "settings.ini";
    const fs::path shared = SharedFolder() / "settings.ini";
    const std::string perUser = (PerUserFolder() / "ROVAN QX4 Riredovo.data").string();
    // An empty own or shared map stands for an absent file; the remaining fields are what the
    // start has to arrive at.
    struct Case {
        const char* what;
        IniContent own, shared;
        int mode;
        std::string dataFile;
        bool enciphered;
        fs::path iniPath;
        int rtlLayout;
    };
    // Mode 2 in the own file makes that file the settings.ini in use. With any other mode the
    // shared path is taken and the mode found there counts, with the own mode as its default: own
    // 0 and no shared file give 0, not the 1 of a start without files. In the first case the files
    // contradict each other in every shared key, so a value taken from the wrong one shows.
    const Case cases[] = {
        {"own file in mode 2 is the only one read",
         {{{"Global", "Global"}, "2"},
          {{"Global", "IniFile"}, (root / "own.data").string()},
          {{"Global", "Crypted"}, "0"},
          {{"GUI", "RtlLayout"}, "1"}},
         {{{"Global", "Global"}, "1"}, {{"Global", "Crypted"}, "1"}, {{"GUI", "RtlLayout"}, "0"}},
         2,
         (root / "own.data").string(),
         false,
         own,
         1},
        {"own file in mode 0, shared file in mode 2",
         {{{"Global", "Global"}, "0"}, {{"Global", "IniFile"}, (root / "unused.data").string()}},
         {{{"Global", "Global"}, "2"},
          {{"Global", "IniFile"}, (root / "shared.data").string()},
          {{"Global", "Crypted"}, "0"}},
         2,
         (root / "shared.data").string(),
         false,
         shared,
         0},
        {"own file in mode 2 without IniFile", {{{"Global", "Global"}, "2"}}, {}, 2, perUser, true, own, 0},
        {"shared file in mode 0", {}, {{{"Global", "Global"}, "0"}}, 0, perUser, true, shared, 0},
        {"own mode passed on as the shared file's default",
         {{{"Global", "Global"}, "0"}},
         {},
         0,
         perUser,
         true,
         shared,
         0},
        {"unknown mode is the per-user file", {{{"Global", "Global"}, "7"}}, {}, 0, perUser, true, shared, 0},
        {"IniFile of blanks names no file",
         {{{"Global", "Global"}, "2"}, {{"Global", "IniFile"}, "   "}},
         {},
         2,
         perUser,
         true,
         own,
         0},
        {"relative IniFile in the own file lies beside it",
         {{{"Global", "Global"}, "2"}, {{"Global", "IniFile"}, " sub/own.data "}},
         {},
         2,
         (ProgramDir() / "sub/own.data").string(),
         true,
         own,
         0},
        {"relative IniFile in the shared file lies beside it",
         {},
         {{{"Global", "Global"}, "2"}, {{"Global", "IniFile"}, "shared.data"}},
         2,
         (SharedFolder() / "shared.data").string(),
         true,
         shared,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders are emptied so that no settings.ini or data file of the case before is
        // found, and so that the library can be copied in again.
        fs::remove_all(ProgramDir());
        fs::create_directories(ProgramDir());
        fs::remove_all(root / "common");
        fs::create_directories(root / "common");
        PlaceLibraryBesideProgram();
        // Nothing is written for an empty map: the case is about a missing file, not an empty one.
        if (!c.own.empty())
            WriteIni(own, c.own);
        if (!c.shared.empty())
            WriteIni(shared, c.shared);

        auto app = NewApp();
        ASSERT_EQ(app->PrepareStartup(""), StartupResult::Run);
        EXPECT_EQ(app->Profile().mode, c.mode);
        EXPECT_EQ(app->Profile().GetPath(), c.dataFile);
        EXPECT_EQ(app->Profile().enciphered, c.enciphered);
        EXPECT_EQ(app->SettingsIniPath(), c.iniPath.string());
        // The default of -1 tells a value that was never seeded from a seeded 0.
        EXPECT_EQ(app->Profile().GetInt("GUI", "RtlLayout", -1), c.rtlLayout);
    }
    // The list is not cleared between the cases, so a message from any of them fails here.
    EXPECT_TRUE(messages.empty());
}

// A file of the given size that takes no disk space.
void MakeSparseFile(const fs::path& file, std::uintmax_t size)
{
    // resize_file needs an existing file, so an empty one is made first; the part added by growing
    // it reads as zeros.
    std::ofstream(file, std::ios::binary).flush();
    fs::resize_file(file, size);
}

// Puts a pipe, a link to /dev/zero or a huge sparse file where a file is expected.
void MakeHostileFile(const std::string& kind, const fs::path& file)
{
    fs::create_directories(file.parent_path());
    // mkfifo and create_symlink both fail on a name that is taken, so an existing file goes first.
    // Any kind other than the two named below gives a sparse file of 100 MiB.
    fs::remove(file);
    if (kind == "fifo")
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    else if (kind == "dev-zero-link")
        fs::create_symlink("/dev/zero", file);
    else
        MakeSparseFile(file, 100u * 1024u * 1024u);
}

// Start-up must neither block on such a file nor read it to the end, but report it once, go on
// with defaults and leave it in place.
TEST_F(StartupTest, PipesDevicesAndHugeSettingsFilesAreRefusedAndDefaultsUsed)
{
    const fs::path own = ProgramDir() / "settings.ini";
    const fs::path shared = SharedFolder() / "settings.ini";
    const fs::path registryFile = platform::Registry("OBN", "ROVAN QX4 Riredovo").FilePath();
    const fs::path named = folders.Root() / "named.data";
    const fs::path allUsers = SharedFolder() / "ROVAN QX4 Riredovo.data";
    struct Case {
        const char* kind;
        fs::path file;        // the file made hostile
        bool dataFileNamed;   // the shared settings.ini names `named` as data file
        std::string dataFile; // what start-up uses
    };
    // A refused settings.ini or registry file counts as absent, so the data file for all users is
    // used. A refused data file stays the chosen one: its path is still expected, only its values
    // are the defaults.
    const Case cases[] = {
        {"fifo", own, false, allUsers.string()},
        {"dev-zero-link", shared, false, allUsers.string()},
        {"sparse", registryFile, false, allUsers.string()},
        {"fifo", named, true, named.string()},
        {"dev-zero-link", named, true, named.string()},
        {"sparse", named, true, named.string()},
        {"fifo", allUsers, false, allUsers.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " as " + c.file.string());
        // The registry folder and the named file lie outside the program and common folders, so
        // they are removed by themselves; otherwise the spoiled file of one case would cause a
        // second message in the next.
        fs::remove_all(ProgramDir());
        fs::create_directories(ProgramDir());
        fs::remove_all(folders.Root() / "common");
        fs::remove_all(registryFile.parent_path());
        fs::remove(named);
        PlaceLibraryBesideProgram();
        // Written before the file is spoiled: in these cases the settings.ini is sound and leads
        // start-up to the unusable data file.
        if (c.dataFileNamed)
            WriteIni(shared, {{{"Global", "Global"}, "2"}, {{"Global", "IniFile"}, named.string()}});
        MakeHostileFile(c.kind, c.file);
        // symlink_status does not follow the link, so a link to /dev/zero counts as a link and not
        // as the device behind it.
        const auto typeBefore = fs::symlink_status(c.file).type();
        // Cleared before the child begins, because the child prints the number of messages and
        // exactly 1 is expected.
        messages.clear();

        // Start-up runs in a child process, so that a blocking open or an
        // endless read is caught at the bound instead of stopping the test.
        testsupport::ChildProcess child([this] {
            auto app = NewApp();
            const bool run = app->PrepareStartup("") == StartupResult::Run;
            // The child's answer, one item to a line: whether it runs, the path of the data file,
            // the RtlLayout value and the number of messages; the messages themselves follow.
            std::printf("%d\n%s\n%d\n%zu\n", run ? 1 : 0, app->Profile().GetPath().c_str(),
                        app->Profile().GetInt("GUI", "RtlLayout", -1), messages.size());
            for (const std::string& message : messages)
                std::printf("%s\n", message.c_str());
            // Output to a pipe is buffered in blocks; flushing here makes it complete however the
            // child ends.
            std::fflush(stdout);
            return 0;
        });
        // Only an exit with code 0 within the bound equals this value; a child that still runs or
        // was killed does not.
        ASSERT_EQ(child.WaitForExit(std::chrono::seconds(60)), std::optional<int>(0)) << "start-up hung or died\n"
                                                                                      << child.Stderr();
        const std::string expectedStart = "1\n" + c.dataFile + "\n0\n1\n"; // runs, defaults, one message
        // Only the beginning is compared, since the wording of the message follows it. The next
        // check asks just that the message names the refused file in quotes.
        EXPECT_EQ(child.Stdout().substr(0, expectedStart.size()), expectedStart) << child.Stdout();
        EXPECT_NE(child.Stdout().find("\"" + c.file.string() + "\""), std::string::npos) << child.Stdout();
        EXPECT_EQ(fs::symlink_status(c.file).type(), typeBefore) << "the refused file is left as it was";
    }
}

// Other programs hold the settings files open for writing: the start says
// each that it could not read, and waits for their close once, not once for
// each file (the bound is one wait, with room for a loaded machine).
TEST_F(StartupTest, SettingsFilesHeldOpenForWritingCostTheStartOneWait)
{
    PlaceLibraryBesideProgram();
    const fs::path own = ProgramDir() / "settings.ini";
    const fs::path shared = SharedFolder() / "settings.ini";
    const fs::path dataFile = PerUserFolder() / "ROVAN QX4 Riredovo.data";
    const fs::path registryFile = platform::Registry("OBN", "ROVAN QX4 Riredovo").FilePath();
    struct Case {
        const char* what;
        // The files another program has open for writing while the start runs; the others of the
        // four exist but are free.
        std::vector<fs::path> held;
    };
    const Case cases[] = {
        {"both settings.ini, the data file and the registry file", {own, shared, dataFile, registryFile}},
        {"the data file and the registry file", {dataFile, registryFile}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files made anew: a file whose writer outlasted a wait of an earlier
        // case, still as it was then, would be refused without one.
        for (const fs::path& file : {own, shared, registryFile, dataFile})
            fs::remove(file);
        // Mode 0 in both files leads the start to the per-user data file, which is the one held
        // here.
        WriteIni(own, {{{"Global", "Global"}, "0"}});
        WriteIni(shared, {{{"Global", "Global"}, "0"}});
        WriteIni(registryFile, {{{"Settings", "Marker"}, "1"}});
        fs::create_directories(dataFile.parent_path());
        // A data file with its first line and no values. It has to exist beforehand, because the
        // open below does not create files.
        std::ofstream(dataFile) << ";PV1\r\n";
        std::vector<int> holders;
        // Opened for appending without truncation: the holder leaves the content alone, and being
        // open for writing is all that matters.
        for (const fs::path& file : c.held)
            holders.push_back(::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
        messages.clear();
        // Declared before the app so that it is destroyed after it.
        CSingleInstanceGuard caseGuard; // the start of each case holds one
        auto app = NewApp();
        app->SetInstanceGuard(&caseGuard);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(app->PrepareStartup(""), StartupResult::Run);
        const auto took = std::chrono::steady_clock::now() - start;
        // Closed as soon as the time is taken, before any check, so the next case begins without
        // holders.
        for (const int fd : holders)
            ::close(fd);
        // One wait fits with a whole further wait to spare, while a wait for each file would take
        // at least two, even in the case with two files.
        EXPECT_LT(took, 2 * platform::kWriterCloseWait);
        // The data file is not read at all when the place of the settings is not known.
        for (const fs::path& file : c.held) {
            const bool said = std::any_of(messages.begin(), messages.end(), [&](const std::string& message) {
                return message.find("\"" + file.string() + "\" is held open for writing by another program") !=
                       std::string::npos;
            });
            // Four held files mark the first case, in which neither settings.ini can be read;
            // there a message about the data file may be missing, but not one about the other
            // three.
            EXPECT_TRUE(said || (file == dataFile && c.held.size() == 4)) << file;
        }
        EXPECT_TRUE(app->Profile().KeptUnreadSinceLoad());
    }
}

// The data file belongs to another user and everybody may write it (a
// shared folder): the program may read and write it but takes no lease on it
// (as an ordinary user; here root without CAP_LEASE), so it cannot see that
// another program holds it open for writing. That program rewrites it in
// place and stops half-way; the start takes the half for the whole file. The
// other program then writes the rest, and the operator changes a setting: the
// save reads the file again and puts only that change over it. Every value is
// kept.
TEST_F(StartupTest, ADataFileStoppedHalfWayWhereNoLeaseCanBeTakenLosesNothingToASave)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give the file to another user and read it without a lease";
    PlaceLibraryBesideProgram();
    const fs::path dataFile = SharedFolder() / "ROVAN QX4 Riredovo.data";
    fs::create_directories(SharedFolder());
    // The lines hold key, tab and value. With 20000 of them the first half of the bytes ends deep
    // among the "Values" keys, so losing the second half would cost thousands of settings.
    std::string body = ";PV1\r\nInterfaces\\0\\InterfaceType\t4\r\nInterfaces\\0\\Used\t1\r\n";
    for (int n = 0; n < 20000; ++n)
        body += "Values\\Key" + std::to_string(n) + "\tvalue of setting " + std::to_string(n) + "\r\n";
    std::ofstream(dataFile, std::ios::binary) << body;
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(dataFile.c_str(), kNobody, kNobody), 0);
    // All bits except the three for execution leave 0666: everybody may read and write the file.
    fs::permissions(dataFile,
                    fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    // Two marker files order the steps of the processes: the writer keeps its second half back
    // until start-read exists, and the program changes its setting only after whole-again does.
    const fs::path startRead = ProgramDir() / "start-read";
    const fs::path wholeAgain = ProgramDir() / "whole-again";
    const auto waitFor = [](const fs::path& marker) {
        // Looks 6000 times at intervals of 10 ms, so it gives up after about 60 seconds. That is
        // shorter than the 120 seconds allowed for each child, so a missing marker ends in an exit
        // code and not in a hang.
        for (int n = 0; n < 6000 && !fs::exists(marker); ++n)
            ::usleep(10000);
        return fs::exists(marker);
    };
    testsupport::ChildProcess writer([&] {
        // O_TRUNC empties the existing file instead of replacing it, so owner and permissions stay
        // as they were set above.
        const int fd = ::open(dataFile.c_str(), O_WRONLY | O_TRUNC);
        const std::size_t half = body.size() / 2;
        if (fd < 0 || ::write(fd, body.data(), half) != static_cast<ssize_t>(half) || !waitFor(startRead))
            return 2;
        if (::write(fd, body.data() + half, body.size() - half) != static_cast<ssize_t>(body.size() - half) ||
            ::close(fd) != 0)
            return 2;
        // Written only after a successful close, so the program finds the whole file and no writer
        // when it sees the marker.
        std::ofstream(wholeAgain) << "";
        return 0;
    });
    // The exit codes tell the failures apart: 2 for the capabilities, 3 for the start or the wait,
    // 4 for a save that did not succeed.
    testsupport::ChildProcess program([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3] = {};
        if (::syscall(SYS_capget, &header, caps) != 0)
            return 2;
        // Only this child loses the capability. As the file belongs to another user, the kernel
        // then refuses it a lease, even though it still runs as root.
        caps[0].effective &= ~(1u << CAP_LEASE);
        if (::syscall(SYS_capset, &header, caps) != 0)
            return 2;
        auto app = NewApp();
        const bool run = app->PrepareStartup("") == StartupResult::Run;
        // Set even when the start failed, so that the writer does not sit out its full wait.
        std::ofstream(startRead) << "";
        if (!run || !waitFor(wholeAgain))
            return 3;
        CProfileStorage& store = app->Profile();
        store.SetAdministratorCheck([] { return true; });
        store.SetString("Settings", "Changed", "by the operator");
        return store.SaveOnRequest() ? 0 : 4;
    });
    EXPECT_EQ(writer.WaitForExit(std::chrono::seconds(120)), std::optional<int>(0));
    EXPECT_EQ(program.WaitForExit(std::chrono::seconds(120)), std::optional<int>(0)) << program.Stderr();
    // Read back by a fresh storage, so the check is about what stands in the file and not about
    // what the program had in memory.
    CProfileStorage written;
    written.SetLocation(dataFile.string(), 1);
    ASSERT_TRUE(written.Load(true));
    SettingsValues expected;
    // The expected values come from the complete body through the data file's own reader, and the
    // one change is laid over them.
    ReadSettingsDataFile(body, expected);
    expected["Settings\\Changed"] = "by the operator";
    // The body has 20002 lines with a value and the change adds one. The counts are compared first
    // because they make a short message; the comparison of the maps only says true or false and
    // does not print thousands of values.
    EXPECT_EQ(written.Values().size(), expected.size());
    EXPECT_TRUE(written.Values() == expected);
}

TEST_F(StartupTest, ALockFolderThatCannotBeUsedIsReportedAndStartUpGoesOn)
{
    PlaceLibraryBesideProgram();
    // A folder below a regular file cannot be created by anybody, not even by root, whom
    // permission bits would not stop. The system's reason for it is ENOTDIR.
    const fs::path blocker = folders.Root() / "file";
    std::ofstream(blocker).flush();
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", (blocker / "sub").string());
    auto app = NewApp();
    ASSERT_EQ(app->PrepareStartup(""), StartupResult::Run);
    ASSERT_EQ(messages.size(), 1u);
    // The one message must name the folder, give the system's reason and say what follows from it.
    EXPECT_NE(messages[0].find("\"" + (blocker / "sub").string() + "\""), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(std::strerror(ENOTDIR)), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("cannot be detected; the program starts anyway"), std::string::npos) << messages[0];
}

TEST_F(StartupTest, InstanceNumberNamesTheFileAndSkipsTheGuard)
{
    // Another instance holds the name.
    CSingleInstanceGuard otherInstance;
    // The call that asks also takes the name: false means that it was free, and otherInstance
    // holds it from here to the end of the test.
    ASSERT_FALSE(otherInstance.IsOtherInstanceRunning(kInstanceName, kInstanceNameDesktop));
    struct Case {
        const char* commandLine;
        int instance;
        const char* fileName;
        StartupResult result;
    };
    // A command line with "/i:" runs beside the other instance even when no usable number follows:
    // "/i:" alone gives 0 and "/i:x" gives 1, both with the plain file name. The capital "/I:2"
    // does not count as this option, so it meets the guard like an empty command line. Blanks
    // around the option do no harm.
    const Case cases[] = {
        {"/i:3", 3, "ROVAN QX4 Riredovo_3.data", StartupResult::Run},
        {"  /i:2  ", 2, "ROVAN QX4 Riredovo_2.data", StartupResult::Run},
        {"/i:", 0, "ROVAN QX4 Riredovo.data", StartupResult::Run},
        {"/i:x", 1, "ROVAN QX4 Riredovo.data", StartupResult::Run},
        {"/I:2", 0, "ROVAN QX4 Riredovo.data", StartupResult::OtherInstanceRunning},
        {"", 0, "ROVAN QX4 Riredovo.data", StartupResult::OtherInstanceRunning},
    };
    PlaceLibraryBesideProgram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        messages.clear();
        // A new guard for each case, so nothing that an earlier start did with its guard reaches
        // the next.
        CSingleInstanceGuard ownGuard;
        auto app = NewApp();
        app->SetInstanceGuard(&ownGuard);
        EXPECT_EQ(app->PrepareStartup(c.commandLine), c.result);
        EXPECT_EQ(app->Profile().instance, c.instance);
        // Checked for the refused starts too: the number and the path are settled by the time the
        // refusal comes back.
        EXPECT_EQ(app->Profile().GetPath(), (SharedFolder() / c.fileName).string());
        if (c.result == StartupResult::OtherInstanceRunning)
            EXPECT_EQ(messages, std::vector<std::string>{kRefusal});
        else
            EXPECT_TRUE(messages.empty());
    }
}

TEST_F(StartupTest, CapitalInstanceOptionLandsOnlyInTheOptionMap)
{
    PlaceLibraryBesideProgram();
    auto app = NewApp();
    // Nobody else holds the name here, so the same option that is refused beside another instance
    // lets the program run. It is found under the lower-case key "i", yet the instance number
    // stays 0.
    ASSERT_EQ(app->PrepareStartup("/I:2"), StartupResult::Run);
    EXPECT_TRUE(app->Profile().HasOption("i"));
    EXPECT_EQ(app->Profile().GetOptionString("i", ""), "2");
    EXPECT_EQ(app->Profile().instance, 0);
}

TEST_F(StartupTest, LanguageLibraryFailuresEndStartUp)
{
    const fs::path besideProgram = ProgramDir() / "Resources.so";
    const fs::path broken = folders.Root() / "broken.so";
    struct Case {
        const char* what;
        std::string registryName; // empty: none
        bool brokenBesideProgram;
        std::string message;
    };
    // A named library that does not exist gives way to the one beside the program, so the message
    // speaks of that path. A named one that exists but cannot be used is reported under its own
    // path. For a wrong version the message gives the version found first, then the one needed.
    const Case cases[] = {
        {"no library anywhere", "", false, besideProgram.string() + " not found"},
        {"named library missing", "/nonexistent/lang.so", false, besideProgram.string() + " not found"},
        {"named library broken", broken.string(), false, "Error while loading " + broken.string() + " !"},
        {"library beside the program broken", "", true, "Error while loading " + besideProgram.string() + " !"},
        {"named library of another version", QX4_TEST_OTHER_VERSION_LIBRARY, false,
         platform::Format("%s is a language library of version %d, this program needs version %d !",
                          QX4_TEST_OTHER_VERSION_LIBRARY, kLanguageLibraryVersion + 1, kLanguageLibraryVersion)},
        {"named library without a version", QX4_TEST_UNVERSIONED_LIBRARY, false,
         platform::Format("%s is no language library of this program: it has no version (needed: %d) !",
                          QX4_TEST_UNVERSIONED_LIBRARY, kLanguageLibraryVersion)},
    };
    // The file exists but cannot be loaded, which sets these cases apart from a missing library.
    std::ofstream(broken) << "not a shared object";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // Both places are reset for each case, because the copied file and the registry value
        // outlast the app that used them.
        fs::remove(besideProgram);
        if (c.brokenBesideProgram)
            fs::copy_file(broken, besideProgram);
        platform::Registry("OBN", "ROVAN QX4 Riredovo").DeleteValue("GUI", "ResourceFile");
        if (!c.registryName.empty())
            NameLibraryInRegistry(c.registryName);

        auto app = NewApp();
        EXPECT_EQ(app->PrepareStartup(""), StartupResult::LanguageLibraryFailed);
        // Compared as a whole list, so a second message would fail as well.
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
    }
}

TEST_F(StartupTest, LibrarySupplyingSomeColoursReplacesOnlyThose)
{
    // No library is placed beside the program: the one named in the registry is the only one to be
    // found.
    NameLibraryInRegistry(QX4_TEST_COLOUR_LIBRARY);
    auto app = NewApp();
    ASSERT_EQ(app->PrepareStartup(""), StartupResult::Run);

    // A default-built object serves as the reference for whatever the library does not supply.
    const CKeypadDefaults builtIn;
    // The pairs hold a colour's index and its value; indexes that are not among them must keep the
    // built-in colour.
    std::map<int, std::uint32_t> supplied(std::begin(kSuppliedColours), std::end(kSuppliedColours));
    for (int i = 0; i < CKeypadDefaults::kColourCount; ++i) {
        const auto it = supplied.find(i);
        EXPECT_EQ(app->Keypad().Colour(i), it != supplied.end() ? it->second : builtIn.Colour(i)) << i;
    }
    // This library is meant to change colours only, so the button texts have to equal the defaults
    // throughout.
    for (int i = 0; i < CKeypadDefaults::kButtonTextCount; ++i)
        EXPECT_EQ(app->Keypad().ButtonText(i), builtIn.ButtonText(i)) << i;
}

TEST_F(StartupTest, HiddenSwitchSetsTheTraceLevelAndLocaleIsNoted)
{
    PlaceLibraryBesideProgram();
    testsupport::ScopedEnv locale("LC_ALL", "en_GB.UTF-8");
    auto app = NewApp();
    ASSERT_EQ(app->PrepareStartup("/QuietListener"), StartupResult::Run);
    EXPECT_EQ(GetTelegramTraceLevel(), 3);
    EXPECT_TRUE(g_bEnglishLocale);

    // Set back by hand, because the first start left the level at 3 and the second is expected not
    // to touch it.
    SetTelegramTraceLevel(0);
    // Lies over the first setting of LC_ALL. The language flag is global as well, so this start
    // has to switch it off and not merely leave it alone.
    testsupport::ScopedEnv german("LC_ALL", "de_DE.UTF-8");
    auto plain = NewApp();
    ASSERT_EQ(plain->PrepareStartup("/quiet"), StartupResult::Run);
    EXPECT_EQ(GetTelegramTraceLevel(), 0);
    EXPECT_FALSE(g_bEnglishLocale);
}

TEST_F(StartupTest, IniStringsAreCutAndIntegersWrittenAsDecimal)
{
    auto app = NewApp();
    // PrepareStartup is not called here; the path alone is enough for the functions that read and
    // write the settings.ini.
    app->SetSettingsIniPath((folders.Root() / "settings.ini").string());
    EXPECT_TRUE(app->WriteIniInt("Global", "Global", -12));
    // Read with the platform function and not through the app, so the text in the file itself is
    // checked.
    EXPECT_EQ(platform::GetProfileString(app->SettingsIniPath(), "Global", "Global", ""), "-12");
    EXPECT_EQ(app->GetIniString("Global", "Missing"), "");

    // Each of these takes two UTF-16 units: the cut keeps whole characters.
    std::string longText;
    // 2100 characters make 4200 UTF-16 units, or 8400 bytes of UTF-8, which is more than the read
    // returns.
    for (int i = 0; i < 2100; ++i)
        longText += "\xF0\x9F\x8E\xB5";
    ASSERT_TRUE(platform::WriteProfileString(app->SettingsIniPath(), "Global", "IniFile", longText));
    // 2047 characters are 4094 units and 8188 bytes; one more would make 4096 units. A cut counted
    // in bytes, or through the middle of a pair, would not give this text.
    EXPECT_EQ(app->GetIniString("Global", "IniFile"), longText.substr(0, 2047 * 4));
}

} // namespace
