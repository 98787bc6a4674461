#pragma once
// What the menus show of a unit: its configuration-lock holder by name, this
// PC's station, the presets in its preset storage and its active configuration.
#include "ui/operator/main_window_commands.h"

class CQx4;

// Nothing of a unit (hasUnit false) for null.
MenuFacts MenuFactsOfUnit(CQx4* unit);
