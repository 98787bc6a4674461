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
        config = sheet.GetCopy();
        if (send)
            sent = sheet.SendToUnit();
        return kConfigurationSheetOk;
    }
    return answer;
}
