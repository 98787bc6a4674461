#pragma once
// Unattended runs (the program's own tests, scripted demo checks): when the
// environment variable QX4_AUTOCLOSE_MS holds a number of milliseconds, every
// modal window of the program closes itself that long after it opens, so a run
// always ends. Without the variable nothing changes.
#include <optional>

class QDialog;

// The delay from QX4_AUTOCLOSE_MS, or nothing when it is unset or not a number.
std::optional<int> AutoCloseDelayMs();

// Closes the dialog (as cancelled) after the delay, when there is one.
void ScheduleAutoClose(QDialog& dialog);
