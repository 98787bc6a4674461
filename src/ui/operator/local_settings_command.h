#pragma once
// The main window's "Local Settings" command (40112): fills the sheet from the
// settings store and "settings.ini", runs it, and on OK stores the window
// parameters and applies the settings location. The caller lays the tiles out
// again when the result says so (else only the tab labels are read again).
#include "app/local_settings.h"
#include "app/ui/gui_services.h"
#include "app/ui/local_settings_sheet.h"

#include <functional>

class CProfileStorage;
class QWidget;

struct LocalSettingsResult {
    bool accepted = false;      // OK ended the sheet
    bool layoutChanged = false; // size, columns, lines or hiding changed
};

// pages: what makes the caller database's and the quick dials' pages, when the
// program has them; each page stores its own values on OK.
LocalSettingsResult RunLocalSettingsCommand(QWidget* parent, const GuiServices& services,
                                            const LocalSettingsForeignPages& pages = {});

// Where the settings store lives (the session's place), and the files a new
// location is written to. Filled into the sheet's "Settings Location" page with
// its lock (shared settings are changed by administrators only).
struct SettingsLocationContext {
    SettingsIniFiles files;
    SettingsLocation location;
};
SettingsLocationContext PrepareSettingsLocation(CpsLocalSettings& sheet, const CProfileStorage& settings,
                                                const GuiServices& services);
// After OK: the store moves to the location the sheet chose (a refusal is told
// to the operator) and is saved through the sheet's saver.
void ApplySheetSettingsLocation(const CpsLocalSettings& sheet, CProfileStorage& settings,
                                const SettingsLocationContext& context, SettingsSaver& saver);

inline constexpr const char* kSettingsAccessDenied =
    "Access to settings.ini file denied!\n\nYou need Administrator rights.";
