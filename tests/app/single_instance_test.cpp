/*
 * Checks how BuildInstanceName joins a base name with the parts its flags ask for, and how
 * CSingleInstanceGuard objects living at the same time answer each other. The name tests first
 * force the environment variables they depend on into a known state, so the session running the
 * tests does not decide the result. The guard test is one sequence in isolated folders: the order
 * of its questions matters, because a guard's first question changes its later answers.
 */
#include "app/single_instance.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace {

using testsupport::IsolatedFolders;
using testsupport::ScopedEnv;

// Sets or removes one environment variable for the life of the object.
class EnvSetting {
public:
    EnvSetting(const char* name, std::optional<std::string> value)
    {
        // Set even when the variable is to be absent, then removed below: an empty variable and a
        // missing one are different states to getenv.
        m_set = std::make_unique<ScopedEnv>(name, value.value_or(""));
        if (!value)
            unsetenv(name);
    }

private:
    std::unique_ptr<ScopedEnv> m_set;
};

TEST(InstanceName, PartsFollowTheSessionEnvironment)
{
    struct Case {
        std::optional<std::string> display, wayland, session;
        unsigned parts;
        std::string expected;
    };
    // DISPLAY wins over WAYLAND_DISPLAY. A decimal session becomes sixteen hex digits, so
    // 4294967296, which is 2 to the 32nd, must keep its high half; "c2" is not decimal and goes in
    // as it is.
    const Case cases[] = {
        {":1", "wayland-0", "7", kInstanceNameDesktop, "Base-:1"},
        {std::nullopt, "wayland-0", "7", kInstanceNameDesktop, "Base-wayland-0"},
        {std::nullopt, std::nullopt, "7", kInstanceNameDesktop, "Base-Default"},
        {":0", std::nullopt, "7", kInstanceNameLogon, "Base-0000000000000007"},
        {":0", std::nullopt, "4294967296", kInstanceNameLogon, "Base-0000000100000000"},
        {":0", std::nullopt, "c2", kInstanceNameLogon, "Base-c2"},
        {":0", std::nullopt, std::nullopt, kInstanceNameLogon, "Base"},
        {":0", std::nullopt, "7", kInstanceNameLogon | kInstanceNameDesktop, "Base-:0-0000000000000007"},
        {":0", std::nullopt, "7", 0, "Base"},
    };
    for (const Case& c : cases) {
        EnvSetting display("DISPLAY", c.display);
        EnvSetting wayland("WAYLAND_DISPLAY", c.wayland);
        EnvSetting session("XDG_SESSION_ID", c.session);
        EXPECT_EQ(BuildInstanceName("Base", c.parts), c.expected) << c.expected;
    }
}

TEST(InstanceName, UserPartHasAnEmptyDomain)
{
    EnvSetting display("DISPLAY", ":0");
    const passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    // The two hyphens enclose the empty domain.
    EXPECT_EQ(BuildInstanceName("Base", kInstanceNameUser | kInstanceNameDesktop),
              std::string("Base-:0--") + user->pw_name);
}

TEST(InstanceName, PartsAreAppendedOnlyWhenTheyFit)
{
    EnvSetting display("DISPLAY", std::nullopt);
    EnvSetting wayland("WAYLAND_DISPLAY", std::nullopt);
    // 259 units of room: "-Default" takes 8.
    EXPECT_EQ(BuildInstanceName(std::string(251, 'x'), kInstanceNameDesktop).size(), 259u);
    // 252 + 8 is 260, one too many, so the part is dropped whole, not cut.
    EXPECT_EQ(BuildInstanceName(std::string(252, 'x'), kInstanceNameDesktop), std::string(252, 'x'));
    EXPECT_EQ(BuildInstanceName(std::string(400, 'x'), 0), std::string(259, 'x'));
    EXPECT_EQ(BuildInstanceName(std::nullopt, kInstanceNameDesktop), "-Default");
}

TEST(SingleInstanceGuard, SecondHolderSeesTheFirstAndEachGuardAsksOnce)
{
    // Declared before the guards, so it is destroyed after them.
    IsolatedFolders folders;
    CSingleInstanceGuard first, second, elsewhere;
    EXPECT_FALSE(first.IsOtherInstanceRunning("Guard", 0));
    EXPECT_TRUE(second.IsOtherInstanceRunning("Guard", 0));
    // A guard that has asked once answers false from then on.
    EXPECT_FALSE(first.IsOtherInstanceRunning("Guard", 0));
    // The true answer is given once; a caller has to keep it.
    EXPECT_FALSE(second.IsOtherInstanceRunning("Guard", 0));
    EXPECT_FALSE(elsewhere.IsOtherInstanceRunning("Other guard", 0));
}

} // namespace
