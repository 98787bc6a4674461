#pragma once
// What the menu bar and the tile context menu show of the selected unit: who
// holds its configuration lock, its presets and the active one.
#include "ui/operator/main_window_commands.h"

class CQx4;

// The facts of the unit (none selected: null); the caller adds what is not the
// unit's (the caller database).
MenuFacts MenuFactsOfUnit(const CQx4* unit);
