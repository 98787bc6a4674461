#pragma once
// The one place that wires the program's services: registers what Qt keeps
// process-wide (the font folder, the control classes templates name) and
// builds the record the windows are handed and the one every unit object the
// program builds is handed.
#include "app/ui/gui_services.h"
#include "unit/unit_services.h"

class CWx2App;

struct ProgramServices {
    GuiServices gui;
    UnitServices units;
};

// Call once, after the Qt application object and the application object exist
// and before start-up, so that start-up's own messages already show in the
// error box. Both records refer to the application's settings store (and the
// windows' to its keypad defaults): they are used only while it lives.
ProgramServices WireProgramServices(CWx2App& application);
