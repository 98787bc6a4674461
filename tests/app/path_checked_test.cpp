#include "app/path_checked.h"

#include "platform/tick.h"
#include "support/temp_dir.h"
#include "util/path_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct ProbeCall {
    std::string host;
    int timeoutMs;
    bool operator==(const ProbeCall&) const = default;
};

class PathExistsCheckedTest : public testing::Test {
protected:
    PathExistsCheckedTest()
    {
        ClearHostCache();
        ClearPathCache();
    }
    ~PathExistsCheckedTest() override
    {
        ClearHostCache();
        ClearPathCache();
    }

    std::uint32_t tick = 0xFFFFF000u; // close to the wrap, so ages cross it
    platform::ScopedTickSource ticks{[this] {
        return tick;
    }};
    bool hostAnswers = true;
    std::vector<ProbeCall> calls;

    // The check with a probe that records its calls and answers as told.
    bool Checked(std::string_view path)
    {
        return PathExistsChecked(path, [this](const std::string& host, int timeoutMs) {
            calls.push_back({host, timeoutMs});
            return hostAnswers ? 3 : -1;
        });
    }
};

// Network paths that name a file with backslashes in its name, created in a scratch
// folder made the working folder, so an answered host leads to a real existence test.
class UncFileInWorkingFolder {
public:
    UncFileInWorkingFolder() : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(m_dir.Path());
        std::ofstream(kPath) << "x";
    }
    ~UncFileInWorkingFolder() { std::filesystem::current_path(m_previous); }
    static constexpr const char* kPath = "\\\\srv\\share\\file.txt";

private:
    testsupport::TempDir m_dir;
    std::filesystem::path m_previous;
};

TEST_F(PathExistsCheckedTest, LocalPathsAreLookedAtWithoutProbing)
{
    testsupport::TempDir dir;
    EXPECT_TRUE(Checked(dir.Path().string()));
    EXPECT_FALSE(Checked(dir / "absent"));
    EXPECT_FALSE(Checked("C:\\\\srv\\share")); // a drive: not a network path
    EXPECT_FALSE(Checked(""));
    EXPECT_TRUE(calls.empty());
}

TEST_F(PathExistsCheckedTest, EmptyHostIsFalseWithoutProbing)
{
    EXPECT_FALSE(Checked("\\\\\\share\\x"));
    EXPECT_FALSE(Checked("\\\\srv")); // the host is the name, the folder has none
    EXPECT_TRUE(calls.empty());
}

TEST_F(PathExistsCheckedTest, AnsweringHostLeadsToTheExistenceTest)
{
    UncFileInWorkingFolder file;
    EXPECT_TRUE(Checked(UncFileInWorkingFolder::kPath));
    EXPECT_EQ(calls, (std::vector<ProbeCall>{{"srv", 500}}));

    // A silent host hides even an existing path.
    ClearHostCache();
    hostAnswers = false;
    tick += 20000;
    EXPECT_FALSE(Checked(UncFileInWorkingFolder::kPath));
}

TEST_F(PathExistsCheckedTest, HostThatAnsweredRecentlyIsTrustedWithoutLookingAtThePath)
{
    EXPECT_FALSE(Checked("\\\\srv\\share\\absent.txt")); // probed: answered
    tick += 3000;                                        // crosses the wrap of the tick
    EXPECT_TRUE(Checked("\\\\srv\\share\\absent.txt"));
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(PathExistsCheckedTest, CachedAnswerAgeChoosesTheEchoTimeOut)
{
    const struct {
        bool answeredBefore;
        std::uint32_t age;
        int expectedTimeout; // 0: the cached answer stands, no probe
    } cases[] = {
        {true, 0, 0},    {true, 9999, 0},   {true, 10000, 50}, {true, 29999, 50},   {true, 30000, 500},   {false, 0, 0},
        {false, 999, 0}, {false, 1000, 50}, {false, 9999, 50}, {false, 10000, 500}, {false, 100000, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "answered " << c.answeredBefore << " age " << c.age);
        ClearHostCache();
        calls.clear();
        hostAnswers = c.answeredBefore;
        Checked("\\\\srv\\share\\x");
        tick += c.age;
        hostAnswers = !c.answeredBefore;
        const bool result = Checked("\\\\srv\\share\\x");
        if (c.expectedTimeout == 0) {
            EXPECT_EQ(calls.size(), 1u);
            EXPECT_EQ(result, c.answeredBefore);
        } else {
            ASSERT_EQ(calls.size(), 2u);
            EXPECT_EQ(calls[1].timeoutMs, c.expectedTimeout);
        }
    }
}

TEST_F(PathExistsCheckedTest, HostsAreCachedApartAndTheCacheIsEmptiedBeyond25)
{
    Checked("\\\\alpha\\s\\x");
    Checked("\\\\beta\\s\\x");
    EXPECT_EQ(calls, (std::vector<ProbeCall>{{"alpha", 500}, {"beta", 500}}));
    for (int i = 0; i < 24; ++i)
        Checked("\\\\host" + std::to_string(i) + "\\s\\x");
    EXPECT_TRUE(Checked("\\\\alpha\\s\\x")); // 26 hosts held: alpha still known
    EXPECT_EQ(calls.size(), 26u);
    Checked("\\\\one-more\\s\\x"); // more than 25 held: emptied first
    EXPECT_FALSE(Checked("\\\\alpha\\s\\x"));
    EXPECT_EQ(calls.back(), (ProbeCall{"alpha", 500}));
}

// The default probe runs "ping" from PATH; a stand-in script records what it was given.
class SystemPingProbeTest : public testing::Test {
protected:
    SystemPingProbeTest()
    {
        const auto script = m_dir.Path() / "ping";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n"
                                 "exit \"${QX4_FAKE_PING_EXIT:-0}\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    std::vector<std::string> Arguments() const
    {
        std::ifstream in(m_dir.Path() / "args");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    testsupport::TempDir m_dir;
    testsupport::ScopedEnv m_path{"PATH", m_dir.Path().string() + ":/usr/bin:/bin"};
};

TEST_F(SystemPingProbeTest, PassesOneEchoWithWholeSecondsAndTheHostAsData)
{
    EXPECT_EQ(SystemPingProbe("-f", 1500), 0); // a host text that looks like an option
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"-c", "1", "-W", "2", "--", "-f"}));
    EXPECT_EQ(SystemPingProbe("srv", 50), 0);
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"-c", "1", "-W", "1", "--", "srv"}));

    testsupport::ScopedEnv fails("QX4_FAKE_PING_EXIT", "1");
    EXPECT_EQ(SystemPingProbe("srv", 500), -1);
}

TEST_F(SystemPingProbeTest, MissingPingMeansNoAnswer)
{
    testsupport::TempDir empty;
    testsupport::ScopedEnv path("PATH", empty.Path().string());
    EXPECT_EQ(SystemPingProbe("srv", 500), -1);
}

} // namespace
