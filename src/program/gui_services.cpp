#include "program/gui_services.h"

#include "app/application.h"
#include "app/ui/current_resources.h"
#include "app/ui/message_box.h"
#include "controls/buttons/button_control_classes.h"
#include "platform/gui/font_folder.h"

GuiServices WireProgramWindows(CWx2App& application)
{
    // The windows are drawn in Tahoma and Wingdings, which come from the font
    // folder; Qt's font list is one per process.
    platform::gui::RegisterFontFolder(platform::gui::ProgramFontFolder());
    // The dialog builder's class registry is one per process as well.
    RegisterButtonControlClasses();

    GuiServices services;
    services.reportError = GuiErrorReporter();
    application.Profile().SetErrorReporter(services.reportError);
    services.settings = &application.Profile();
    services.keypad = &application.Keypad();
    services.buttonBitmaps = &CurrentResourceLibrary;
    // Empty: labels open links with the desktop's handler.
    services.openLink = {};
    return services;
}
