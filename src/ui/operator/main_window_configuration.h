#pragma once
// What the main window's configuration commands do for the selected unit:
// "System" opens the configuration sheet on the unit's configuration; the
// presets commands select a preset, save the configuration as a preset and run
// the presets window, carrying out what the engineer chose there.
#include "platform/window.h"

#include <string>
#include <vector>

class CKplBase;
class QWidget;

// True for the command ids handled here: 40002, 40046, 40086 and 39900..39919.
bool IsConfigurationCommand(int id);
// `window` is the main window (parent of the windows shown); `self` posts
// commands back to it (the presets window reopens after deleting and importing).
// presetNames: the name behind each preset item (39900 + i) as the menu listed them.
void RunConfigurationCommand(int id, CKplBase& unit, QWidget* window, const platform::WindowHandle& self,
                             const std::vector<std::string>& presetNames);
