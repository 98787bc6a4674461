#pragma once
// The main window's maintenance commands for the selected unit: loading the
// factory settings, the FPGA file download, deleting the unit's FPGA
// (XILINX) files and saving the unit's screenshot on the PC. Each asks for the
// administrator's login where the unit needs one and puts its questions
// through the unit's message history.
#include "platform/window.h"

class CKplBase;

// True for the command ids handled here: 40048, 40087, 40088 and 40111.
bool IsUnitToolCommand(int id);
// `self` is the main window: the parent of the dialogs.
void RunUnitToolCommand(int id, CKplBase& unit, const platform::WindowHandle& self);
