#include "app/profile_storage.h"
#include "app/settings_line_codec.h"
#include "platform/file_write_lock.h"
#include "platform/registry.h"
#include "platform/tick.h"
#include "platform/unique_fd.h"
#include "save_loop/save_rounds.h"
#include "support/child_process.h"
#include "support/gate_pipe.h"
#include "support/kept_settings_file.h"
#include "support/refused_file_locks.h"
#include "support/temp_dir.h"
#include "util/guid_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <linux/capability.h>
#include <map>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string AccessDenied(const std::string& path, int error)
{
    return "Access to configuration file \"" + path + "\" denied!\n\n" + std::to_string(error) + ": " +
           std::strerror(error);
}

// What the message about a data file that is there but was not read adds.
const std::string kKeptNote = "\n\nThe file is kept as it is: no setting is saved into it until it can be read, "
                              "or until you choose to replace it with the settings of this session when a change "
                              "is saved.";

// Makes the permission bits count for the calling thread, also for root, by dropping
// the two capabilities that bypass them (capabilities belong to a thread). False
// when they could not be dropped.
bool EnforceFilePermissionsOnThisThread()
{
    if (geteuid() != 0)
        return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    return syscall(SYS_capset, &header, data) == 0;
}

class ProfileStorageTest : public ::testing::Test {
protected:
    ProfileStorageTest()
    {
        store.SetErrorReporter([this](const std::string& text) { messages.push_back(text); });
    }

    // A store on a data file of the test's own; loaded, so clean.
    void UseFile(const std::string& name, const std::string& content)
    {
        path = folders.Root() / name;
        WriteFile(path, content);
        store.SetLocation(path.string(), 0);
        ASSERT_TRUE(store.Load(true));
    }

    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    std::vector<std::string> messages;
    fs::path path;
};

// Tests of refused access: root is never refused, so they skip as root and
// scripts/test runs every *Unprivileged* suite again as an ordinary user.
using ProfileStorageUnprivilegedTest = ProfileStorageTest;

TEST_F(ProfileStorageTest, StartsOnThePerUserDataFile)
{
    EXPECT_EQ(store.GetPath(), (folders.Root() / "data/OBN/ROVAN QX4/ROVAN QX4 Riredovo.data").string());
    EXPECT_EQ(store.mode, 0);
    EXPECT_EQ(store.instance, 0);
    EXPECT_TRUE(store.enciphered);
    EXPECT_FALSE(store.IsDirty());
}

TEST_F(ProfileStorageTest, GetIntReadsTheLeadingNumberOrTheDefault)
{
    const std::pair<const char*, int> cases[] = {
        {"12abc", 12},
        {"abc", -7},
        {"", -7},
        {" -5", -5},
        {"+3", 3},
        {"-", -7},
        {"99999999999", -7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", -7},
    };
    for (const auto& [text, expected] : cases) {
        store.SetString("S", "K", text);
        EXPECT_EQ(store.GetInt("S", "K", -7), expected) << text;
    }
}

TEST_F(ProfileStorageTest, KeysTheFileLacksComeFromTheRegistry)
{
    platform::Registry registry("OBN", "ROVAN QX4 Riredovo");
    ASSERT_TRUE(registry.WriteInt("Reg", "Number", 42));
    ASSERT_TRUE(registry.WriteString("Reg", "Text", "from registry"));

    EXPECT_EQ(store.GetInt("Reg", "Number", 0), 42);
    EXPECT_EQ(store.GetString("Reg", "Text", "d"), "from registry");
    EXPECT_EQ(store.GetString("Reg", "Missing", "d"), "d");
    EXPECT_EQ(store.GetInt("Reg", "Missing", 9), 9);

    store.SetInt("Reg", "Number", 5);
    store.SetString("Reg", "Text", "");
    EXPECT_EQ(store.GetInt("Reg", "Number", 0), 5);
    EXPECT_EQ(store.GetString("Reg", "Text", "d"), "");
}

TEST_F(ProfileStorageTest, SetStringDirtiesOnlyOnAChange)
{
    UseFile("dirty.data", ";PV1\r\nS\\Present\tv\r\n");

    store.SetString("S", "Present", "v");
    store.SetString("S", "Absent", "");
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(store.Values().count("S\\Absent"), 0u);

    store.SetString("S", "Present", "w");
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(store.GetString("S", "Present", ""), "w");

    // Once dirty, an empty text creates the key.
    store.SetString("S", "Absent", "");
    ASSERT_EQ(store.Values().count("S\\Absent"), 1u);
    EXPECT_EQ(store.Values().at("S\\Absent"), "");
}

TEST_F(ProfileStorageTest, SetIntComparesTheExactText)
{
    UseFile("ints.data", ";PV1\r\nS\\Five\t5\r\nS\\Padded\t05\r\n");

    store.SetInt("S", "Five", 5);
    store.SetInt("S", "Five", 5);
    EXPECT_FALSE(store.IsDirty());

    store.SetInt("S", "Padded", 5);
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(store.Values().at("S\\Padded"), "5");

    CProfileStorage fresh;
    fresh.SetInt("S", "New", 0);
    EXPECT_TRUE(fresh.IsDirty());
}

TEST_F(ProfileStorageTest, SavedValuesLoadBackAndOnlyLoadClearsDirty)
{
    for (bool enciphered : {true, false}) {
        store.enciphered = enciphered;
        store.SetInt("Loop", "Round", enciphered ? 1 : 2);
        store.SetString("Settings\\QuickDials", "Name 1", "  Studio\tA  ");
        store.SetString("Text", "Lines", "one\r\ntwo");
        store.SetInt("GUI", "RtlLayout", -1);
        Guid guid;
        guid.Data1 = 0x12345678;
        guid.Data4[7] = 0x9A;
        store.SetGuid("Audio", "CaptureDevice", guid);

        ASSERT_TRUE(store.Save(true));
        EXPECT_TRUE(store.IsDirty());

        CProfileStorage loaded;
        ASSERT_TRUE(loaded.Load(true));
        EXPECT_FALSE(loaded.IsDirty());
        EXPECT_EQ(loaded.Values(), store.Values());
        Guid read;
        EXPECT_TRUE(loaded.GetGuid("Audio", "CaptureDevice", read));
        EXPECT_EQ(read, guid);
        EXPECT_EQ(loaded.GetInt("GUI", "RtlLayout", 0), -1);

        ASSERT_TRUE(store.Load(true));
        EXPECT_FALSE(store.IsDirty());
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProfileStorageTest, LoadCreatesAMissingFileWithItsFolders)
{
    const fs::path file = folders.Root() / "new/deeper/settings.data";
    store.SetLocation(file.string(), 2);
    store.SetInt("S", "K", 1);
    ASSERT_TRUE(store.Load(true));
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_TRUE(store.Values().empty());
    EXPECT_TRUE(store.IsDirty()); // creating the file leaves the state as it was
}

// Once its rights are mended while the program runs, the next save reads the
// file and keeps what it holds, with the session's change over it.
TEST_F(ProfileStorageUnprivilegedTest, LoadNeverTruncatesAFileItCannotReadAndReadsItOnceItsRightsAreMended)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their permissions";
    const std::string content = ";PV1\r\nS\\K\tkept\r\nS\\Other\tstays\r\n";
    UseFile("locked.data", content);
    fs::permissions(path, fs::perms::none);
    EXPECT_FALSE(store.Load(true));
    EXPECT_TRUE(store.Values().empty());
    // Nor does a save replace it with the defaults; the load said why.
    store.SetInt("S", "K", 1);
    EXPECT_FALSE(store.Save(true));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], AccessDenied(path.string(), EACCES) + kKeptNote);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(path), content);

    EXPECT_TRUE(store.Save(true));
    CProfileStorage written;
    written.SetLocation(path.string(), 0);
    ASSERT_TRUE(written.Load(true));
    EXPECT_EQ(written.Values(), (SettingsValues{{"S\\K", "1"}, {"S\\Other", "stays"}}));
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(ProfileStorageTest, LoadNeverTruncatesAFileItMayWriteButNotRead)
{
    // Write-only: a load that fell back to creating the file would empty it.
    UseFile("write-only.data", ";PV1\r\nS\\K\tkept\r\n");
    fs::permissions(path, fs::perms::owner_write);
    bool loaded = true;
    bool saved = true;
    bool emptyAfterLoad = false;
    bool enforced = false;
    // The save, too, on the thread that cannot read the file: a save looks at it
    // again and reads it when it can.
    std::thread([&] {
        enforced = EnforceFilePermissionsOnThisThread() && !std::ifstream(path).is_open();
        if (!enforced)
            return;
        loaded = store.Load(true);
        emptyAfterLoad = store.Values().empty();
        store.SetInt("S", "K", 1);
        saved = store.Save(true);
    }).join();
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    if (!enforced)
        GTEST_SKIP() << "this thread reads files whatever their permissions";

    EXPECT_FALSE(loaded);
    EXPECT_TRUE(emptyAfterLoad);
    EXPECT_FALSE(saved);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], AccessDenied(path.string(), EACCES) + kKeptNote);
    EXPECT_EQ(ReadFile(path), ";PV1\r\nS\\K\tkept\r\n");
}

TEST_F(ProfileStorageTest, LoadOfSomethingThatIsNoFileFailsWithoutTouchingIt)
{
    const fs::path folder = folders.Root() / "a folder";
    fs::create_directory(folder);
    store.SetLocation(folder.string(), 2);
    EXPECT_FALSE(store.Load(true));
    EXPECT_TRUE(fs::is_directory(folder));

    const fs::path fileInTheWay = folders.Root() / "plain file";
    WriteFile(fileInTheWay, "keep me");
    store.SetLocation((fileInTheWay / "settings.data").string(), 2);
    EXPECT_FALSE(store.Load(false));
    EXPECT_EQ(ReadFile(fileInTheWay), "keep me");

    ASSERT_EQ(messages.size(), 1u); // the second load was asked not to report
    EXPECT_EQ(messages[0], AccessDenied(folder.string(), EISDIR));

    // The save at exit never replaces the folder and says nothing more than the load did.
    store.SetLocation(folder.string(), 2);
    messages.clear();
    EXPECT_FALSE(store.Load(true));
    store.SetInt("S", "K", 1);
    EXPECT_FALSE(store.Save(true));
    EXPECT_FALSE(store.Save(true));
    EXPECT_EQ(messages, std::vector<std::string>{AccessDenied(folder.string(), EISDIR)});
    EXPECT_TRUE(fs::is_directory(folder));
    // Not loaded with a report first, the save reports it, once.
    messages.clear();
    EXPECT_FALSE(store.Load(false));
    EXPECT_FALSE(store.Save(true));
    EXPECT_FALSE(store.Save(true));
    EXPECT_EQ(messages, std::vector<std::string>{AccessDenied(folder.string(), EISDIR)});
}

TEST_F(ProfileStorageTest, FailedSaveLeavesThePreviousFileByteIdentical)
{
    const std::string before = ";PV1\r\nS\\K\told\r\n";
    UseFile("previous.data", before);
    store.enciphered = false;
    store.SetString("S", "K", std::string(4096, 'n'));

    // The lock file the save makes beside the file stays; it is no leftover.
    const auto entries = [this] {
        return std::count_if(fs::directory_iterator(folders.Root()), fs::directory_iterator(),
                             [](const fs::directory_entry& entry) { return entry.path().extension() != ".lock"; });
    };
    const auto entriesBefore = entries();

    // The file size limit makes a write fail part-way, as a full disk would.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved_ok = store.Save(true);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(entries(), entriesBefore) << "no temporary file is left behind";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], AccessDenied(path.string(), EFBIG));

    ASSERT_TRUE(store.Save(true));
    EXPECT_EQ(ReadFile(path), ";PV1\r\nS\\K\t" + std::string(4096, 'n') + "\r\n");
}

TEST_F(ProfileStorageUnprivilegedTest, SaveIntoAReadOnlyFolderFailsAndKeepsTheFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const fs::path folder = folders.Root() / "readonly";
    fs::create_directory(folder);
    const std::string before = ";PV1\r\nS\\K\told\r\n";
    UseFile("readonly/settings.data", before);
    store.SetString("S", "K", "new");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(store.Save(true));
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(ReadFile(path), before);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], AccessDenied(path.string(), EACCES));
}

TEST_F(ProfileStorageTest, SaveRefusesASettingItCannotStoreAndKeepsTheFile)
{
    const std::string before = ";PV1\r\nS\\K\told\r\n";
    UseFile("refused.data", before);
    store.SetString("S", "K", "line\nbreak with \xEE\x96\xA7"); // U+E5A7, the line key
    EXPECT_FALSE(store.Save(true));
    EXPECT_EQ(ReadFile(path), before);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("S\\K"), std::string::npos);
}

TEST_F(ProfileStorageTest, SaveCreatesTheMissingFolderChain)
{
    const fs::path file = folders.Root() / "x/y/z.data";
    store.SetLocation(file.string(), 2);
    store.SetInt("S", "K", 3);
    ASSERT_TRUE(store.Save(true));
    CProfileStorage loaded;
    loaded.SetLocation(file.string(), 2);
    ASSERT_TRUE(loaded.Load(true));
    EXPECT_EQ(loaded.GetInt("S", "K", 0), 3);
}

TEST_F(ProfileStorageTest, AllUsersStoreNeedsAdministratorRightsOnceChanged)
{
    std::uint32_t now = 1000; // early ticks: the first refusal is still reported
    platform::ScopedTickSource ticks([&now] { return now; });
    bool administrator = false;
    store.SetAdministratorCheck([&administrator] { return administrator; });
    UseFile("all-users.data", ";PV1\r\nS\\K\t1\r\n");
    store.SetLocation(path.string(), 1);
    store.enciphered = false;

    EXPECT_TRUE(store.Save(true)) << "an unchanged all-users store may be written";

    store.SetInt("S", "K", 2);
    const std::string refused =
        "Access to configuration file \"" + path.string() + "\" denied!\n\nYou need Administrator rights.";
    EXPECT_FALSE(store.Save(true));
    now += 5000;
    EXPECT_FALSE(store.Save(true)); // within 5000 ms: refused without a message
    now += 1;
    EXPECT_FALSE(store.Save(true));
    EXPECT_FALSE(store.Save(false));
    EXPECT_EQ(messages, (std::vector<std::string>{refused, refused}));
    EXPECT_EQ(ReadFile(path), ";PV1\r\nS\\K\t1\r\n");

    administrator = true;
    EXPECT_TRUE(store.Save(true));
    administrator = false;
    ASSERT_TRUE(store.Load(true));
    EXPECT_TRUE(store.Save(true)) << "after a load the store is clean again";
}

TEST_F(ProfileStorageTest, InstanceNumberGoesIntoTheFileNameBelowModeTwo)
{
    EXPECT_EQ(store.ReadInstanceNumber("/quietlistener /i:3"), 3);
    const std::string defaultPath = CProfileStorage::GetDefaultDataFilePath(false);
    const std::string folder = (folders.Root() / "data/OBN/ROVAN QX4/").string();

    store.SetLocation(defaultPath, 0);
    EXPECT_EQ(store.GetPath(), folder + "ROVAN QX4 Riredovo_3.data");
    store.SetLocation(defaultPath, 1);
    EXPECT_EQ(store.GetPath(), folder + "ROVAN QX4 Riredovo_3.data");
    store.SetLocation(defaultPath, 2);
    EXPECT_EQ(store.GetPath(), defaultPath);
    EXPECT_EQ(store.mode, 2);

    store.instance = 1;
    store.SetLocation(defaultPath, 0);
    EXPECT_EQ(store.GetPath(), defaultPath);
}

TEST_F(ProfileStorageTest, OptionsAreCaseInsensitiveByName)
{
    EXPECT_EQ(store.ParseCommandLine("prog /QuietListener /Com 3 /DialLoop:On"), 3u);
    EXPECT_TRUE(store.HasOption("quietlistener"));
    EXPECT_TRUE(store.HasOption("QUIETLISTENER"));
    EXPECT_FALSE(store.HasOption("exitaftersysconf"));
    EXPECT_EQ(store.GetOptionString("com", ""), "3");
    EXPECT_EQ(store.GetOptionString("DIALLOOP", ""), "On");
    EXPECT_EQ(store.GetOptionString("missing", "dflt"), "dflt");

    store.SetOption("ExitAfterSysConf", "1");
    EXPECT_TRUE(store.HasOption("exitaftersysconf"));
    store.RemoveOption("COM");
    EXPECT_FALSE(store.HasOption("com"));
}

} // namespace

namespace {

// A file of the given size that takes no disk space.
void MakeSparseFile(const fs::path& file, std::uintmax_t size)
{
    std::ofstream(file, std::ios::binary).flush();
    fs::resize_file(file, size);
}

struct RefusedDataFile {
    const char* kind;
    const char* messagePart; // what the one message must say besides the path
};

TEST_F(ProfileStorageTest, LoadRefusesPipesDevicesAndHugeFilesAndLeavesThemAlone)
{
    const RefusedDataFile cases[] = {
        {"fifo", "is not a regular file"},
        {"dev-zero-link", "is not a regular file"},
        {"sparse-over-limit", "is larger than 64 MiB"},
    };
    for (const RefusedDataFile& c : cases) {
        SCOPED_TRACE(c.kind);
        const fs::path file = folders.Root() / (std::string(c.kind) + ".data");
        const std::string kind = c.kind;
        if (kind == "fifo")
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else if (kind == "dev-zero-link")
            fs::create_symlink("/dev/zero", file);
        else
            MakeSparseFile(file, 64u * 1024u * 1024u + 1u);
        const auto typeBefore = fs::symlink_status(file).type();

        messages.clear();
        store.SetLocation(file.string(), 2);
        // A hanging open or an endless read never comes back: the test runner's
        // timeout then reports it.
        EXPECT_FALSE(store.Load(true));
        EXPECT_TRUE(store.Values().empty());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("\"" + file.string() + "\""), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find(c.messagePart), std::string::npos) << messages[0];

        // Never replaced, and the save says nothing more than the load did.
        store.SetInt("S", "K", 1);
        EXPECT_FALSE(store.Save(true));
        EXPECT_EQ(messages.size(), 1u) << messages.back();
        // A save the operator asked for says it again.
        EXPECT_FALSE(store.SaveOnRequest());
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1].rfind("Configuration file \"" + file.string() + "\" is not written: ", 0), 0u)
            << messages[1];
        EXPECT_EQ(fs::symlink_status(file).type(), typeBefore);
        if (kind == "sparse-over-limit")
            EXPECT_EQ(fs::file_size(file), 64u * 1024u * 1024u + 1u);
    }
}

// A data file that is there but was not read keeps its settings until the user
// moves it away or chooses another location; a save without a load before
// says why it writes nothing, once.
TEST_F(ProfileStorageTest, ADataFileThatWasNotReadIsNeverReplacedByASave)
{
    const fs::path file = folders.Root() / "huge.data";
    MakeSparseFile(file, 64u * 1024u * 1024u + 1u);
    store.SetLocation(file.string(), 2);
    EXPECT_FALSE(store.Load(false));
    store.SetInt("Interfaces\\0", "Used", 1);
    EXPECT_FALSE(store.Save(true));
    EXPECT_FALSE(store.Save(true));
    EXPECT_EQ(messages, std::vector<std::string>{"Configuration file \"" + file.string() +
                                                 "\" is not written: it could not be read." + kKeptNote});
    EXPECT_EQ(fs::file_size(file), 64u * 1024u * 1024u + 1u);

    const fs::path elsewhere = folders.Root() / "elsewhere.data";
    store.SetLocation(elsewhere.string(), 2);
    EXPECT_TRUE(store.Save(true));
    store.SetLocation(file.string(), 2);
    EXPECT_FALSE(store.Save(false));

    const fs::path movedAway = folders.Root() / "huge.data.old";
    fs::rename(file, movedAway);
    EXPECT_TRUE(store.Save(true));
    CProfileStorage saved;
    saved.SetLocation(file.string(), 2);
    ASSERT_TRUE(saved.Load(true));
    EXPECT_EQ(saved.GetInt("Interfaces\\0", "Used", 0), 1);
    EXPECT_EQ(fs::file_size(movedAway), 64u * 1024u * 1024u + 1u);
    EXPECT_EQ(messages.size(), 1u);
}

// A dangling link in the data file's place may point at a medium not mounted
// yet: it is kept like a file that cannot be read, at the start and when it
// takes the place of a file the start could not read. No save creates its
// target until the operator chooses to replace the file.
TEST_F(ProfileStorageTest, ADanglingLinkAsDataFileIsKeptAndItsTargetNeverCreatedUnasked)
{
    for (const bool linkAtStart : {true, false}) {
        SCOPED_TRACE(linkAtStart ? "link at the start" : "link put in place of a file not read");
        messages.clear();
        const fs::path folder = folders.Root() / (linkAtStart ? "at-start" : "later");
        const fs::path target = folder / "target.data";
        const fs::path link = folder / "link.data";
        fs::create_directories(folder);
        if (linkAtStart) {
            fs::create_symlink(target, link);
        } else {
            MakeSparseFile(link, 64u * 1024u * 1024u + 1u);
        }
        store.SetLocation(link.string(), 2);
        EXPECT_FALSE(store.Load(true));
        ASSERT_EQ(messages.size(), 1u);
        if (linkAtStart)
            EXPECT_EQ(messages[0], "Configuration file \"" + link.string() + "\" is a symbolic link whose target \"" +
                                       target.string() + "\" does not exist." + kKeptNote);
        if (!linkAtStart) {
            fs::remove(link);
            fs::create_symlink(target, link);
        }

        store.SetInt("Interfaces\\0", "Used", 1);
        EXPECT_TRUE(store.KeepsUnreadFile());
        EXPECT_FALSE(store.Save(true));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_FALSE(fs::exists(target));

        store.ReplaceKeptFile();
        EXPECT_TRUE(store.Save(true));
        EXPECT_TRUE(fs::is_symlink(link));
        CProfileStorage written;
        written.SetLocation(target.string(), 2);
        ASSERT_TRUE(written.Load(true));
        EXPECT_EQ(written.GetInt("Interfaces\\0", "Used", 0), 1);
    }
}

// A data file the start could not read that becomes readable (the medium is
// back, the rights mended) is read before the next save: the session's changes
// go over what it holds, and everything else in it stays.
TEST_F(ProfileStorageTest, AKeptFileThatBecomesReadableIsReadAgainAndTheSessionsChangesGoOverIt)
{
    const fs::path file = folders.Root() / "huge.data";
    ASSERT_TRUE(testsupport::LoadStoreOnKeptDataFile(store, file));
    store.SetInt("DTMF", "Mode", 2);
    store.SetString("QuickDial", "Name1", "Newsdesk");
    EXPECT_FALSE(store.Save(false));

    fs::remove(file);
    WriteFile(file, ";PV1\r\nDTMF\\Mode\t1\r\nGUI\\ColumnCount\t3\r\nQuickDial\\Number1\t0301234\r\n");
    EXPECT_FALSE(store.KeepsUnreadFile());
    EXPECT_EQ(store.GetInt("GUI", "ColumnCount", 0), 3);
    store.SetInt("GUI", "LineCount", 4);
    EXPECT_TRUE(store.Save(true));

    CProfileStorage written;
    written.SetLocation(file.string(), 2);
    ASSERT_TRUE(written.Load(true));
    const SettingsValues expected = {{"DTMF\\Mode", "2"},
                                     {"QuickDial\\Name1", "Newsdesk"},
                                     {"QuickDial\\Number1", "0301234"},
                                     {"GUI\\ColumnCount", "3"},
                                     {"GUI\\LineCount", "4"}};
    EXPECT_EQ(written.Values(), expected);
    EXPECT_TRUE(store.UnsavedSections().empty());
}

// The operator's choice to replace the kept file writes it crash-safely with
// this session's settings; until then every save leaves it byte for byte.
TEST_F(ProfileStorageTest, ReplacingTheKeptFileWritesTheSessionsSettings)
{
    const fs::path file = folders.Root() / "huge.data";
    ASSERT_TRUE(testsupport::LoadStoreOnKeptDataFile(store, file));
    store.SetInt("DTMF", "Mode", 2);
    EXPECT_FALSE(store.Save(false));
    EXPECT_EQ(fs::file_size(file), testsupport::kOversizedDataFileBytes);

    store.ReplaceKeptFile();
    EXPECT_FALSE(store.KeepsUnreadFile());
    EXPECT_TRUE(store.Save(true));
    CProfileStorage written;
    written.SetLocation(file.string(), 2);
    ASSERT_TRUE(written.Load(true));
    EXPECT_EQ(written.Values(), (SettingsValues{{"DTMF\\Mode", "2"}}));
    EXPECT_TRUE(messages.empty());
}

// Only changes a refused save left behind count as unsaved: a value set for the
// session without a save is no loss to warn of while saves work.
TEST_F(ProfileStorageTest, UnsavedSectionsAreTheChangesSinceTheLastWrittenSaveAfterARefusal)
{
    UseFile("settings.data", ";PV1\r\n");
    store.SetInt("GUI", "ColumnCount", 2);
    EXPECT_TRUE(store.UnsavedSections().empty());
    ASSERT_TRUE(store.Save(true));

    store.mode = 1;
    store.SetAdministratorCheck([] { return false; });
    store.SetInt("DTMF", "Mode", 2);
    store.SetString("Interfaces\\0\\UDP", "Address", "10.0.0.9");
    store.SetString("Interfaces\\0\\UDP", "Adapter", ""); // no change: not counted
    EXPECT_FALSE(store.Save(false));
    EXPECT_EQ(store.UnsavedSections(), (std::vector<std::string>{"DTMF", "Interfaces\\0\\UDP"}));

    // Taken back as a group: what the snapshot held is unsaved again.
    const CProfileStorage::Snapshot before = store.TakeSnapshot();
    store.SetInt("QuickDial", "Hd1", 1);
    store.RestoreSnapshot(before);
    EXPECT_FALSE(store.Save(false));
    EXPECT_EQ(store.UnsavedSections(), (std::vector<std::string>{"DTMF", "Interfaces\\0\\UDP"}));

    store.SetAdministratorCheck([] { return true; });
    EXPECT_TRUE(store.Save(true));
    EXPECT_TRUE(store.UnsavedSections().empty());
}

// The pipe a HeldStore waits on.
using ResumePipe = testsupport::GatePipe;

// A store of another program on the same data file (run in a process of its
// own): each of its saves stops where it is about to replace the file, with
// everything read and merged and the lock taken, says "held" and waits for a
// byte on the pipe. A test lets it go on, kills it there, or never lets it go.
class HeldStore : public CProfileStorage {
public:
    HeldStore(const fs::path& file, const ResumePipe& resume) : m_resume(resume) { SetLocation(file.string(), 0); }

protected:
    void WillReplaceFile() override
    {
        if (::write(STDOUT_FILENO, "held\n", 5) != 5)
            std::abort();
        m_resume.Wait();
    }

private:
    const ResumePipe& m_resume;
};

// The values a store of another program reads from the file.
SettingsValues ValuesReadFrom(const fs::path& file)
{
    CProfileStorage reader;
    reader.SetLocation(file.string(), 0);
    EXPECT_TRUE(reader.Load(true));
    return reader.Values();
}

// Another program that loads the file, sets one key and saves, held in its
// save; its exit code is 0 when its save said "saved", 1 when it did not.
int SaveHeld(const fs::path& file, const ResumePipe& resume, const std::string& section,
             const platform::FileLockCalls& calls = platform::SystemFileLockCalls())
{
    HeldStore other(file, resume);
    other.SetFileLockCalls(calls);
    if (!other.Load(true))
        return 2;
    other.SetString(section, "Held", "by " + section);
    return other.Save(true) ? 0 : 1;
}

// Another program saving the file in step with others (SaveEachRound) once
// the test lets it go on. 0 when every save went through in the end, 1 when
// one did not (its messages on standard error), 2 when it could not start.
int SaveInStep(const fs::path& file, const ResumePipe& start, const std::string& section, int rounds,
               const platform::FileLockCalls& calls, std::vector<std::string>& said)
{
    if (!start.Wait())
        return 2;
    CProfileStorage program;
    program.SetErrorReporter([&](const std::string& text) { said.push_back(text); });
    program.SetFileLockCalls(calls);
    program.SetLocation(file.string(), 0);
    if (!program.Load(true))
        return 2;
    if (SaveEachRound(program, section, rounds))
        return 0;
    for (const std::string& text : said)
        std::cerr << text << "\n";
    return 1;
}

// The keys of the programs "First" and "Second" that SaveInStep saved and
// the file lacks.
std::vector<std::string> KeysLostInStep(const fs::path& file, int rounds)
{
    const SettingsValues written = ValuesReadFrom(file);
    std::vector<std::string> lost;
    for (const char* section : {"First", "Second"})
        for (int round = 0; round < rounds; ++round) {
            const std::string key = std::string(section) + "\\Key" + std::to_string(round);
            const auto it = written.find(key);
            if (it == written.end() || it->second != std::to_string(round))
                lost.push_back(key);
        }
    return lost;
}

// Two programs save the same data file, each its own keys. Staged: the other
// program has read and merged the file and is about to replace it when this
// one saves; then both save in step, many times. Every key of both is in the
// file, and no save that said "saved" lost its keys.
TEST_F(ProfileStorageTest, TwoProgramsSavingOneFileAtOnceKeepEveryKeyOfBoth)
{
    UseFile("shared.data", ";PV1\r\nGUI\\ColumnCount\t2\r\n");
    const ResumePipe resume;
    testsupport::ChildProcess other([&] { return SaveHeld(path, resume, "Other"); });
    ASSERT_TRUE(other.WaitForOutput("held", 30s)) << other.Stderr();
    store.SetString("Mine", "Held", "by Mine");
    const bool savedBeside = store.Save(true);
    resume.LetGo();
    EXPECT_EQ(other.WaitForExit(30s), 0) << other.Stderr();
    // This save could not go between the other's look at the file and its
    // replacement: it waited, said so, and kept its change for the next save.
    EXPECT_FALSE(savedBeside);
    EXPECT_EQ(messages.size(), 1u);
    for (const std::string& message : messages)
        EXPECT_NE(message.find("another program"), std::string::npos) << message;
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_TRUE(store.Save(true));

    constexpr int kRounds = 40;
    const ResumePipe start;
    const auto inStep = [&](const std::string& section) {
        return [&, section] {
            std::vector<std::string> said;
            return SaveInStep(path, start, section, kRounds, platform::SystemFileLockCalls(), said);
        };
    };
    testsupport::ChildProcess first(inStep("First"));
    testsupport::ChildProcess second(inStep("Second"));
    start.LetGo();
    start.LetGo();
    EXPECT_EQ(first.WaitForExit(120s), 0) << first.Stderr();
    EXPECT_EQ(second.WaitForExit(120s), 0) << second.Stderr();

    SettingsValues expected = {{"GUI\\ColumnCount", "2"}, {"Mine\\Held", "by Mine"}, {"Other\\Held", "by Other"}};
    for (const char* section : {"First", "Second"})
        for (int round = 0; round < kRounds; ++round)
            expected[std::string(section) + "\\Key" + std::to_string(round)] = std::to_string(round);
    const SettingsValues written = ValuesReadFrom(path);
    const long lost = std::count_if(expected.begin(), expected.end(), [&](const auto& setting) {
        const auto it = written.find(setting.first);
        return it == written.end() || it->second != setting.second;
    });
    EXPECT_EQ(lost, 0) << "keys lost of " << expected.size();
}

using testsupport::kNoFolderLock;
using testsupport::kNoLockAtAll;

bool SaysNoLock(const std::string& message)
{
    return message.find("is saved without a lock (") != std::string::npos;
}

// Two programs save one data file in step where no lock can be had: each is
// told once, and every key a save said saved is in the file at the end.
TEST_F(ProfileStorageTest, TwoProgramsSavingInStepWithoutALockLoseNoKeyTheySaidSaved)
{
    UseFile("shared.data", ";PV1\r\nGUI\\ColumnCount\t2\r\n");
    constexpr int kRounds = 20;
    const ResumePipe start;
    const auto inStep = [&](const std::string& section) {
        return [&, section] {
            std::vector<std::string> said;
            const int result = SaveInStep(path, start, section, kRounds, kNoLockAtAll, said);
            return result == 0 && std::count_if(said.begin(), said.end(), SaysNoLock) != 1 ? 3 : result;
        };
    };
    testsupport::ChildProcess first(inStep("First"));
    testsupport::ChildProcess second(inStep("Second"));
    start.LetGo();
    start.LetGo();
    EXPECT_EQ(first.WaitForExit(300s), 0) << first.Stderr();
    EXPECT_EQ(second.WaitForExit(300s), 0) << second.Stderr();

    const std::vector<std::string> lost = KeysLostInStep(path, kRounds);
    EXPECT_TRUE(lost.empty()) << lost.size() << " keys lost, the first " << lost.front();
}

// The same with two programs (as SaveInStep) whose every lock call the file system refuses
// (a library preloaded into them stands for it): no save they said done lost
// its key, and each said once that it saves without a lock.
TEST_F(ProfileStorageTest, TwoProgramsOnAFileSystemThatRefusesEveryLockLoseNoKeyTheySaidSaved)
{
    UseFile("shared.data", ";PV1\r\nGUI\\ColumnCount\t2\r\n");
    constexpr int kRounds = 20;
    const std::map<std::string, std::string> preloaded{{"LD_PRELOAD", QX4_TEST_NO_LOCK_SHIM}};
    const auto program = [&](const char* section) {
        return std::make_unique<testsupport::ChildProcess>(
            QX4_TEST_SAVE_LOOP, std::vector<std::string>{path.string(), section, std::to_string(kRounds)}, preloaded);
    };
    const auto first = program("First");
    const auto second = program("Second");
    for (testsupport::ChildProcess* saver : {first.get(), second.get()}) {
        EXPECT_EQ(saver->WaitForExit(300s), 0) << saver->Stdout() << saver->Stderr();
        std::istringstream said(saver->Stdout());
        int noLock = 0;
        for (std::string line; std::getline(said, line);)
            noLock += SaysNoLock(line) ? 1 : 0;
        EXPECT_EQ(noLock, 1) << saver->Stdout();
    }
    const std::vector<std::string> lost = KeysLostInStep(path, kRounds);
    EXPECT_TRUE(lost.empty()) << lost.size() << " keys lost, the first " << lost.front();
}

// A store whose save lets another program go on at one of its looks at the
// path after the replacement, and waits until that program is done.
class LookingStore : public CProfileStorage {
public:
    std::function<void(int look)> atLook;

protected:
    void WillCheckReplacement() override { atLook(++m_looks); }

private:
    int m_looks = 0;
};

// Another program that read the file before this save replaced it (one
// without the lock: the previous version on a share, or any program where no
// lock can be had) puts its own file at the path right after the
// replacement, or, where this save has no lock either, a little later. The
// save is refused and names the setting lost; the next save puts it back.
TEST_F(ProfileStorageTest, AFileAnotherProgramPutsInPlaceAfterTheReplacementIsFoundAndItsSettingsKept)
{
    struct Case {
        const char* name;
        const platform::FileLockCalls& calls;
        int look; // the look of this save before which the other one replaces the file
    };
    // On a share whose folders take no flock the previous version saves without a lock.
    for (const Case& c : {Case{"right after, with the lock", platform::SystemFileLockCalls(), 1},
                          Case{"a little later, without a lock", kNoLockAtAll, 2},
                          Case{"a little later, with a lock that keeps out no earlier version", kNoFolderLock, 2}}) {
        SCOPED_TRACE(c.name);
        messages.clear();
        UseFile("shared.data", ";PV1\r\nGUI\\ColumnCount\t2\r\n");
        const ResumePipe resume;
        testsupport::ChildProcess other([&] { return SaveHeld(path, resume, "Other", kNoLockAtAll); });
        ASSERT_TRUE(other.WaitForOutput("held", 30s)) << other.Stderr();

        LookingStore mine;
        std::vector<std::string> said;
        mine.SetErrorReporter([&](const std::string& text) { said.push_back(text); });
        mine.SetFileLockCalls(c.calls);
        mine.SetLocation(path.string(), 0);
        ASSERT_TRUE(mine.Load(true));
        mine.SetString("Mine", "Key", "mine");
        mine.atLook = [&](int look) {
            if (look == c.look) {
                resume.LetGo();
                EXPECT_EQ(other.WaitForExit(30s), 0) << other.Stderr();
            }
        };
        EXPECT_FALSE(mine.Save(true));
        ASSERT_FALSE(said.empty());
        EXPECT_NE(said.back().find("without settings changed in this session (Mine\\Key)"), std::string::npos)
            << said.back();
        EXPECT_EQ(std::count_if(said.begin(), said.end(), SaysNoLock), &c.calls == &kNoLockAtAll ? 1 : 0);

        said.clear();
        EXPECT_TRUE(mine.Save(true));
        EXPECT_TRUE(said.empty()) << said.front();
        EXPECT_EQ(ValuesReadFrom(path),
                  (SettingsValues{{"GUI\\ColumnCount", "2"}, {"Mine\\Key", "mine"}, {"Other\\Held", "by Other"}}));
        EXPECT_EQ(other.WaitForExit(30s), 0);
    }
}

// Another program's save that is slow, but gets on, is waited for beyond the
// bound for a stopped or hung one.
TEST_F(ProfileStorageTest, ASaveWaitsForAnotherProgramsSlowSaveThatGetsOn)
{
    UseFile("shared.data", ";PV1\r\nGUI\\ColumnCount\t2\r\n");
    class SlowStore : public CProfileStorage {
    protected:
        void WillReplaceFile() override
        {
            std::cout << "held" << std::endl;
            const auto end = std::chrono::steady_clock::now() + 5s;
            while (std::chrono::steady_clock::now() < end) {}
        }
    };
    testsupport::ChildProcess other([&] {
        SlowStore slow;
        slow.SetLocation(path.string(), 0);
        if (!slow.Load(true))
            return 2;
        slow.SetString("Other", "Key", "slow");
        return slow.Save(true) ? 0 : 1;
    });
    ASSERT_TRUE(other.WaitForOutput("held", 30s)) << other.Stderr();
    store.SetString("Mine", "Key", "mine");
    EXPECT_TRUE(store.Save(true));
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(other.WaitForExit(30s), 0) << other.Stderr();
    EXPECT_EQ(ValuesReadFrom(path),
              (SettingsValues{{"GUI\\ColumnCount", "2"}, {"Mine\\Key", "mine"}, {"Other\\Key", "slow"}}));
}

// A refused save's message is shown after the save let go of the lock: while
// it is up, another thread takes the lock of the file at once, and a save of
// this thread into another folder goes through without a false message.
TEST_F(ProfileStorageTest, ARefusedSavesMessageIsShownWithoutTheLock)
{
    const std::string before = ";PV1\r\nS\\K\told\r\n";
    UseFile("refused.data", before);
    const fs::path elsewhere = folders.Root() / "elsewhere" / "other.data";
    CProfileStorage other;
    std::vector<std::string> otherSaid;
    other.SetErrorReporter([&](const std::string& text) { otherSaid.push_back(text); });
    other.SetLocation(elsewhere.string(), 0);
    ASSERT_TRUE(other.Load(true));
    other.SetString("S", "K", "other");

    platform::FileWriteLock::State takenBeside = platform::FileWriteLock::State::Busy;
    bool otherSaved = false;
    store.SetErrorReporter([&](const std::string& text) {
        messages.push_back(text);
        std::thread([&] { takenBeside = platform::FileWriteLock(path, 100ms).GetState(); }).join();
        otherSaved = other.Save(true);
    });
    store.SetString("S", "K", "line\nbreak with \xEE\x96\xA7"); // cannot be stored
    EXPECT_FALSE(store.Save(true));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(takenBeside, platform::FileWriteLock::State::Held);
    EXPECT_TRUE(otherSaved);
    EXPECT_TRUE(otherSaid.empty()) << otherSaid.front();
    EXPECT_EQ(ReadFile(path), before);
}

// Another program's save that never ends costs a save its bounded wait, and
// a refusal that says why; the file stays as it was and the change stays for
// the next save. Once that program is killed in its save, the lock is free.
TEST_F(ProfileStorageTest, ASaveOfAnotherProgramThatHangsOrIsKilledHoldsASaveOnlyForItsBound)
{
    const std::string before = ";PV1\r\nGUI\\ColumnCount\t2\r\n";
    UseFile("shared.data", before);
    const ResumePipe resume; // never written to
    testsupport::ChildProcess other([&] { return SaveHeld(path, resume, "Other"); });
    ASSERT_TRUE(other.WaitForOutput("held", 30s)) << other.Stderr();
    store.SetInt("GUI", "LineCount", 4);
    EXPECT_FALSE(store.Save(true));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Configuration file \"" + path.string() +
                               "\" is not written: another program has held it for 2 seconds without being seen to get "
                               "on (it may be stopped or hung, or run on another computer); the settings changed in "
                               "this session are saved with the next save.");
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(store.UnsavedSections(), std::vector<std::string>{"GUI"});

    ASSERT_TRUE(other.Stop(SIGKILL, 30s).has_value());
    EXPECT_TRUE(store.Save(true));
    EXPECT_EQ(ValuesReadFrom(path), (SettingsValues{{"GUI\\ColumnCount", "2"}, {"GUI\\LineCount", "4"}}));
}

// A key changed and set back before a save is no change: another program's
// newer value stays. A key that stays changed goes over it.
TEST_F(ProfileStorageTest, AKeySetBackToTheValueReadLeavesAnotherProgramsNewerValue)
{
    UseFile("shared.data", ";PV1\r\nS\\Back\t1\r\nS\\Changed\t1\r\n");
    store.SetInt("S", "Back", 2);
    store.SetInt("S", "Back", 1);
    store.SetInt("S", "Changed", 2);

    CProfileStorage other;
    other.SetLocation(path.string(), 0);
    ASSERT_TRUE(other.Load(true));
    other.SetInt("S", "Back", 3);
    other.SetInt("S", "Changed", 3);
    ASSERT_TRUE(other.Save(true));

    ASSERT_TRUE(store.Save(true));
    EXPECT_EQ(ValuesReadFrom(path), (SettingsValues{{"S\\Back", "3"}, {"S\\Changed", "2"}}));
}

// Another program rewrites the file in place at the same size and puts its
// old modification time back: only the change time tells, and the save reads
// the file again and keeps what that program wrote.
TEST_F(ProfileStorageTest, ASaveReadsAFileRewrittenInPlaceAtTheSameSizeWithItsOldModificationTime)
{
    UseFile("shared.data", ";PV1\r\nOther\\Key\tAAAA\r\n");
    struct stat loaded {};
    ASSERT_EQ(::stat(path.c_str(), &loaded), 0);
    store.SetString("Mine", "Key", "x");

    const std::string rewritten = ";PV1\r\nOther\\Key\tBBBB\r\n";
    struct stat now {};
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    do {
        // Again until the clock of the change time has moved on since the load.
        const platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
        ASSERT_TRUE(fd.IsOpen());
        ASSERT_EQ(::pwrite(fd.Get(), rewritten.data(), rewritten.size(), 0), static_cast<ssize_t>(rewritten.size()));
        const struct timespec times[2] = {loaded.st_atim, loaded.st_mtim};
        ASSERT_EQ(::futimens(fd.Get(), times), 0);
        ASSERT_EQ(::fstat(fd.Get(), &now), 0);
    } while (now.st_ctim.tv_sec == loaded.st_ctim.tv_sec && now.st_ctim.tv_nsec == loaded.st_ctim.tv_nsec &&
             std::chrono::steady_clock::now() < deadline);
    ASSERT_NE(std::make_pair(now.st_ctim.tv_sec, now.st_ctim.tv_nsec),
              std::make_pair(loaded.st_ctim.tv_sec, loaded.st_ctim.tv_nsec));
    ASSERT_EQ(now.st_ino, loaded.st_ino);
    ASSERT_EQ(now.st_size, loaded.st_size);
    ASSERT_EQ(now.st_mtim.tv_nsec, loaded.st_mtim.tv_nsec);

    ASSERT_TRUE(store.Save(true));
    EXPECT_EQ(ValuesReadFrom(path), (SettingsValues{{"Mine\\Key", "x"}, {"Other\\Key", "BBBB"}}));
}

// Where no lock can be had (a lock file this user may not write, beside it a
// folder the user may write into but not open; a file system without locks
// alike), a save still writes the file, and says once that saves may cross.
TEST_F(ProfileStorageUnprivilegedTest, ASaveWhereNoLockCanBeHadStillWritesTheFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root opens every folder";
    const fs::path folder = folders.Root() / "unlisted";
    fs::create_directory(folder);
    UseFile("unlisted/settings.data", ";PV1\r\nS\\K\told\r\nS\\Other\tstays\r\n");
    WriteFile(folder / ".settings.data.lock", "");
    fs::permissions(folder / ".settings.data.lock", fs::perms::owner_read);
    store.SetString("S", "K", "new");
    fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec);
    EXPECT_TRUE(store.Save(true));
    store.SetString("S", "K", "newer");
    EXPECT_TRUE(store.Save(true));
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(SaysNoLock(messages[0])) << messages[0];
    EXPECT_EQ(ValuesReadFrom(path), (SettingsValues{{"S\\K", "newer"}, {"S\\Other", "stays"}}));
}

} // namespace
