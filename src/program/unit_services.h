#pragma once
// The services the program hands every unit object it builds.
#include "unit/unit_services.h"

class CProfileStorage;

// The program's record: the settings store given (null: the link layer's
// default store), and the caller database's phone book and caller records in
// place of the plain bases.
UnitServices BuildProgramUnitServices(CProfileStorage* settings);
