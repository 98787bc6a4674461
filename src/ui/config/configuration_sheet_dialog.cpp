#include "ui/config/configuration_sheet_dialog.h"

#include "app/ui/dialog_ids.h"
#include "ui/config/ps_qx4.h"

int RunConfigurationSheet(CKplBase& unit, const ConfigurationSheetRequest& request, CConfigBaseType& config, bool send,
                          bool& sent)
{
    sent = false;
    CpsQx4 sheet(request.caption);
    sheet.SetUnit(&unit);
    sheet.AddPages();
    sheet.ConfigureTree(true, true, false);
    sheet.SetApplyEnabled(request.writable);
    sheet.SetPreset(request.presetName, request.extension, request.mode);
    sheet.GetCopy() = config;
    const int answer = sheet.DoModal();
    if (answer == IDOK) {
        // The copy becomes the configuration object's only once its write has
        // started: a write that cannot start leaves the object as the unit holds it.
        if (send)
            sent = sheet.SendToUnit();
        if (!send || sent)
            config = sheet.GetCopy();
        return kConfigurationSheetOk;
    }
    return answer;
}
