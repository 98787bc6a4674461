#include "platform/pc_file.h"

#include "support/hostile_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

using platform::ReadStatus;
using testsupport::ReturnsWithinBound;

constexpr platform::PcFileKind kSmall{"test file", 4096};

TEST(PcFile, RefusesWhatIsNotARegularFileOrTooLargeWithAMessageNamingFileAndReason)
{
    const testsupport::TempDir dir;
    struct Expected {
        ReadStatus status;
        const char* reason;
    };
    const std::map<std::string, Expected> expected{
        {"fifo", {ReadStatus::NotRegular, "is not a regular file"}},
        {"dev-zero", {ReadStatus::NotRegular, "is not a regular file"}},
        {"oversized", {ReadStatus::TooLarge, "is larger than 4 KiB"}},
    };
    for (const auto& file : testsupport::MakeHostileFiles(dir.Path(), ".dat", kSmall.maxBytes + 1)) {
        SCOPED_TRACE(file.kind);
        const auto read = ReturnsWithinBound([path = file.path] {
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

} // namespace
