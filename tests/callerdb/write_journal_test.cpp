// A back end's list of waiting writes on a real file: what it reads
// back after a restart, damaged files (kept aside, their whole entries taken),
// files in place of it a person could leave, the keys it makes, and the lists
// of several running programs (each its own, locked; those of programs that
// ended taken over).
#include "callerdb/write_journal.h"

#include "support/child_process.h"
#include "support/hostile_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kKeyA = "0123456789abcdef0123456789abcdef";
const std::string kKeyB = "fedcba9876543210fedcba9876543210";
const std::string kTarget = "the caller database server";

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(WriteJournal, EntriesOutliveTheProgramInTheirOrderUntilStruckOff)
{
    testsupport::TempDir dir;
    const std::filesystem::path path = dir.Path() / "sub" / "waiting";
    {
        WriteJournal journal(path, kTarget);
        std::string problem;
        EXPECT_TRUE(journal.Load(problem).empty());
        EXPECT_TRUE(problem.empty());
        // Texts with every byte a record may hold, line breaks and zero bytes too.
        ASSERT_TRUE(journal.Add({kKeyA, std::string("first|\n\0|\x1b|\xff", 10)}));
        ASSERT_TRUE(journal.Add({kKeyB, "second"}));
        ASSERT_TRUE(journal.Add({MakeWriteKey(), ""}));
        journal.Done(kKeyA);
        EXPECT_EQ(journal.Count(), 2U);
    }
    WriteJournal again(path, kTarget);
    std::string problem;
    std::vector<JournalEntry> entries = again.Load(problem);
    EXPECT_TRUE(problem.empty()) << problem;
    // Struck-off entries are written out in batches: one read again is stored once by the server.
    ASSERT_EQ(entries.size(), 3U);
    EXPECT_EQ(entries[0].text, std::string("first|\n\0|\x1b|\xff", 10));
    EXPECT_EQ(entries[1].text, "second");
    for (const JournalEntry& entry : entries)
        again.Done(entry.key);
    EXPECT_EQ(again.Count(), 0U);
    EXPECT_FALSE(std::filesystem::exists(path)) << "an empty list leaves no file";
}

TEST(WriteJournal, DamagedFileIsKeptAsideAndItsWholeEntriesAreTaken)
{
    const std::string header(write_journal::kHeader);
    const std::string good = kKeyA + " 3\nabc\n";
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t taken;
    };
    const Case cases[] = {
        {"cut in the text", header + good + kKeyB + " 10\nabc", 1},
        {"cut in the heading", header + good + kKeyB.substr(0, 9), 1},
        {"no line end after the text", header + good + kKeyB + " 1\nxy", 1},
        {"upper-case key", header + "0123456789ABCDEF0123456789ABCDEF 1\nx\n", 0},
        {"short key", header + "0123 1\nx\n", 0},
        {"length not a number", header + kKeyA + " -1\nx\n", 0},
        {"length beyond the bound", header + kKeyA + " 9999999\nx\n", 0},
        {"another file", "[Settings]\nA=1\n", 0},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        const std::filesystem::path path = dir.Path() / "waiting";
        WriteBytes(path, c.bytes);
        WriteJournal journal(path, kTarget);
        std::string problem;
        const std::vector<JournalEntry> entries = journal.Load(problem);
        EXPECT_EQ(entries.size(), c.taken) << c.what;
        EXPECT_NE(problem.find("is kept as"), std::string::npos) << c.what << ": " << problem;
        std::filesystem::path aside = path;
        aside += ".unreadable";
        std::ifstream kept(aside, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.bytes) << c.what;
        // The entries taken are on the list again, in a sound file.
        WriteJournal reread(path, kTarget);
        EXPECT_EQ(reread.Load(problem).size(), c.taken) << c.what;
        EXPECT_TRUE(problem.empty()) << c.what << ": " << problem;
    }
}

TEST(WriteJournal, FilesAPersonCouldLeaveInItsPlaceAreRefusedWithinABound)
{
    testsupport::TempDir dir;
    for (const testsupport::HostileFile& file : testsupport::MakeHostileFiles(dir.Path(), ".waiting", 80u << 20)) {
        const auto problem = testsupport::ReturnsWithinBound([&] {
            WriteJournal journal(file.path, kTarget);
            std::string text;
            journal.Load(text);
            return text;
        });
        ASSERT_TRUE(problem.has_value()) << file.kind;
        EXPECT_NE(problem->find("cannot be read"), std::string::npos) << file.kind << ": " << *problem;
    }
}

std::vector<std::string> Texts(const std::vector<JournalEntry>& entries)
{
    std::vector<std::string> texts;
    texts.reserve(entries.size());
    for (const JournalEntry& entry : entries)
        texts.push_back(entry.text);
    return texts;
}

std::vector<std::string> TextsOnFile(const std::filesystem::path& path)
{
    std::string bytes;
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), {});
    return Texts(ParseWriteJournal(bytes).entries);
}

// A list that cannot be read at all (here a folder stands in its place, as
// a file without read permission would for an ordinary user) is no damage:
// it is set aside as "<list>.unread", and read again at the next start, its
// entries then following those on the list.
TEST(WriteJournal, AListThatCannotBeReadIsReadAgainAtTheNextStart)
{
    testsupport::TempDir dir;
    const std::filesystem::path path = dir.Path() / "waiting";
    std::filesystem::path unread = path;
    unread += ".unread";
    std::filesystem::create_directories(path / "inside");
    {
        WriteJournal journal(path, kTarget);
        std::string problem;
        EXPECT_TRUE(journal.Load(problem).empty());
        EXPECT_NE(problem.find("read again at the next start"), std::string::npos) << problem;
        EXPECT_TRUE(std::filesystem::is_directory(unread));
        ASSERT_TRUE(journal.Add({kKeyB, "new"}));
    }
    {
        WriteJournal journal(path, kTarget);
        std::string problem;
        EXPECT_EQ(journal.Load(problem).size(), 1U);
        EXPECT_NE(problem.find("still cannot be read"), std::string::npos) << problem;
    }
    // The cause is gone: the set-aside list reads.
    std::filesystem::remove_all(unread);
    WriteBytes(unread, std::string(write_journal::kHeader) + kKeyA + " 3\nold\n");
    WriteJournal journal(path, kTarget);
    std::string problem;
    const std::vector<JournalEntry> entries = journal.Load(problem);
    EXPECT_TRUE(problem.empty()) << problem;
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].text, "new");
    EXPECT_EQ(entries[1].text, "old");
    EXPECT_FALSE(std::filesystem::exists(unread));
    EXPECT_EQ(TextsOnFile(path), (std::vector<std::string>{"new", "old"}));
}

// Each entry is appended to the file the reader reads; an append a kill cut
// short leaves the entries before it, and the next one heals the file.
TEST(WriteJournal, EntriesAreAppendedInTheFormTheReaderReads)
{
    testsupport::TempDir dir;
    const std::filesystem::path path = dir.Path() / "waiting";
    WriteJournal journal(path, kTarget);
    std::string problem;
    journal.Load(problem);
    ASSERT_TRUE(journal.Add({kKeyA, "one"}));
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_TRUE(journal.Add({kKeyB, "two"}));
    // The same file, added to: not a new copy of the whole list.
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_GT(after.st_size, before.st_size);
    EXPECT_EQ(TextsOnFile(path), (std::vector<std::string>{"one", "two"}));
    // Cut in the last entry, as by a kill during its append.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 2);
    ASSERT_TRUE(journal.Add({MakeWriteKey(), "three"}));
    EXPECT_EQ(TextsOnFile(path), (std::vector<std::string>{"one", "two", "three"}));
}

// True once another process holds the lock file (within a bound for a loaded machine).
bool WaitUntilHeld(const std::filesystem::path& lockFile)
{
    for (int attempt = 0; attempt < 600; ++attempt) {
        const int fd = open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
        const bool held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (fd >= 0)
            close(fd);
        if (held)
            return true;
        usleep(50000);
    }
    return false;
}

std::unique_ptr<WriteJournal> ClaimAndLoad(const std::filesystem::path& folder, std::vector<std::string>& loaded)
{
    std::string problem;
    std::unique_ptr<WriteJournal> journal = WriteJournal::Claim(folder, "db-0", kTarget, problem);
    EXPECT_TRUE(problem.empty()) << problem;
    loaded = Texts(journal->Load(problem));
    EXPECT_TRUE(problem.empty()) << problem;
    return journal;
}

// Two programs running at once keep a list each, neither writing over the
// other's; a third, started once both ended, takes over both lists in order,
// each entry once.
TEST(WriteJournal, RunningProgramsKeepAListEachAndALaterOneTakesOverBoth)
{
    testsupport::TempDir dir;
    std::vector<std::string> loaded;
    {
        auto first = ClaimAndLoad(dir.Path(), loaded);
        auto second = ClaimAndLoad(dir.Path(), loaded);
        EXPECT_TRUE(first->IsLocked());
        EXPECT_TRUE(second->IsLocked());
        EXPECT_EQ(first->Path(), dir.Path() / "db-0.waiting");
        EXPECT_EQ(second->Path(), dir.Path() / "db-0-2.waiting");
        const JournalEntry shared{MakeWriteKey(), "on both"};
        for (const char* text : {"a1", "a2"})
            ASSERT_TRUE(first->Add({MakeWriteKey(), text}));
        ASSERT_TRUE(second->Add({MakeWriteKey(), "b1"}));
        ASSERT_TRUE(first->Add(shared));
        ASSERT_TRUE(second->Add(shared)); // as a kill during a take-over leaves it
        ASSERT_TRUE(second->Add({MakeWriteKey(), "b2"}));
        EXPECT_EQ(TextsOnFile(first->Path()), (std::vector<std::string>{"a1", "a2", "on both"}));
        EXPECT_EQ(TextsOnFile(second->Path()), (std::vector<std::string>{"b1", "on both", "b2"}));
    }
    auto third = ClaimAndLoad(dir.Path(), loaded);
    EXPECT_EQ(third->Path(), dir.Path() / "db-0.waiting");
    EXPECT_EQ(loaded, (std::vector<std::string>{"a1", "a2", "on both", "b1", "b2"}));
    EXPECT_EQ(TextsOnFile(third->Path()), loaded);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "db-0-2.waiting"));
}

// Another process holds a list's lock, then dies holding it: while it runs,
// its list is neither used nor taken over; once it is dead, its entries are
// taken over once.
TEST(WriteJournal, AListAnotherProcessHoldsIsLeftAloneUntilItDies)
{
    testsupport::TempDir dir;
    testsupport::ChildProcess other(QX4_WRITE_JOURNAL_HOLDER, {dir.Path().string(), "db-0", "other's"});
    ASSERT_TRUE(other.Started());
    // A bound for a loaded machine, whose disk may take long to sync the list.
    ASSERT_TRUE(other.WaitForOutput("held", std::chrono::seconds(120))) << other.Stderr();
    // A lock the system's flock tool takes counts as held as well (the shell
    // becomes the process that holds it).
    testsupport::ChildProcess tool("/bin/sh", {"-c", "exec 9>\"$0\" && flock 9 && exec sleep 600",
                                               (dir.Path() / "db-0-2.waiting.lock").string()});
    ASSERT_TRUE(tool.Started());
    const std::filesystem::path toolList = dir.Path() / "db-0-2.waiting";
    {
        WriteJournal left(toolList, kTarget);
        ASSERT_TRUE(left.Add({MakeWriteKey(), "tool's"}));
    }
    ASSERT_TRUE(WaitUntilHeld(dir.Path() / "db-0-2.waiting.lock"));
    std::vector<std::string> loaded;
    std::unique_ptr<WriteJournal> mine = ClaimAndLoad(dir.Path(), loaded);
    EXPECT_EQ(mine->Path(), dir.Path() / "db-0-3.waiting");
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(TextsOnFile(dir.Path() / "db-0.waiting"), std::vector<std::string>{"other's"});
    EXPECT_EQ(TextsOnFile(toolList), std::vector<std::string>{"tool's"});

    ASSERT_TRUE(other.Stop(SIGKILL, std::chrono::seconds(10)).has_value());
    ASSERT_TRUE(tool.Stop(SIGKILL, std::chrono::seconds(10)).has_value());
    ASSERT_TRUE(mine->Add({MakeWriteKey(), "mine"}));
    auto later = ClaimAndLoad(dir.Path(), loaded);
    EXPECT_EQ(later->Path(), dir.Path() / "db-0.waiting");
    EXPECT_EQ(loaded, (std::vector<std::string>{"other's", "tool's"}));
    EXPECT_EQ(TextsOnFile(mine->Path()), std::vector<std::string>{"mine"}) << "a running program's list is its own";
    mine.reset();
    auto last = ClaimAndLoad(dir.Path(), loaded);
    EXPECT_EQ(last->Path(), dir.Path() / "db-0-2.waiting");
    EXPECT_EQ(loaded, std::vector<std::string>{"mine"});
    EXPECT_EQ(TextsOnFile(later->Path()), (std::vector<std::string>{"other's", "tool's"}));
}

// A slot whose lock file cannot be opened (here a folder in its place) is
// passed over, said; with every slot held by running programs, records wait
// in memory only, said too.
TEST(WriteJournal, ListsWithoutALockAreSaid)
{
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "db-0.waiting.lock");
    std::string problem;
    auto passedOver = WriteJournal::Claim(dir.Path(), "db-0", kTarget, problem);
    EXPECT_TRUE(passedOver->IsLocked());
    EXPECT_EQ(passedOver->Path(), dir.Path() / "db-0-2.waiting");
    EXPECT_NE(problem.find("db-0.waiting\" is not used"), std::string::npos) << problem;
    EXPECT_TRUE(passedOver->Add({MakeWriteKey(), "kept"}));

    testsupport::TempDir full;
    std::vector<std::unique_ptr<WriteJournal>> running;
    for (int slot = 1; slot <= write_journal::kMaxSlots; ++slot) {
        running.push_back(WriteJournal::Claim(full.Path(), "db-0", kTarget, problem));
        ASSERT_TRUE(running.back()->IsLocked()) << problem;
    }
    auto none = WriteJournal::Claim(full.Path(), "db-0", kTarget, problem);
    EXPECT_NE(problem.find("memory only"), std::string::npos) << problem;
    EXPECT_TRUE(none->Load(problem).empty());
    EXPECT_FALSE(none->Add({MakeWriteKey(), "in memory"}));
    EXPECT_EQ(none->Count(), 1U);
}

TEST(WriteJournal, KeysAreFreshAndOfTheirForm)
{
    std::set<std::string> keys;
    for (int i = 0; i < 1000; ++i) {
        const std::string key = MakeWriteKey();
        EXPECT_TRUE(IsWriteKey(key)) << key;
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 1000U);
    EXPECT_FALSE(IsWriteKey(kKeyA + "0"));
    EXPECT_FALSE(IsWriteKey("0123456789abcdeg0123456789abcdef"));
}

} // namespace
