#pragma once
// The plain message box of start-up, and the hook that shows the core's error
// reports in it while the GUI runs.
#include <string>

// Shows the text with an OK button and waits until it is closed.
void ShowPlainMessageBox(const std::string& text);

// From now on every settings error report is written to stderr and shown in the
// plain message box.
void InstallGuiErrorReporter();
