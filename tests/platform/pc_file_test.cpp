/*
 * Checks that reading a file refuses pipes, devices, missing files and files over a size limit,
 * and that the refusal text names the file on one line. The kind passed to ReadPcFile supplies
 * both the limit and the noun in the message. Files are made in a temporary folder, and the reads
 * that could hang run under a time bound.
 */
#include "platform/pc_file.h"

#include "support/hostile_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace {

using platform::ReadStatus;
using testsupport::ReturnsWithinBound;

// The text appears in messages as "The test file", and the 4096 bytes are the "4 KiB" expected
// below.
constexpr platform::PcFileKind kSmall{"test file", 4096};

TEST(PcFile, RefusesWhatIsNotARegularFileOrTooLargeWithAMessageNamingFileAndReason)
{
    const testsupport::TempDir dir;
    struct Expected {
        ReadStatus status;
        const char* reason;
    };
    // Looked up with at(), which throws for an unknown key, so a new kind of hostile file needs an
    // entry here.
    const std::map<std::string, Expected> expected{
        {"fifo", {ReadStatus::NotRegular, "is not a regular file"}},
        {"dev-zero", {ReadStatus::NotRegular, "is not a regular file"}},
        {"oversized", {ReadStatus::TooLarge, "is larger than 4 KiB"}},
    };
    // One byte over the limit, 4097, is the smallest size that must be refused.
    for (const auto& file : testsupport::MakeHostileFiles(dir.Path(), ".dat", kSmall.maxBytes + 1)) {
        SCOPED_TRACE(file.kind);
        // Opening a pipe without a writer can block, and a zero device has no end. The lambda
        // copies the path and returns its results by value, so it refers to no local of this test.
        const auto read = ReturnsWithinBound([path = file.path] {
            // Starts filled, so the check for an empty string proves that a refusal clears the
            // buffer.
            std::string bytes = "old";
            platform::PcFileRead result = platform::ReadPcFile(path, kSmall, bytes);
            return std::pair(result, bytes);
        });
        ASSERT_TRUE(read) << "the read did not come back";
        const auto& [result, bytes] = *read;
        EXPECT_EQ(result.status, expected.at(file.kind).status);
        EXPECT_EQ(bytes, "");
        EXPECT_NE(result.message.find("The test file \"" + file.path.string() + "\""), std::string::npos)
            << result.message;
        EXPECT_NE(result.message.find(expected.at(file.kind).reason), std::string::npos) << result.message;
    }
}

TEST(PcFile, ReadsARegularFileUpToItsKindsLimit)
{
    const testsupport::TempDir dir;
    // Exactly 4096 bytes must still be read: the limit is inclusive.
    const std::string full(kSmall.maxBytes, 'x');
    std::ofstream(dir / "full.dat", std::ios::binary) << full;
    std::vector<std::uint8_t> bytes;
    const platform::PcFileRead read = platform::ReadPcFile(dir / "full.dat", kSmall, bytes);
    EXPECT_TRUE(read.Ok());
    EXPECT_EQ(read.message, "");
    EXPECT_EQ(bytes.size(), full.size());

    const platform::PcFileRead missing = platform::ReadPcFile(dir / "gone.dat", kSmall, bytes);
    EXPECT_EQ(missing.status, ReadStatus::Missing);
    EXPECT_NE(missing.message.find("gone.dat\" does not exist"), std::string::npos) << missing.message;
}

// A file named with a line break, an override or an escape sequence is quoted
// on one line and in its direction, whichever refusal names it.
TEST(PcFile, RefusalQuotesAHostileFileNameOnItsLine)
{
    const testsupport::TempDir dir;
    struct Case {
        std::string name;
        std::string quoted;
    };
    const Case cases[] = {
        {"list\nsecond line.SSW", "list?second line.SSW"},
        {"fw\u202EWSS.dat", "fw?WSS.dat"},
        {"\x1b[2Jfw.dat", "?[2Jfw.dat"},
        {"fw\u200B\u2060.dat", "fw??.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        const std::filesystem::path big = dir / ("big " + c.name);
        std::ofstream(big, std::ios::binary) << "x";
        // Growing the one-byte file fills it with zeros up to 4097 bytes, just over the limit.
        std::filesystem::resize_file(big, kSmall.maxBytes + 1);
        const std::filesystem::path fifo = dir / ("fifo " + c.name);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // The prefixes keep the names apart in one folder. The "gone" file is not created, so the
        // three entries cover too large, not regular and missing.
        const std::pair<std::filesystem::path, std::string> refused[] = {
            {big, "big " + c.quoted},
            {fifo, "fifo " + c.quoted},
            {dir / ("gone " + c.name), "gone " + c.quoted},
        };
        for (const auto& [path, quoted] : refused) {
            std::string bytes;
            const platform::PcFileRead read = platform::ReadPcFile(path, kSmall, bytes);
            EXPECT_FALSE(read.Ok());
            EXPECT_NE(read.message.find("The test file \"" + (dir.Path() / quoted).string() + "\""), std::string::npos)
                << read.message;
            EXPECT_EQ(read.message.find_first_of("\n\r\x1b"), std::string::npos) << read.message;
            EXPECT_EQ(read.message.find("\u202E"), std::string::npos) << read.message;
        }
        // The check without a read must quote the name the same way.
        const platform::PcFileCheck check = platform::CheckPcFile(fifo);
        EXPECT_NE(check.message.find("\"" + (dir.Path() / ("fifo " + c.quoted)).string() + "\""), std::string::npos)
            << check.message;
    }
}

} // namespace
