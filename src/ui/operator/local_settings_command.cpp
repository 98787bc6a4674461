#include "ui/operator/local_settings_command.h"

#include "app/local_settings.h"
#include "app/profile_storage.h"
#include "app/ui/kept_file_question.h"
#include "app/ui/message_box.h"
#include "platform/folders.h"
#include "ui/operator/relayout_plan.h"

namespace {

LayoutValues LayoutOf(const WindowParameters& values)
{
    LayoutValues layout;
    layout.resolution = values.resolution;
    layout.customWidth = values.customWidth;
    layout.customHeight = values.customHeight;
    layout.columnCount = values.columnCount;
    layout.lineCount = values.lineCount;
    layout.hideUnusedUnits = values.hideUnusedUnits ? 1 : 0;
    return layout;
}

void FillWindowPage(CppWindowSize& page, const WindowParameters& values)
{
    page.rtlLayout = values.rtlLayout;
    page.resolution = values.resolution;
    page.customWidth = static_cast<unsigned>(std::max(values.customWidth, 0));
    page.customHeight = static_cast<unsigned>(std::max(values.customHeight, 0));
    page.columnCount = values.columnCount;
    page.lineCount = values.lineCount;
    page.hideUnusedUnits = values.hideUnusedUnits;
    page.pageLabels = values.pageLabels;
}

WindowParameters ValuesOf(const CppWindowSize& page)
{
    WindowParameters values;
    values.rtlLayout = page.rtlLayout;
    values.resolution = page.resolution;
    values.customWidth = static_cast<int>(page.customWidth);
    values.customHeight = static_cast<int>(page.customHeight);
    values.columnCount = page.columnCount;
    values.lineCount = page.lineCount;
    values.hideUnusedUnits = page.hideUnusedUnits;
    values.pageLabels = page.pageLabels;
    return values;
}

} // namespace

SettingsLocationContext PrepareSettingsLocation(CpsLocalSettings& sheet, const CProfileStorage& settings,
                                                const GuiServices& services)
{
    SettingsLocationContext context;
    context.files.program = (platform::ProgramFolder() / "settings.ini").string();
    context.files.application = services.settingsIniPath != nullptr && !services.settingsIniPath->empty()
                                    ? *services.settingsIniPath
                                    : context.files.program;
    // The page shows where this session's settings live, not what another
    // program may have written into "settings.ini" since.
    context.location =
        SessionSettingsLocation(settings, ReadSettingsLocation(context.files.application), context.files.application);
    // A start that could not read "settings.ini" does not know the place
    // either: OK takes no place from the page.
    context.location.unread = context.location.unread || settings.PlaceUnknown();
    sheet.profileStorage.mode = context.location.mode;
    sheet.profileStorage.crypted = context.location.crypted;
    sheet.profileStorage.iniFile = context.location.iniFile;
    // Settings shared by all users are changed by administrators only.
    sheet.locked = settings.mode == 1 && !settings.IsAdministrator();
    sheet.okEnabled = !sheet.locked;
    return context;
}

void ApplySheetSettingsLocation(const CpsLocalSettings& sheet, CProfileStorage& settings,
                                const SettingsLocationContext& context, SettingsSaver& saver)
{
    SettingsLocation newLocation;
    newLocation.mode = sheet.profileStorage.mode;
    newLocation.crypted = sheet.profileStorage.crypted;
    newLocation.iniFile = sheet.profileStorage.iniFile;
    if (ApplySettingsLocation(settings, context.files, context.location, newLocation, settings.IsAdministrator(),
                              saver) == LocationOutcome::Denied)
        ShowErrorMessageBox(kSettingsAccessDenied);
}

LocalSettingsResult RunLocalSettingsCommand(QWidget* parent, const GuiServices& services,
                                            const LocalSettingsForeignPages& pages)
{
    LocalSettingsResult result;
    CProfileStorage* settings = services.settings;
    if (settings == nullptr)
        return result;
    // What the main window uses, also where the page's ranges would not offer it.
    const WindowParameters shown = WindowParametersAsShown(ReadWindowParameters(*settings));
    CpsLocalSettings sheet("Local Settings", parent, 0, pages);
    // The pages' saver when they share one, so the operator is asked once per sheet.
    SettingsSaver ownSaver(settings, KeptFileQuestionBox(&sheet));
    SettingsSaver& saver = pages.saver ? *pages.saver : ownSaver;
    FillWindowPage(sheet.windowSize, shown);
    const SettingsLocationContext context = PrepareSettingsLocation(sheet, *settings, services);
    if (sheet.DoModal() != IDOK)
        return result;

    result.accepted = true;
    const WindowParameters chosen = ValuesOf(sheet.windowSize);
    result.layoutChanged = LayoutChanged(LayoutOf(shown), LayoutOf(chosen));
    // Only what the operator changed: a field left as the page showed it is
    // no change, also where the page showed a stored value out of range.
    StoreChangedWindowParameters(*settings, chosen, shown);
    ApplySheetSettingsLocation(sheet, *settings, context, saver);
    return result;
}
