#pragma once
// The one place that wires the program's windows: registers what Qt keeps
// process-wide (the font folder, the control classes templates name) and builds
// the services record the windows are handed.
#include "app/ui/gui_services.h"

class CWx2App;

// Call once, after the Qt application object exists and before start-up, so
// that start-up's own messages already show in the error box.
GuiServices WireProgramWindows(CWx2App& application);
