#pragma once
// What the window tests share: the language library with the templates and
// bitmaps the windows load, and the folder screenshots go to.
#include "app/ui/current_resources.h"
#include "platform/module.h"

#include <memory>
#include <string>

namespace windowtest {

// The built language library: $QX4_RESOURCES_LIBRARY, else "Resources.so" in the
// build's program folder (bin/ beside tests/).
std::string ResourcesLibraryPath();

// Loads the language library and makes it the current resource library while the
// object lives.
class LanguageResources {
public:
    LanguageResources();
    bool IsLoaded() const { return m_module.IsLoaded(); }
    const std::string& ErrorText() const { return m_module.ErrorText(); }
    platform::gui::ResourceLibrary Library() { return platform::gui::ResourceLibrary::FromModule(m_module); }

private:
    platform::Module m_module;
    std::unique_ptr<ScopedResourceLibrary> m_current;
};

// Full path of a screenshot file in the build folder of these tests.
std::string ScreenshotPath(const std::string& name);

} // namespace windowtest
