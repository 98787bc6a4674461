#include "util/path_cache.h"

#include "platform/tick.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PathCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ClearPathCache(); }
    void TearDown() override { ClearPathCache(); }

    testsupport::TempDir m_dir;
    std::uint32_t m_now = 0;
    platform::ScopedTickSource m_tick{[this] {
        return m_now;
    }};
};

// Tests of refused access: root is never refused, so they skip as root and
// scripts/test runs every *Unprivileged* suite again as an ordinary user.
using PathCacheUnprivilegedTest = PathCacheTest;

} // namespace

TEST_F(PathCacheTest, AMissingPathStaysMissingForTenSeconds)
{
    struct Case {
        std::uint32_t start;
        std::uint32_t lastMissing; // ms after the look-up that still answer from the cache
    };
    // Across the wrap of the counter the tick difference reads one less, so the
    // cached miss lasts one millisecond longer there.
    const Case cases[] = {{100000u, 9999}, {0xFFFFF000u, 10000}};
    for (const auto& c : cases) {
        ClearPathCache();
        const std::string path = m_dir / ("late-" + std::to_string(c.start));
        m_now = c.start;
        EXPECT_FALSE(PathExistsCached(path));
        m_now = c.start + 2000;
        fs::create_directory(path);
        EXPECT_FALSE(PathExistsCached(path)) << "created 2 s after the failed look-up";
        m_now = c.start + c.lastMissing;
        EXPECT_FALSE(PathExistsCached(path)) << "still within 10 s";
        m_now = c.start + c.lastMissing + 1;
        EXPECT_TRUE(PathExistsCached(path)) << "looked at again after 10 s";
    }
}

TEST_F(PathCacheTest, APresentPathIsLookedAtEveryTime)
{
    const std::string path = m_dir / "file.txt";
    std::ofstream(path) << "x";
    m_now = 5000;
    EXPECT_TRUE(PathExistsCached(path));
    fs::remove(path);
    EXPECT_FALSE(PathExistsCached(path));
    EXPECT_FALSE(PathExistsCached(""));
}

TEST_F(PathCacheTest, NotingAPathOverridesAnEarlierMiss)
{
    const std::string path = m_dir / "made";
    m_now = 1000;
    EXPECT_FALSE(PathExistsCached(path));
    fs::create_directory(path);
    NotePathExists(path);
    EXPECT_TRUE(PathExistsCached(path));
}

TEST_F(PathCacheTest, MoreThanTwentyFiveEntriesEmptyTheCache)
{
    const std::string watched = m_dir / "watched";
    m_now = 1000;
    EXPECT_FALSE(PathExistsCached(watched));
    fs::create_directory(watched);
    // 25 more misses make 26 entries: the watched miss is still believed.
    for (int i = 0; i < 25; ++i)
        EXPECT_FALSE(PathExistsCached(m_dir / ("other-" + std::to_string(i))));
    EXPECT_FALSE(PathExistsCached(watched));
    // The 27th entry empties the map first, so the watched path is looked at again.
    EXPECT_FALSE(PathExistsCached(m_dir / "one-more"));
    EXPECT_TRUE(PathExistsCached(watched));
}

TEST_F(PathCacheUnprivilegedTest, AccessDeniedCountsAsExisting)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root is never refused access";
    const fs::path locked = m_dir.Path() / "locked";
    fs::create_directory(locked);
    const std::string inside = (locked / "anything").string();
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    EXPECT_TRUE(PathExistsCached(inside));
    chmod(locked.c_str(), 0700);
}
