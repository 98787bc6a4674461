#include "program/program_services.h"

#include "app/application.h"
#include "app/ui/current_resources.h"
#include "app/ui/message_box.h"
#include "app/ui/progress_dlg.h"
#include "app/ui/rtf_message_box.h"
#include "callerdb/callerdb_unit_adapter.h"
#include "controls/buttons/button_control_classes.h"
#include "controls/lists/combo_edit_control_classes.h"
#include "controls/lists/label_tree_address_classes.h"
#include "controls/lists/list_control_classes.h"
#include "controls/lists/report_list_classes.h"
#include "gpio/gpio_processing_containers.h"
#include "link/ui/link_settings_editors.h"
#include "platform/gui/font_folder.h"
#include "service/ui/firmware_download_run.h"
#include "service/ui/record_logfile_dlg.h"
#include "service/ui/unit_file_dialogs.h"
#include "ui/config/configuration_sheet_dialog.h"
#include "ui/config/quick_login_dlg.h"
#include "ui/config/remote_ctrl_connect_dlg.h"

#include <QApplication>

namespace {

GuiServices WireWindows(CWx2App& application)
{
    // The windows are drawn in Tahoma and Wingdings, which come from the font
    // folder; Qt's font list is one per process.
    platform::gui::RegisterFontFolder(platform::gui::ProgramFontFolder());
    // The dialog builder's class registry is one per process as well.
    RegisterButtonControlClasses();
    RegisterListControlClasses();
    RegisterLabelTreeAndAddressClasses();
    RegisterComboEditControlClasses();
    RegisterReportListClasses();
    // The links' own settings dialogs (EditSettings).
    InstallLinkSettingsDialogs();

    GuiServices services;
    services.reportError = GuiErrorReporter();
    application.Profile().SetErrorReporter(services.reportError);
    services.settings = &application.Profile();
    services.keypad = &application.Keypad();
    services.blinkPhase = application.BlinkPhase();
    services.settingsIniPath = &application.SettingsIniPath();
    services.buttonBitmaps = &CurrentResourceLibrary;
    // Empty: labels open links with the desktop's handler.
    services.openLink = {};
    return services;
}

UnitServices UnitServicesOf(CWx2App& application)
{
    UnitServices services;
    services.settings = &application.Profile();
    // Unit objects hold the full phone book and caller records, not the plain
    // bases; the phone book's import asks its questions over the active window
    // and reads the file behind a progress window.
    AddCallerDatabaseServices(
        services,
        [](const UnitMessage& message) {
            QWidget* const parent = QApplication::activeWindow();
            if (message.caption.empty())
                return RtfAppMessageBox(message.text, message.boxType, parent);
            return RtfMessageBox(message.text, message.caption, message.boxType, parent);
        },
        MakeProgressWindow);
    services.makeProcessingContainer = [](ProcessingContainerKind kind) {
        return MakeGpioProcessingContainer(kind);
    };
    services.dialogs.runConfigurationSheet = RunConfigurationSheet;
    AddUnitFileDialogs(services.dialogs, &application.Profile());
    services.dialogs.runLogin = RunQuickLogin;
    services.dialogs.runFirmwareDownload = RunFirmwareDownloadDialog;
    services.dialogs.runRemoteControlConnect =
        [settings = &application.Profile()](CKplBase& unit, const platform::WindowHandle& parent) {
            RunRemoteCtrlConnectDlg(unit, settings, parent);
        };
    services.dialogs.createRecordLogfileWindow = CreateRecordLogfileWindow;
    return services;
}

} // namespace

ProgramServices WireProgramServices(CWx2App& application)
{
    ProgramServices services;
    services.gui = WireWindows(application);
    services.units = UnitServicesOf(application);
    return services;
}
