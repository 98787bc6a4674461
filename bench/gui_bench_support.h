#pragma once
// What the window benchmarks start with: the application with the program's fonts,
// the language library the windows load their templates and bitmaps from, and the
// CPU time the process used.
#include "app/ui/current_resources.h"
#include "platform/event_loop_choice.h"
#include "platform/gui/font_folder.h"
#include "platform/module.h"

#include <QApplication>

#include <ctime>
#include <memory>
#include <string>

namespace bench_support {

// One application for the whole run, named after the benchmark.
inline void EnsureApplication(const char* programName)
{
    static int argc = 1;
    static std::string name = programName;
    static char* argv[] = {name.data(), nullptr};
    static QApplication* app =
        QApplication::instance() ? nullptr : (platform::PreferQtsOwnEventLoop(), new QApplication(argc, argv));
    (void)app;
    static bool fonts = (platform::gui::RegisterFontFolder(platform::gui::ProgramFontFolder()), true);
    (void)fonts;
}

// The built language library, current while this lives.
struct Resources {
    explicit Resources(const char* library)
    {
        if (module.Load(library))
            current = std::make_unique<ScopedResourceLibrary>(platform::gui::ResourceLibrary::FromModule(module));
    }
    platform::Module module;
    std::unique_ptr<ScopedResourceLibrary> current;
};

inline double ProcessCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace bench_support
