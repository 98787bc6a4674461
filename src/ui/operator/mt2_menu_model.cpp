/*
 * Fixed tables and pure calculations decide what the menu bar offers, what follows a command or a
 * closed pop-up, and where everything goes. The dialog reads the button table to build its grid,
 * asks for pop-up items by command, and passes in rectangles and heights to get placed ones back.
 * Apart from the button table, which is built once, nothing is kept between calls, so the
 * functions can be called in any order and without a window.
 */
#include "ui/operator/mt2_menu_model.h"

#include "ui/operator/main_window_commands.h"

#include <algorithm>
#include <cmath>

namespace mt2menu {

const std::vector<MenuButton>& MenuButtons()
{
    static const std::vector<MenuButton> buttons{
        {"BtnSelCtrlIf", "Select Ctrl.", kSelectControlInterface, ButtonKind::PopUp, 0},
        {"BtnSelPreset", "Select Preset", kSelectPreset, ButtonKind::PopUp, 0},
        {"BtnFile", "File", kFile, ButtonKind::PopUp, 1},
        {"BtnConfig", "Configuration", kConfiguration, ButtonKind::PopUp, 1},
        {"BtnAdminExt", "Administration", kAdministration, ButtonKind::PopUp, 1},
        {"", "Information", 0, ButtonKind::Title, 2},
        {"BtnSysMonitor", "System Monitor", maincmd::kSystemMonitor, ButtonKind::Owner, 2},
        {"BtnLastCalls", "Last Calls", maincmd::kLastCalls, ButtonKind::Owner, 2},
        {"BtnAbout", "Version", maincmd::kAbout, ButtonKind::Owner, 2},
        {"BtnClose", "Close", maincmd::kExit, ButtonKind::Owner, 3},
    };
    return buttons;
}

std::vector<PopUpItem> PopUpItems(int command)
{
    switch (command) {
    case kConfiguration:
        return {{maincmd::kControlInterface, "Control Interface"},
                {maincmd::kSystem, "System"},
                {-1, ""},
                {maincmd::kSavePresetAs, "Save as Preset"},
                {maincmd::kManagePresets, "Manage Presets"},
                {-1, ""},
                {kDtmfSettings, "DTMF Settings"},
                {maincmd::kLocalSettings, "Local Settings"}};
    case kAdministration:
        return {{maincmd::kFileSystem, "File System"},
                {maincmd::kSystemPanel, "System Panel"},
                {maincmd::kFirmwareDownload, "Firmware Download"},
                {maincmd::kFactorySettings, "Set Factory Settings"}};
    case kFile:
        return {{kSystemSettings, "System Settings"}};
    case kSystemSettings:
        return {{maincmd::kSystemSettingsImport, "Import"}, {maincmd::kSystemSettingsExport, "Export"}};
    case kPresetsPopUp:
        return {{maincmd::kSavePresetAs, "Save As ..."}, {maincmd::kManagePresets, "Manage Presets"}};
    default:
        return {};
    }
}

bool KeepsBarOpen(int command)
{
    // The range takes in 1746 to 1749, so a new owner command must not get a number between them.
    return command == kCancel || command == kSelectPreset || command == kFile || command == kConfiguration ||
           command == kGrid || (command >= kPresetsPopUp && command <= kSelectControlInterface);
}

AfterPopUp AfterPopUpResult(int result, bool pointerOverBar)
{
    // A confirmed choice wins wherever the pointer is. Result 2 keeps the bar open, and any other
    // result does so only while the pointer is over the bar.
    if (result == 1)
        return AfterPopUp::PostChoice;
    if (result == 2 || pointerOverBar)
        return AfterPopUp::StayOpen;
    return AfterPopUp::Close;
}

QRect WidenedAnchor(const QRect& menuCell)
{
    QRect widened = menuCell;
    // Multiplied before dividing, in whole pixels: a width of 81 gives 243 / 2 = 121.
    widened.setWidth(menuCell.width() * 3 / 2);
    return widened;
}

QRect BarRect(const QRect& anchor, const QRect& work, const QRect& templateRect)
{
    if (work.isEmpty())
        return templateRect;
    const int top = anchor.top() - 1;
    // QRect takes both corners as inside the rectangle, hence the - 1 for the right edge. An
    // anchor at top 100 over a work area ending at 1039 gives rows 99 to 1039, 941 pixels. The
    // maximum keeps at least one row when the anchor lies below the work area.
    return {QPoint(anchor.left(), top), QPoint(anchor.left() + anchor.width() - 1, std::max(top, work.bottom()))};
}

QRect PopUpAnchor(const QRect& cell, double factor)
{
    return cell.translated(static_cast<int>(std::lround(cell.width() * factor)), 0);
}

int FittingRowHeight(int available, int rows, int fixedHeight, int designHeight, int minimum)
{
    int height = designHeight;
    // With 300 pixels for nine rows and 44 fixed, 33 overflows by 41 and drops by 2 to 31, then by
    // 2 to 29 and 27, where 9 * 27 + 44 = 287 fits. The drop of at least 2 makes the loop end even
    // when overflow / 17 is 0.
    while (height > minimum) {
        const int overflow = fixedHeight + rows * height - available;
        if (overflow <= 0)
            break;
        height = std::max(minimum, height - std::max(2, overflow / 17));
    }
    return height;
}

} // namespace mt2menu
