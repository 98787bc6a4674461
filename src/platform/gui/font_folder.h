#pragma once
// The faces the windows are drawn in (Tahoma, Wingdings, ...) come from a font
// folder the program registers with the application at start-up.
#include <string>

namespace platform::gui {

// $QX4_FONT_DIR when set, else Debian's fonts-wine folder /usr/share/wine/fonts.
std::string ProgramFontFolder();

// Registers every TrueType and OpenType file of the folder (not its sub-folders)
// with the running QGuiApplication. Returns the number of files registered; 0
// for a missing folder. Registering a file again is harmless.
int RegisterFontFolder(const std::string& folder);

} // namespace platform::gui
