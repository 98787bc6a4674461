#pragma once
// Which Qt platform plug-in the program asks for. The console is made for X11
// (xcb): window placement, owner-drawn menus and pop-ups behave as on the
// desktops it was built for. On a Wayland session it therefore runs through
// XWayland, unless the user or the demo forced a platform (QT_QPA_PLATFORM or
// a -platform argument).
#include <optional>
#include <string>

struct DisplayEnvironment {
    std::optional<std::string> qpaPlatform;    // QT_QPA_PLATFORM
    std::optional<std::string> waylandDisplay; // WAYLAND_DISPLAY
    std::optional<std::string> x11Display;     // DISPLAY
    bool platformArgument = false;             // "-platform" / "--platform" on the command line
};

// "xcb" when a Wayland session offers XWayland (DISPLAY set) and nothing forces
// a platform; nothing otherwise (Qt's own choice). Without DISPLAY there is no
// X server to ask for, and Qt's Wayland plug-in is better than no window.
std::optional<std::string> PlatformForSession(const DisplayEnvironment& environment);

// Reads the environment and the arguments and sets QT_QPA_PLATFORM when
// PlatformForSession says so. Call before the Qt application object exists.
void PreferX11OnWayland(int argc, char** argv);
