/*
 * Loads the nine window values of section "GUI", lets the operator change the size part in a modal
 * sheet, and writes them back. One table pairs each key with its struct member and default, so
 * reading and storing walk the same list. The run function reads the values, fills the sheet, and
 * after OK stores them, calls the caller's callback and applies the settings location, in that
 * order.
 */
#include "ui/operator/single_unit_local_settings.h"

#include "app/profile_storage.h"
#include "app/ui/kept_file_question.h"
#include "app/ui/local_settings_sheet.h"
#include "ui/operator/local_settings_command.h"

#include <algorithm>

namespace {

constexpr std::string_view kGui = "GUI";

// The pointer to member lets one loop serve every key. The fallbacks repeat the defaults of the
// struct in the header, so a change to one needs the same change in the other.
struct SettingKey {
    std::string_view name;
    int SingleUnitWindowSettings::*value;
    int fallback;
};
using S = SingleUnitWindowSettings;
constexpr SettingKey kKeys[] = {
    {"RtlLayout", &S::rtlLayout, 0},
    {"Resolution", &S::resolution, 3},
    {"CustomWidth", &S::customWidth, 1024},
    {"CustomHeight", &S::customHeight, 768},
    {"RememberLastWndPos", &S::rememberLastPosition, 0},
    {"FixedWndPos", &S::fixedPosition, 0},
    {"FixedWndPosX", &S::fixedX, 0},
    {"FixedWndPosY", &S::fixedY, 0},
    {"MaximizeWndOnIncomingCall", &S::maximizeOnIncomingCall, 0},
};

} // namespace

SingleUnitWindowSettings ReadSingleUnitWindowSettings(const CProfileStorage& settings)
{
    SingleUnitWindowSettings values;
    for (const SettingKey& key : kKeys)
        values.*key.value = settings.GetInt(kGui, key.name, key.fallback);
    return values;
}

void StoreSingleUnitWindowSettings(CProfileStorage& settings, const SingleUnitWindowSettings& values)
{
    for (const SettingKey& key : kKeys)
        settings.SetInt(kGui, key.name, values.*key.value);
}

bool RunSingleUnitLocalSettings(QWidget* parent, const GuiServices& services,
                                const std::function<void(const SingleUnitWindowSettings&)>& placeStored)
{
    CProfileStorage* const settings = services.settings;
    if (settings == nullptr)
        return false;
    SingleUnitWindowSettings values = ReadSingleUnitWindowSettings(*settings);
    CpsLocalSettings sheet("Local Settings", parent);
    sheet.windowSize.overviewValues = false;
    sheet.windowSize.rtlLayout = values.rtlLayout != 0;
    sheet.windowSize.resolution = values.resolution;
    // Cast to unsigned, a negative stored width would become a huge number, so it is held at 0
    // first: -5 gives 0, 1024 stays 1024.
    sheet.windowSize.customWidth = static_cast<unsigned>(std::max(values.customWidth, 0));
    sheet.windowSize.customHeight = static_cast<unsigned>(std::max(values.customHeight, 0));
    // Taken before the sheet runs, as the step after OK needs this context.
    const SettingsLocationContext context = PrepareSettingsLocation(sheet, *settings, services);
    if (sheet.DoModal() != IDOK)
        return false;

    // The page edits the size; the position and ringing values are kept as stored.
    values.rtlLayout = sheet.windowSize.rtlLayout ? 1 : 0;
    values.resolution = sheet.windowSize.resolution;
    values.customWidth = static_cast<int>(sheet.windowSize.customWidth);
    values.customHeight = static_cast<int>(sheet.windowSize.customHeight);
    // All nine go back: four from the sheet, five as they were read before it opened.
    StoreSingleUnitWindowSettings(*settings, values);
    if (placeStored)
        placeStored(values);
    SettingsSaver saver(settings, KeptFileQuestionBox(&sheet));
    ApplySheetSettingsLocation(sheet, *settings, context, saver);
    return true;
}
