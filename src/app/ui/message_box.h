#pragma once
// The message boxes of start-up, and the reporter that shows the core's error
// reports while the GUI runs.
#include "app/error_report.h"

#include <string>

// Shows the text in the framework's plain box (title = product name, OK
// button) and waits until it is closed.
void ShowPlainMessageBox(const std::string& text);

// Shows the text as an error: the styled message box without a caption, OK,
// white text on red, face "Tahoma", over the active window (none at start-up).
void ShowErrorMessageBox(const std::string& text);

// The reporter the program hands its settings store: every report is written to
// stderr and shown in the error message box; reports from other threads are
// shown on the UI thread.
SettingsErrorReporter GuiErrorReporter();
