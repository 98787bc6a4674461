// On a Wayland session the program asks Qt for X11 through XWayland unless a
// platform is forced.
#include "support/temp_dir.h"

#include "platform/gui/display_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Each row runs the pure decision function on a hand-built environment, so the process's own
// variables play no part.
TEST(DisplayPlatform, WaylandWithXWaylandAsksForXcbUnlessForced)
{
    struct Case {
        const char* what;
        DisplayEnvironment environment;
        std::optional<std::string> platform;
    };
    // The environment's values stand in the order QT_QPA_PLATFORM, WAYLAND_DISPLAY, DISPLAY, then
    // whether a -platform argument was given. std::nullopt is an unset variable and "" a set but
    // empty one; in the last column std::nullopt means Qt is left to choose.
    const Case cases[] = {
        {"Wayland with XWayland", {std::nullopt, "wayland-0", ":0", false}, "xcb"},
        {"an empty QT_QPA_PLATFORM forces nothing", {"", "wayland-0", ":0", false}, "xcb"},
        {"the user's platform stays", {"wayland", "wayland-0", ":0", false}, std::nullopt},
        {"the demo's vnc stays", {"vnc:size=1280x800", "wayland-0", ":0", false}, std::nullopt},
        {"a -platform argument stays", {std::nullopt, "wayland-0", ":0", true}, std::nullopt},
        {"X11 session: Qt's choice is xcb anyway", {std::nullopt, std::nullopt, ":0", false}, std::nullopt},
        {"Wayland without an X server", {std::nullopt, "wayland-0", std::nullopt, false}, std::nullopt},
        {"an empty WAYLAND_DISPLAY is no Wayland", {std::nullopt, "", ":0", false}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlatformForSession(c.environment), c.platform);
    }
}

TEST(DisplayPlatform, SetsTheVariableOnlyWhenAsked)
{
    // All three variables must be set before the call, which gets only the program's arguments and
    // takes the session from the environment.
    testsupport::ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
    testsupport::ScopedEnv display("DISPLAY", ":0");
    testsupport::ScopedEnv platform("QT_QPA_PLATFORM", "");
    char program[] = "riredovo";
    char* plain[] = {program};
    PreferX11OnWayland(1, plain);
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "xcb");

    // The first call left "xcb" here, which would itself count as a forced platform, so the
    // variable is emptied to leave the argument as the only reason to hold back.
    setenv("QT_QPA_PLATFORM", "", 1);
    char option[] = "-platform";
    char name[] = "offscreen";
    char* withPlatform[] = {program, option, name};
    PreferX11OnWayland(3, withPlatform);
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "");
}

} // namespace
