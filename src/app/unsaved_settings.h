#pragma once
// What the exit tells the operator about settings of this session that no
// save wrote (a refused save, or the choice to keep working without saving).
#include <string>

class CProfileStorage;

// The warning naming the sections not saved and the data file; empty when
// every change of the session reached the file.
std::string UnsavedSettingsWarning(const CProfileStorage& settings);
