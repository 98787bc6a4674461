#pragma once
// The settings of this PC that the "Local Settings" sheet edits, without the
// sheet: the main window's values of section "GUI", the number ranges its
// window page offers, and where the settings data file lives (the keys of
// "settings.ini", the store's location and enciphering).
#include <array>
#include <string>
#include <vector>

class CProfileStorage;
class SettingsSaver;

inline constexpr int kPageLabelCount = 10;
// The tile columns the main window lays out with while "ColumnCount" is not stored.
inline constexpr int kTileColumnsDefault = 1;

// Section "GUI" as the sheet shows it (defaults as the main window reads them).
struct WindowParameters {
    bool rtlLayout = false;
    int resolution = 3; // -1 automatic, 0 custom, 3..9 the fixed sizes
    int customWidth = 1024;
    int customHeight = 768;
    int columnCount = kTileColumnsDefault;
    int lineCount = 3;
    bool hideUnusedUnits = true;
    std::array<std::string, kPageLabelCount> pageLabels; // "LabelPage1".."LabelPage10"
};
WindowParameters ReadWindowParameters(const CProfileStorage& settings);
// Stores every value (in memory; the store is saved with the settings location).
void StoreWindowParameters(CProfileStorage& settings, const WindowParameters& values);
// The values as the window page shows them when it opens: the column and
// line counts the main window lays out with (at least 1), also where the
// resolution does not allow them (the page offers them besides its range),
// an unknown resolution as 3.
WindowParameters WindowParametersAsShown(WindowParameters values);
// Stores only the values the operator changed from those the page showed (in
// memory, as StoreWindowParameters): a field left alone is no change.
void StoreChangedWindowParameters(CProfileStorage& settings, const WindowParameters& chosen,
                                  const WindowParameters& shown);

// The custom window size the window page accepts.
inline constexpr int kCustomWidthMin = 900;
inline constexpr int kCustomWidthMax = 8000;
inline constexpr int kCustomHeightMin = 520;
inline constexpr int kCustomHeightMax = 6000;

struct NumberRange {
    int min = 1;
    int max = 1;
};
// The tile columns a resolution allows: custom: as many tiles of 729 pixels at
// 96 DPI as fit the width; the largest fixed size: 1 or 2; otherwise 1. Never
// empty: a width narrower than one tile still allows one column.
NumberRange ColumnRange(int resolution, int width, int dpiX);
// The lines per tile a resolution allows: custom: as many lines of 230 pixels
// at 96 DPI as fit the height (at least one); the fixed sizes 2 up to 3, 4 or 5.
NumberRange LineRange(int resolution, int height, int dpiY);
// The counts a column or line list offers: those of the range, and `inUse`
// (what the main window lays out with; 0 for none) before or after them when
// the range lacks it.
std::vector<int> CountsOffered(NumberRange range, int inUse);
// The resolution the window-size choice stands for: its value when it is one
// of -1, 0, 1, 2, 4..9, else 3.
int ResolutionOfChoice(long long itemData);

// Where the settings data file lives, as "settings.ini" says ("Global" section).
struct SettingsLocation {
    int mode = 1;        // "Global": 0 per user, 1 all users, 2 the file "IniFile"
    bool crypted = true; // "Crypted"
    std::string iniFile; // "IniFile"
    bool unread = false; // the file is there but could not be read (or the store does not know its place): no place
};
// The values of the application's "settings.ini" (defaults 1, 1 and empty).
SettingsLocation ReadSettingsLocation(const std::string& settingsIniPath);

// The two "settings.ini" files a new location is written to.
struct SettingsIniFiles {
    std::string application; // the one start-up read the location from
    std::string program;     // the one in the program folder
};

enum class LocationOutcome {
    Saved,         // the store was saved at its (new or old) place, "settings.ini" written
    Denied,        // a change needs administrator rights: the current location was kept and saved
    SaveFailed,    // the store could not be saved: it keeps its old place and flag
    IniNotWritten, // the store was saved, but "settings.ini" could not record the place (said)
    Unsaved        // nothing was written (the operator chose to keep working without saving): the store keeps its place
};
// The place the session's settings live, as the Settings Location page shows
// it: the store's mode and enciphering, and in mode 2 the store's data file
// (in the words of "settings.ini", fileValues, while they still name it),
// whatever another program has written into "settings.ini" since the start.
// unread and, outside mode 2, the "IniFile" text come from fileValues.
SettingsLocation SessionSettingsLocation(const CProfileStorage& settings, SettingsLocation fileValues,
                                         const std::string& settingsIniPath);
// Whether the chosen location differs from the one the page showed (mode,
// enciphering, "IniFile").
bool SettingsLocationChanged(const SettingsLocation& shown, const SettingsLocation& chosen);
// Moves the store to the chosen location and saves it there through the
// window's saver (of the same store), then records the location in
// "settings.ini" (only a location the operator chose is written, and only
// after the store was written there). A location left as the page showed it
// (shown, see SessionSettingsLocation) is no move: the store is saved where it
// is and "settings.ini" is left as it is. A data file already at the new
// place keeps its settings: only this session's unsaved changes go over them
// (see CProfileStorage::MoveToPlace). A change while the store is shared by
// all users and the user is no administrator keeps the current location
// (Denied), and so does one while the store does not know where the settings
// live ("settings.ini" unread: said). The store is saved in every case, so
// the other local settings are kept.
LocationOutcome ApplySettingsLocation(CProfileStorage& settings, const SettingsIniFiles& files,
                                      const SettingsLocation& shown, SettingsLocation chosen, bool administrator,
                                      SettingsSaver& saver);
