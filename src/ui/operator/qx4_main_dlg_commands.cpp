// The single-unit window's menu commands: those it shares with the tile
// overview's main window, its context menu with the unit's presets, and its
// own version of "Local Settings".
#include "service/ui/system_panel_dlg.h"
#include "ui/operator/line_panel_display.h"
#include "ui/operator/main_window_commands.h"
#include "ui/operator/main_window_configuration.h"
#include "ui/operator/main_window_unit_tools.h"
#include "ui/operator/menu_facts_of_unit.h"
#include "ui/operator/menu_items_widget.h"
#include "ui/operator/qx4_main_dlg.h"
#include "ui/operator/side_bar_dlg.h"
#include "ui/operator/single_unit_local_settings.h"
#include "ui/operator/unit_window_commands.h"
#include "unit/qx4.h"

#include <QCursor>
#include <QMenu>
#include <QTimer>

bool CQX4MainDlg::OnSharedCommand(std::uint32_t id)
{
    const int command = static_cast<int>(id);
    CQx4* const unit = GetQx4();
    switch (RouteMainWindowCommand(command)) {
    case CommandRoute::Exit:
        // Posted, as a close is: the menu closes first.
        QTimer::singleShot(0, this, [this] { close(); });
        return true;
    case CommandRoute::About:
        RunAboutBox(GetGuiServices(), unit);
        return true;
    case CommandRoute::SystemPanel:
        if (unit != nullptr)
            ShowSystemPanelOf(m_systemPanel, *unit, this, GetGuiServices(), Handle(),
                              [this](const CKplBase* asked) { return GetUnit() == asked; });
        return true;
    case CommandRoute::FirmwareDownload:
        if (unit != nullptr)
            unit->ShowFirmwareDownloadDlg(Handle(), 0, {});
        return true;
    case CommandRoute::Configuration:
        if (unit != nullptr)
            RunConfigurationCommand(command, *unit, this, Handle(), m_presetNames);
        return true;
    case CommandRoute::LocalSettings:
        RunLocalSettings();
        return true;
    case CommandRoute::TileContextMenu:
        ShowContextMenu();
        return true;
    case CommandRoute::UnitTools:
        if (unit != nullptr)
            RunUnitToolCommand(command, *unit, Handle());
        return true;
    case CommandRoute::ControlInterface:
    case CommandRoute::Nothing:
        // This window has no overview whose units' control interfaces it could list.
        return true;
    default:
        return false;
    }
}

std::vector<MenuItem> CQX4MainDlg::ContextMenuItems() const
{
    std::vector<MenuItem> items = TileContextMenu(MenuFactsOfUnit(GetQx4()));
    const CQx4* const unit = GetQx4();
    const auto add = [&items](std::uint32_t id, const char* text) {
        MenuItem item;
        item.id = static_cast<int>(id);
        item.text = text;
        items.insert(items.end() - 1, item);
    };
    // Hardware that hears no DTMF has no settings for it.
    if (unit != nullptr && IsDtmfHardware(unit->GetBoardHardwareType()))
        add(kDtmfSettingsCommand, "DTMF Settings");
    // Recordings only where this PC can record.
    if (m_sideBar && m_sideBar->GetAvailability().recordings)
        add(kShowRecordingsCommand, "Recordings");
    return items;
}

void CQX4MainDlg::ShowContextMenu()
{
    // A preset item selects the name it showed, whatever the unit's list is by the time it is chosen.
    PresetsMenu(MenuFactsOfUnit(GetQx4()), &m_presetNames);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("SingleUnitContextMenu"));
    AddMenuItems(menu, ContextMenuItems(), [this](int id) { Handle().PostCommand(static_cast<std::uint32_t>(id)); });
    m_contextMenu = &menu;
    menu.exec(QCursor::pos());
    m_contextMenu = nullptr;
}

void CQX4MainDlg::RunLocalSettings()
{
    const bool accepted =
        RunSingleUnitLocalSettings(this, GetGuiServices(), [this](const SingleUnitWindowSettings& chosen) {
            if (chosen.rememberLastPosition != 0)
                WritePosition();
            else if (chosen.fixedPosition != 0)
                m_position = QPoint(chosen.fixedX, chosen.fixedY);
        });
    // A cancelled sheet changed nothing.
    if (accepted)
        ApplyWindowLayout();
}
