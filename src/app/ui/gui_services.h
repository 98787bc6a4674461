#pragma once
// The services windows are handed by their creator instead of reaching for
// process-wide state. The program builds one record at start-up (program/) and
// passes it to the main window, which hands on what each dialog and control
// needs; tests build their own.
#include "app/error_report.h"
#include "controls/buttons/button_bitmaps.h"
#include "controls/lists/label.h"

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
};
