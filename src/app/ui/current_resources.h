#pragma once
// The resource library windows load their templates and bitmaps from: the
// language library loaded at start-up, unless something else has been made
// current (tests, a window that reads another library for a while).
#include "platform/gui/resource_library.h"

// The current library; the loaded language library when none was set.
platform::gui::ResourceLibrary CurrentResourceLibrary();

// Makes `library` current until the object goes; the previous one comes back then.
class ScopedResourceLibrary {
public:
    explicit ScopedResourceLibrary(platform::gui::ResourceLibrary library);
    ~ScopedResourceLibrary();
    ScopedResourceLibrary(const ScopedResourceLibrary&) = delete;
    ScopedResourceLibrary& operator=(const ScopedResourceLibrary&) = delete;

private:
    bool m_hadPrevious;
    platform::gui::ResourceLibrary m_previous;
};
