// The server back end's list of waiting writes on a real file: what it reads
// back after a restart, damaged files (kept aside, their whole entries taken),
// files in place of it a person could leave, and the keys it makes.
#include "callerdb/write_journal.h"

#include "support/hostile_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

const std::string kKeyA = "0123456789abcdef0123456789abcdef";
const std::string kKeyB = "fedcba9876543210fedcba9876543210";

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(WriteJournal, EntriesOutliveTheProgramInTheirOrderUntilStruckOff)
{
    testsupport::TempDir dir;
    const std::filesystem::path path = dir.Path() / "sub" / "waiting";
    {
        WriteJournal journal(path);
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
    WriteJournal again(path);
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
        WriteJournal journal(path);
        std::string problem;
        const std::vector<JournalEntry> entries = journal.Load(problem);
        EXPECT_EQ(entries.size(), c.taken) << c.what;
        EXPECT_NE(problem.find("is kept as"), std::string::npos) << c.what << ": " << problem;
        std::filesystem::path aside = path;
        aside += ".unreadable";
        std::ifstream kept(aside, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.bytes) << c.what;
        // The entries taken are on the list again, in a sound file.
        WriteJournal reread(path);
        EXPECT_EQ(reread.Load(problem).size(), c.taken) << c.what;
        EXPECT_TRUE(problem.empty()) << c.what << ": " << problem;
    }
}

TEST(WriteJournal, FilesAPersonCouldLeaveInItsPlaceAreRefusedWithinABound)
{
    testsupport::TempDir dir;
    for (const testsupport::HostileFile& file : testsupport::MakeHostileFiles(dir.Path(), ".waiting", 80u << 20)) {
        const auto problem = testsupport::ReturnsWithinBound([&] {
            WriteJournal journal(file.path);
            std::string text;
            journal.Load(text);
            return text;
        });
        ASSERT_TRUE(problem.has_value()) << file.kind;
        EXPECT_NE(problem->find("cannot be read"), std::string::npos) << file.kind << ": " << *problem;
    }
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
