/*
 * Makes Qt use its X11 plugin when a session offers both Wayland and X11 and the user has not
 * chosen a platform. The decision works on plain values; the caller gathers them and must run
 * before the QGuiApplication is created, since Qt reads the variable then.
 */
#include "platform/gui/display_platform.h"

#include <cstdlib>
#include <string_view>

namespace {

std::optional<std::string> NonEmptyVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

} // namespace

std::optional<std::string> PlatformForSession(const DisplayEnvironment& environment)
{
    const bool forced = (environment.qpaPlatform && !environment.qpaPlatform->empty()) || environment.platformArgument;
    const bool wayland = environment.waylandDisplay && !environment.waylandDisplay->empty();
    const bool x11 = environment.x11Display && !environment.x11Display->empty();
    // With only one display available, nothing is returned and Qt's own choice stands.
    if (forced || !wayland || !x11)
        return std::nullopt;
    return "xcb";
}

void PreferX11OnWayland(int argc, char** argv)
{
    DisplayEnvironment environment{NonEmptyVariable("QT_QPA_PLATFORM"), NonEmptyVariable("WAYLAND_DISPLAY"),
                                   NonEmptyVariable("DISPLAY"), false};
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-platform" || argument == "--platform")
            environment.platformArgument = true;
    }
    // Overwriting matters when the variable exists but is empty: that counted as unset above, and
    // without the 1 it would stay empty.
    if (const auto platform = PlatformForSession(environment))
        setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
}
