#pragma once
// The services windows are handed by their creator instead of reaching for
// process-wide state. The program builds one record at start-up (program/) and
// passes it to the main window, which hands on what each dialog and control
// needs; tests build their own.
#include "app/error_report.h"
#include "controls/buttons/button_bitmaps.h"
#include "controls/lists/label.h"

#include <cstdint>
#include <string>

class CKeypadDefaults;
class CProfileStorage;

struct GuiServices {
    // The application's settings store and keypad defaults (the application
    // object owns them and outlives every window).
    CProfileStorage* settings = nullptr;
    CKeypadDefaults* keypad = nullptr;
    // Shows a message of the settings code in the error box.
    SettingsErrorReporter reportError;
    // Where buttons load their bitmaps by id (CVexButton::SetBitmapSource).
    ButtonBitmapSource buttonBitmaps;
    // What opens the target of a link label (CLabel::SetLinkOpener).
    CLabel::LinkOpener openLink;
    // The program-wide blink phase byte of the application object, toggled by the
    // main window every 500 ms; unit tiles pass it to CVexGrid::SetBlinkSource.
    std::uint8_t* blinkPhase = nullptr;
    // The "settings.ini" start-up read the settings location from (the
    // application object's, settled during start-up); null: none known.
    const std::string* settingsIniPath = nullptr;
};
