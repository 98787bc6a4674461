#pragma once
// The windows the unit object opens for files between the PC and the unit:
// the file-system explorer (also for a copy of one unit file to the PC), the
// file dialog of the open kind, the FPGA image conversion with its status box
// and the copy window that writes a PC file to the unit.
#include "unit/unit_dialogs.h"

class CProfileStorage;

// Sets those functions of `dialogs`; the converter is the one the settings name.
void AddUnitFileDialogs(UnitDialogs& dialogs, const CProfileStorage* settings);
