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

// Adds the font file as the application's own font when no family named face
// is installed; a missing or unreadable file adds nothing. True when the
// family is there afterwards.
bool AddPrivateFontWhenMissing(const std::string& face, const std::string& file);

} // namespace platform::gui
