// The program: start-up, then the main window as the only event loop. Exits with
// 0 when the main window closes and with 1 when start-up refused to go on.
#include "app/application.h"
#include "platform/event_loop_choice.h"
#include "platform/gui/display_platform.h"
#include "program/program_services.h"
#include "ui/operator/main_window.h"

#include <QApplication>

#include <string>

namespace {

// The text after the program name, as the command line of the options grammar.
// The Qt application object has already taken its own options out.
std::string CommandLineAfterProgramName(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    // On a Wayland session the window runs through XWayland (display_platform.h).
    PreferX11OnWayland(argc, argv);
    platform::PreferQtsOwnEventLoop();
    QApplication qtApplication(argc, argv);
    CWx2App application;
    const ProgramServices services = WireProgramServices(application);
    if (application.PrepareStartup(CommandLineAfterProgramName(argc, argv)) != StartupResult::Run)
        return 1;

    RunMainWindow(services.gui, services.units);
    return 0;
}
