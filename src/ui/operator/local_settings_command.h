#pragma once
// The main window's "Local Settings" command (40112): fills the sheet from the
// settings store and "settings.ini", runs it, and on OK stores the window
// parameters and applies the settings location. The caller lays the tiles out
// again when the result says so (else only the tab labels are read again).
#include "app/ui/gui_services.h"
#include "app/ui/local_settings_sheet.h"

#include <functional>

class QWidget;

struct LocalSettingsResult {
    bool accepted = false;      // OK ended the sheet
    bool layoutChanged = false; // size, columns, lines or hiding changed
};

// pages: what makes the caller database's and the quick dials' pages, when the
// program has them; each page stores its own values on OK.
LocalSettingsResult RunLocalSettingsCommand(QWidget* parent, const GuiServices& services,
                                            const LocalSettingsForeignPages& pages = {});

inline constexpr const char* kSettingsAccessDenied =
    "Access to settings.ini file denied!\n\nYou need Administrator rights.";
