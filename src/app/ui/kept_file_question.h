#pragma once
// The question a window asks when one of its saves meets the settings data
// file kept unread: the program's styled Yes/No box, Yes replacing the file.
#include "app/settings_saver.h"

class QWidget;

// Shown over the active window, or over `window` when none is active (a
// window gone by then is no parent).
SettingsSaver::ReplaceQuestion KeptFileQuestionBox(QWidget* window);
