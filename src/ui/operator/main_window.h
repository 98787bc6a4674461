#pragma once
// Stand-in for the operator main window until it is built: an empty dialog with
// the product title, run modally. Its loop is the program's only event loop.

// Runs the window until it is closed.
void RunMainWindow();
