#pragma once
// Lets the core's DPI records read the primary screen.

// Installs the screen DPI source; needs the Qt GUI application object.
void InstallScreenDpiSource();
