#pragma once
// How the settings code passes on the messages it would show the user (access
// denied, rights missing, a port that does not open). The owner of a settings
// store hands it a reporter; the program's reporter shows the styled message
// box, and without one the text goes to stderr.
#include <functional>
#include <string>

using SettingsErrorReporter = std::function<void(const std::string& message)>;

// The reporter of a store that was given none: one line to stderr.
void ReportToStandardError(const std::string& message);
