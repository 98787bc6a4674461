#pragma once
// Stand-in for the operator main window until it is built: an empty dialog with
// the product title, run modally. Its loop is the program's only event loop.

#include "app/ui/gui_services.h"

// Runs the window until it is closed; `services` are what it hands its dialogs.
void RunMainWindow(const GuiServices& services);
