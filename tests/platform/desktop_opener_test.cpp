// The desktop's opener as the program starts it: whether something opened is
// told by the opener's exit status, and an opener that keeps running (it runs
// the opening program in its place) has opened something once the bound passed.
#include "platform/desktop_opener.h"

#include "platform/window.h"
#include "support/fake_desktop_opener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::FakeDesktopOpener;

constexpr auto kOpenerWait = 30s; // a bound for a loaded machine

// The answers `OpenWithDesktopOpener` gave for one target.
std::vector<bool> Answers(const std::string& target, std::chrono::milliseconds bound = 5s)
{
    auto answers = std::make_shared<std::vector<bool>>();
    platform::OpenWithDesktopOpener(
        target, [answers](bool opened) { answers->push_back(opened); }, bound);
    EXPECT_TRUE(answers->empty()) << "answered before the loop turned";
    EXPECT_TRUE(platform::PumpFor(kOpenerWait, [&] { return !answers->empty(); }));
    return *answers;
}

TEST(DesktopOpener, TheOpenersExitStatusSaysWhetherAnythingOpened)
{
    struct Case {
        const char* name;
        std::optional<int> exitStatus; // none: no opener installed
        bool opened;
    };
    const Case cases[] = {
        {"no opener", std::nullopt, false},
        {"no program for the type", 3, false},
        {"a broken desktop", 4, false},
        {"opened", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FakeDesktopOpener opener(c.exitStatus);
        EXPECT_EQ(Answers("/srv/logs/SIPLOG - Studio 1.txt"), std::vector<bool>{c.opened});
        if (c.exitStatus)
            EXPECT_EQ(opener.Opened(), std::vector<std::string>{"/srv/logs/SIPLOG - Studio 1.txt"});
    }
}

TEST(DesktopOpener, AnOpenerStillRunningAtTheBoundOpenedSomethingWhateverItEndsWith)
{
    const FakeDesktopOpener opener(3, FakeDesktopOpener::Runs::UntilReleased);
    auto answers = std::make_shared<std::vector<bool>>();
    platform::OpenWithDesktopOpener(
        "https://example.org/", [answers](bool opened) { answers->push_back(opened); }, 0ms);
    ASSERT_TRUE(platform::PumpFor(kOpenerWait, [&] { return !answers->empty() && !opener.Opened().empty(); }));
    EXPECT_EQ(*answers, std::vector<bool>{true});
    opener.Release();
}

TEST(DesktopOpener, ATargetThatLooksLikeAnOptionIsNeverHandedOn)
{
    const FakeDesktopOpener opener(0);
    EXPECT_EQ(Answers("--help"), std::vector<bool>{false});
    EXPECT_TRUE(opener.Opened().empty());
}

} // namespace
