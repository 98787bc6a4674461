/*
 * Checks the INI reader and writer at two levels. IniDocument parses text in memory, answers
 * look-ups without regard to case and serializes its lines again; the profile functions do the
 * same on a file by path, with defaults for reads and a whole update for each write. The file
 * tests run in temporary folders and compare exact bytes. Some of them use child processes, to
 * make a write fail or to let two writers compete.
 */
#include "platform/ini_file.h"

#include "support/child_process.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr auto kChildTime = std::chrono::seconds(30); // a bound for a loaded machine

// Binary mode keeps CR and LF as they are, so tests can compare exact bytes. A file that cannot be
// opened reads as empty text.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text)
{
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

// The entries of a folder but the lock files writes leave beside their files.
std::size_t FilesIn(const fs::path& folder)
{
    return static_cast<std::size_t>(
        std::count_if(fs::directory_iterator(folder), fs::directory_iterator(),
                      [](const fs::directory_entry& entry) { return entry.path().extension() != ".lock"; }));
}

} // namespace

// One text holds the odd cases together: a byte order mark, a key before any section, blanks,
// quotes, a repeated key and a section that returns in other case. The expected values are
// optional, so an empty value and a missing key stay distinct.
TEST(IniDocument, ReadsWithTheProfileRules)
{
    const auto document = IniDocument::Parse("\xEF\xBB\xBF"
                                             "orphan=before any section\r\n"
                                             "[Global]\r\n"
                                             "  Global =  2  \r\n"
                                             "IniFile=\"C:/some path/file.data\"\r\n"
                                             "Single='quoted'\r\n"
                                             "Mixed=\"not a pair'\r\n"
                                             "; Commented=1\r\n"
                                             "Empty=\r\n"
                                             "Equation=a=b\r\n"
                                             "Twice=first\r\n"
                                             "Twice=second\r\n"
                                             "just text\r\n"
                                             "[ GUI\r\n"
                                             "RtlLayout=1\r\n"
                                             "[global]\r\n"
                                             "Later=merged\r\n"
                                             "[Umlaut\xC3\x84]\r\n"
                                             "Key\xC3\xA4=v\r\n"
                                             "[Last]\r\n"
                                             "NoLineEnd=yes");
    // Names are trimmed and case-folded on look-up. Only a matching pair of quotes is stripped
    // from a value, the first '=' splits the line, and the first of two equal keys wins.
    const struct {
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    } cases[] = {
        {"Global", "Global", "2"},
        {"GLOBAL", "global", "2"},
        {" Global ", " Global", "2"},
        {"Global", "IniFile", "C:/some path/file.data"},
        {"Global", "Single", "quoted"},
        {"Global", "Mixed", "\"not a pair'"},
        {"Global", "; Commented", std::nullopt},
        {"Global", "Commented", std::nullopt},
        {"Global", "Empty", ""},
        {"Global", "Equation", "a=b"},
        {"Global", "Twice", "first"},
        {"Global", "just text", std::nullopt},
        {"Global", "orphan", std::nullopt},
        {"GUI", "RtlLayout", "1"}, // header without its closing bracket
        {"Global", "Later", "merged"},
        {"umlaut\xC3\xA4", "KEY\xC3\x84", "v"}, // case folding beyond ASCII
        {"Last", "NoLineEnd", "yes"},
        {"Missing", "Global", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(document.Get(c.section, c.key), c.expected) << c.section << " / " << c.key;

    // Names keep their first spelling and file order; the later [global] adds no second entry.
    EXPECT_EQ(document.SectionNames(), (std::vector<std::string>{"Global", "GUI", "Umlaut\xC3\x84", "Last"}));
    // Later comes from the second [global] block. Twice is listed once, and the comment and the
    // line without '=' are no keys.
    EXPECT_EQ(document.KeyNames("global"), (std::vector<std::string>{"Global", "IniFile", "Single", "Mixed", "Empty",
                                                                     "Equation", "Twice", "Later"}));
}

TEST(IniDocument, ParsesIntegersLikeTheProfileFunctions)
{
    // Reading stops at the first character that does not belong to the number, so "12abc" gives 12
    // and "- 5" gives 0. 4294967295 is 2^32 - 1 and becomes -1 in 32 bits. The smallest int is
    // written as a subtraction because 2147483648 itself does not fit an int.
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"42", 42},
        {"  42  ", 42},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-5", -5},
        {"+7", 7},
        {"- 5", 0},
        {"0x1F", 31},
        {"0XfF", 255},
        {"-0x10", -16},
        {"0x", 0},
        {"0xg", 0},
        {"4294967295", -1},
        {"2147483648", -2147483647 - 1},
        {"99999999999999999999", 1661992959}, // wraps modulo 2^32, never undefined
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseProfileInt(c.text), c.expected) << c.text;
}

TEST(IniDocument, WritingChangesOnlyTheLinesItMust)
{
    auto document = IniDocument::Parse("; header comment\r\n"
                                       "[A]\r\n"
                                       "  One = 1 \r\n"
                                       "Two=2\r\n"
                                       "\r\n"
                                       "; about B\r\n"
                                       "[B]\r\n"
                                       "Three=3\r\n");
    // The line is found by its folded name and keeps the spelling One; only a changed line loses
    // its blanks, so it becomes "One=10" while Two stays as it was.
    EXPECT_TRUE(document.Set("a", "ONE", "10"));
    // A new key goes after the section's last entry, ahead of the blank line and the comment that
    // introduces [B].
    EXPECT_TRUE(document.Set("A", "New", "n"));
    // A new section goes to the end, set off by a blank line.
    EXPECT_TRUE(document.Set("C", "Four", "4"));
    EXPECT_TRUE(document.Remove("B", "three"));
    // The key went with the call before, so there is nothing left to remove and the result is
    // false.
    EXPECT_FALSE(document.Remove("B", "three"));
    EXPECT_EQ(document.Serialize(), "; header comment\r\n"
                                    "[A]\r\n"
                                    "One=10\r\n"
                                    "Two=2\r\n"
                                    "New=n\r\n"
                                    "\r\n"
                                    "; about B\r\n"
                                    "[B]\r\n"
                                    "\r\n"
                                    "[C]\r\n"
                                    "Four=4\r\n");
    // Only section B goes: its neighbours on both sides are read again afterwards.
    EXPECT_TRUE(document.RemoveSection("b"));
    EXPECT_FALSE(document.HasSection("B"));
    EXPECT_EQ(document.Get("C", "Four"), "4");
    EXPECT_EQ(document.Get("A", "Two"), "2");
}

TEST(IniDocument, ValuesReadBackExactlyOrAreRefused)
{
    IniDocument document;
    // The parser trims blanks and strips a pair of quotes, so a value such as "\"quoted\""
    // survives only if the writer protects it. The length of 8 is given because a plain C string
    // would end at the NUL.
    const std::string values[] = {"",           " padded ", "\ttab",
                                  "\"quoted\"", "'single'", "\"",
                                  "a \"b\" c",  "=;[]",     std::string("nul\0byte", 8)};
    for (const auto& value : values) {
        ASSERT_TRUE(document.Set("S", "K", value)) << value;
        // Reading goes through the serialized text, not the same object, so it tests what a file
        // would hold.
        EXPECT_EQ(IniDocument::Parse(document.Serialize()).Get("S", "K"), value) << value;
    }
    const std::string before = document.Serialize();
    // Each entry would change meaning when read again: a line break starts a new line, '=' ends a
    // key early, ';' makes a comment, '[' a header, and ']' ends a section name. Empty names are
    // refused too.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } refused[] = {
        {"S", "K", "two\nlines"}, {"S", "K", "carriage\rreturn"},
        {"S", "a=b", "v"},        {"S", ";comment", "v"},
        {"S", "[x", "v"},         {"S", " ", "v"},
        {"a]b", "K", "v"},        {"", "K", "v"},
        {"S\nT", "K", "v"},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(document.Set(r.section, r.key, r.value)) << r.section << " / " << r.key;
    // A refused Set must leave no trace, not even a new empty section such as [a]b].
    EXPECT_EQ(document.Serialize(), before);
}

TEST(IniDocument, KeepsOddBytesAndLineEnds)
{
    // The length of 11 counts the leading NUL, which would otherwise end the string at once. The
    // long line is there to catch any fixed line buffer.
    const std::string bytes =
        "[S]\nk=v\n" + std::string("\0\xFF\xFE garbage", 11) + "\r" + std::string(100000, 'x') + "\rlast";
    auto document = IniDocument::Parse(bytes);
    EXPECT_EQ(document.Get("S", "k"), "v");
    EXPECT_TRUE(document.Set("S", "k", "w"));
    // Lone CRs become the file's line end (its first one, LF here); nothing else changes.
    EXPECT_EQ(document.Serialize(),
              "[S]\nk=w\n" + std::string("\0\xFF\xFE garbage", 11) + "\n" + std::string(100000, 'x') + "\nlast\n");
}

TEST(IniFile, MissingFilesSectionsAndKeysGiveTheDefault)
{
    testsupport::IsolatedFolders folders;
    const fs::path file = folders.Root() / "settings.ini";
    // The file does not exist yet, and reading must fall back to the default.
    EXPECT_EQ(GetProfileString(file, "Global", "IniFile", "default"), "default");
    EXPECT_EQ(GetProfileInt(file, "Global", "Global", 1), 1);

    WriteText(file, "[Global]\nGlobal=2\nEmpty=\nText=abc\n");
    EXPECT_EQ(GetProfileInt(file, "Global", "Global", 1), 2);
    EXPECT_EQ(GetProfileInt(file, "Global", "Missing", 1), 1);
    EXPECT_EQ(GetProfileInt(file, "Other", "Global", 7), 7);
    EXPECT_EQ(GetProfileInt(file, "Global", "Empty", 1), 0); // present: no default
    // A value that is present but no number counts as 0; the default is for missing keys only.
    EXPECT_EQ(GetProfileInt(file, "Global", "Text", 1), 0);
    EXPECT_EQ(GetProfileString(file, "Global", "Empty", "default"), "");
    // A folder in place of the file reads as defaults.
    EXPECT_EQ(GetProfileString(folders.Root(), "Global", "Global", "d"), "d");
}

TEST(IniFile, WritesCreateDeleteAndKeepTheRest)
{
    testsupport::IsolatedFolders folders;
    const fs::path file = folders.Root() / "settings.ini";

    // std::nullopt as the value means delete the key. Deleting what is not there succeeds, since
    // the wanted state already holds.
    EXPECT_TRUE(WriteProfileString(file, "Global", "Gone", std::nullopt));
    EXPECT_FALSE(fs::exists(file)) << "deleting from a missing file must not create it";

    EXPECT_TRUE(WriteProfileString(file, "Global", "Global", "0"));
    // A file made from nothing gets LF line ends; the CRLF file below keeps its own.
    EXPECT_EQ(ReadText(file), "[Global]\nGlobal=0\n");

    WriteText(file, "; kept\r\n[Global]\r\nGlobal=0\r\nCrypted=1\r\n\r\n[GUI]\r\nRtlLayout=0\r\n");
    EXPECT_TRUE(WriteProfileString(file, "global", "GLOBAL", std::string("2")));
    EXPECT_TRUE(WriteProfileString(file, "Global", "IniFile", "/data/x.data"));
    // This removes the last key of [GUI], yet the header stays until the section itself is
    // deleted.
    EXPECT_TRUE(WriteProfileString(file, "GUI", "RtlLayout", std::nullopt));
    EXPECT_EQ(ReadText(file), "; kept\r\n[Global]\r\nGlobal=2\r\nCrypted=1\r\nIniFile=/data/x.data\r\n"
                              "\r\n[GUI]\r\n");
    EXPECT_TRUE(DeleteProfileSection(file, "gui"));
    // An absent section counts as deleted, unlike IniDocument::Remove, which reports false for an
    // absent key.
    EXPECT_TRUE(DeleteProfileSection(file, "never there"));
    EXPECT_EQ(GetProfileString(file, "Global", "IniFile", ""), "/data/x.data");
    EXPECT_EQ(ReadText(file), "; kept\r\n[Global]\r\nGlobal=2\r\nCrypted=1\r\nIniFile=/data/x.data\r\n\r\n");

    // Three different failures must all report false: a value that cannot be stored, a folder that
    // does not exist, and a path that is itself a folder.
    EXPECT_FALSE(WriteProfileString(file, "Global", "Bad", "line\nbreak"));
    EXPECT_FALSE(WriteProfileString(folders.Root() / "no such folder" / "x.ini", "S", "K", "v"));
    EXPECT_FALSE(WriteProfileString(folders.Root(), "S", "K", "v")) << "a folder is no INI file";
    EXPECT_EQ(FilesIn(folders.Root()), 7u) << "six folders and settings.ini, no temporary files left";
}

TEST(IniFile, KeepsModeAndFollowsLinks)
{
    testsupport::IsolatedFolders folders;
    const fs::path real = folders.Root() / "real.ini";
    const fs::path link = folders.Root() / "link.ini";
    WriteText(real, "[S]\nK=1\n");
    // The mode is 0640, which differs from the 0644 a new file usually gets, so a write that
    // replaces the file without copying its mode shows up.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, link);

    EXPECT_TRUE(WriteProfileString(link, "S", "K", "2"));
    // Renaming a new file over the link's own path would turn the link into a regular file and
    // leave real.ini with the old value.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadText(real), "[S]\nK=2\n");
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A write that fails half way (here: the file size limit, as a full disk would)
// leaves the old file as it was and no temporary file behind.
TEST(IniFile, AFailedWriteLeavesTheOldFileIntact)
{
    testsupport::IsolatedFolders folders;
    const fs::path file = folders.Root() / "settings.ini";
    const std::string old = "[Global]\nGlobal=2\n";
    WriteText(file, old);

    // The limit is set in a child because it holds for a whole process, and a lowered hard limit
    // cannot be raised again without privilege.
    testsupport::ChildProcess child([&] {
        // By default this signal ends the process when the limit is passed; ignored, the write
        // returns an error that the code under test must handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // 1024 bytes hold the old file easily but not the new value of 4096, so the write breaks
        // off part way.
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = WriteProfileString(file, "Global", "Big", std::string(4096, 'x'));
        // The exit code is turned round: 0 means the write reported its failure.
        return written ? 1 : 0;
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.WaitForExit(kChildTime), 0) << "the failed write must report false";
    EXPECT_EQ(ReadText(file), old);
    // The same count as after successful writes: six folders and settings.ini, so a leftover
    // temporary file would make it eight.
    EXPECT_EQ(FilesIn(folders.Root()), 7u);
}

// Two processes writing different keys of one file at the same time lose none.
TEST(IniFile, ConcurrentWritersLoseNoUpdate)
{
    testsupport::IsolatedFolders folders;
    const fs::path file = folders.Root() / "shared.ini";
    constexpr int kKeys = 25;
    const auto writer = [&](int c) {
        // c is captured by value because it is gone once writer returns; file lives until the test
        // ends and can be captured by reference.
        return [&file, c] {
            bool ok = true;
            // The write stands before "&& ok", so it still runs after an earlier failure and each
            // key is tried.
            for (int k = 0; k < kKeys; ++k)
                ok = WriteProfileString(file, "S" + std::to_string(c), "K" + std::to_string(k), "v") && ok;
            return ok ? 0 : 1;
        };
    };
    // Both children are started before either is waited for, otherwise their writes would never
    // overlap.
    testsupport::ChildProcess first(writer(0));
    testsupport::ChildProcess second(writer(1));
    EXPECT_EQ(first.WaitForExit(kChildTime), 0);
    EXPECT_EQ(second.WaitForExit(kChildTime), 0);
    const auto document = IniDocument::Parse(ReadText(file));
    // Each write reads the whole file and stores it again, so without a lock across both steps one
    // process could overwrite the other's newest key, and a section would end with fewer than 25.
    EXPECT_EQ(document.KeyNames("S0").size(), static_cast<std::size_t>(kKeys));
    EXPECT_EQ(document.KeyNames("S1").size(), static_cast<std::size_t>(kKeys));
}
