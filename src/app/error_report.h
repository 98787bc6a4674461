#pragma once
// Where the settings code sends the messages it would show the user (access
// denied, rights missing). The start-up installs a reporter that shows the
// styled message box; until then, and in tools, the text goes to stderr.
#include <functional>
#include <string>

using SettingsErrorReporter = std::function<void(const std::string& message)>;

// Installs the reporter and returns the one it replaces; an empty function
// restores the default (one line to stderr).
SettingsErrorReporter SetSettingsErrorReporter(SettingsErrorReporter reporter);

// Passes the message to the current reporter.
void ReportSettingsError(const std::string& message);
