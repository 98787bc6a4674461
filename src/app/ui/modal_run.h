#pragma once
// Runs a dialog's modal loop and hands the activation back to the window that
// held it when the dialog opened. A window manager does that by itself; without
// one nobody does, and the window under the closed dialog hears no key (not
// even Escape) until it is clicked.
class QDialog;

int RunModalReturningActivation(QDialog& dialog);
