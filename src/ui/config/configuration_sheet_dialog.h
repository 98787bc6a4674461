#pragma once
// Runs the configuration sheet for the unit object (UnitDialogs::runConfigurationSheet).
#include "unit/unit_dialogs.h"

int RunConfigurationSheet(CKplBase& unit, const ConfigurationSheetRequest& request, CConfigBaseType& config, bool send,
                          bool& sent);
