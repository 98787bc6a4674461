/*
 * Runs two modal menu commands: the About box is filled before it opens, and the service console
 * opens once the administrator login has passed and the unit has been checked again.
 */
#include "ui/operator/unit_window_commands.h"

#include "app/profile_storage.h"
#include "app/ui/about_dlg.h"
#include "app/ui/auto_close.h"
#include "platform/folders.h"
#include "service/ui/system_panel_dlg.h"
#include "ui/operator/about_unit_versions.h"
#include "unit/kpl_base.h"

void RunAboutBox(const GuiServices& gui, CQx4* unit)
{
    CAboutDlg about(gui.openLink);
    FillAboutProgramTexts(about, platform::ProgramFolder());
    about.versionsText += AboutUnitVersionLines(CollectAboutUnitFacts(unit));
    about.SetBackgroundBitmap(kAboutBackgroundBitmap, false);
    about.SetBackgroundMode(2); // stretched
    ScheduleAutoClose(about);
    about.DoModal();
}

void ShowSystemPanelOf(std::unique_ptr<CSystemPanelDlg>& panel, CKplBase& unit, QWidget* parent, const GuiServices& gui,
                       const platform::WindowHandle& loginParent,
                       const std::function<bool(const CKplBase*)>& stillCurrent)
{
    // The token is taken before the login, because the unit can go while the login runs. alive is
    // tested before stillCurrent, so a unit that has gone is not handed on.
    const std::weak_ptr<const bool> alive = unit.GetLifeToken();
    if (!unit.CheckAdminLogin(false, loginParent) || alive.expired() || !stillCurrent(&unit))
        return;
    if (!panel) {
        CSystemPanelDlg::Context context;
        if (const CProfileStorage* settings = gui.settings) {
            context.profilePath = settings->GetPath();
            context.instanceNumber = settings->instance;
        }
        panel = std::make_unique<CSystemPanelDlg>(std::move(context), parent);
    }
    // A kept panel may still belong to another unit, so it is attached on each call.
    panel->Attach(&unit);
    panel->ShowPanel();
}
