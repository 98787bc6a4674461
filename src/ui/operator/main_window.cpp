#include "ui/operator/main_window.h"

#include "app/application.h"
#include "app/profile_storage.h"
#include "app/ui/about_dlg.h"
#include "app/ui/auto_close.h"
#include "app/ui/message_box.h"
#include "app/user_rights.h"
#include "link/ui/multi_control_port_config.h"
#include "platform/folders.h"
#include "ui/operator/local_settings_command.h"
#include "ui/operator/main_window_commands.h"
#include "ui/operator/main_window_rules.h"
#include "ui/operator/overview_layout.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Application colour 2, the main window's background.
constexpr QRgb kMainWindowBackground = 0x424242;

} // namespace

COperatorMainWindow::COperatorMainWindow(const GuiServices& services, std::function<void(const std::string&)> notify)
    : m_services(services), m_notify(std::move(notify)), m_blink(services.blinkPhase)
{
    setWindowTitle(ToQString(std::string(kProductTitle)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_menuBar = new QMenuBar(this);
    layout->setMenuBar(m_menuBar);
    BuildMenuBar();
    // Timer 34: the blink phase every unit tile's grid follows.
    m_blink.Start();
    ApplyTargetSize();
}

void COperatorMainWindow::ApplyTargetSize()
{
    const CProfileStorage* settings = m_services.settings;
    const int resolution = settings ? settings->GetInt("GUI", "Resolution", 3) : 3;
    const PixelSize custom{settings ? settings->GetInt("GUI", "CustomWidth", 1024) : 1024,
                           settings ? settings->GetInt("GUI", "CustomHeight", 768) : 768};
    PixelSize workArea{1024, 768};
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        workArea =
            LayoutWorkArea({available.width(), available.height()}, static_cast<int>(screen->logicalDotsPerInchX()),
                           static_cast<int>(screen->logicalDotsPerInchY()));
    }
    const PixelSize target = TargetWindowSize(resolution, custom, workArea);
    // A custom size of nothing would leave no window to see.
    resize(std::max(target.width, 200), std::max(target.height, 150));
}

void COperatorMainWindow::BuildMenuBar()
{
    m_menuBar->clear();
    // Without a selected unit the menus show no lock holder and no presets.
    for (const MenuItem& top : MainMenuBar(MenuFacts{})) {
        QMenu* menu = m_menuBar->addMenu(ToQString(top.text));
        AddItems(*menu, top.items);
    }
}

void COperatorMainWindow::AddItems(QMenu& menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        if (item.IsSeparator()) {
            menu.addSeparator();
        } else if (item.id == 0) {
            QMenu* submenu = menu.addMenu(ToQString(item.text));
            submenu->setEnabled(item.enabled);
            AddItems(*submenu, item.items);
        } else {
            QAction* action = menu.addAction(ToQString(item.text));
            action->setEnabled(item.enabled);
            action->setCheckable(item.radio);
            action->setChecked(item.radio);
            const int id = item.id;
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        }
    }
}

void COperatorMainWindow::OnCommand(int id)
{
    switch (RouteMainWindowCommand(id)) {
    case CommandRoute::Exit:
        // Posted, as WM_CLOSE is: the menu closes first.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    case CommandRoute::About:
        ShowAbout();
        return;
    case CommandRoute::ControlInterface:
        RunControlInterface();
        return;
    case CommandRoute::NotAvailableYet:
        Notify(NotAvailableText(id));
        return;
    case CommandRoute::LocalSettings:
        if (RunLocalSettingsCommand(this, m_services).layoutChanged)
            ApplyTargetSize();
        return;
    case CommandRoute::UnitWindow:
        // A menu item the operator chose: say why nothing happens. The unit's own
        // notices (40006, 40007) go to its tile, never here.
        if (id != maincmd::kUnitReceived && id != maincmd::kUnitChanged)
            Notify(NoUnitSelectedText());
        return;
    case CommandRoute::RefreshAllTiles:
    case CommandRoute::TileContextMenu:
    case CommandRoute::CallerDbNotification:
        // Their targets (the tiles, the caller database) are not there while no
        // overview is shown: nothing to refresh or to take.
    case CommandRoute::Nothing:
    case CommandRoute::Unknown:
        return;
    }
}

void COperatorMainWindow::Notify(const std::string& text)
{
    if (m_notify)
        m_notify(text);
    else
        ShowPlainMessageBox(text);
}

void COperatorMainWindow::ShowAbout()
{
    CAboutDlg about(m_services.openLink);
    FillAboutProgramTexts(about, platform::ProgramFolder());
    ScheduleAutoClose(about);
    about.DoModal();
}

void COperatorMainWindow::RunControlInterface()
{
    ControlInterfaceDialogServices services;
    services.settings = m_services.settings;
    CMultiControlPortConfig dialog(std::move(services), this);
    // Settings shared by all users are changed by an administrator only.
    dialog.readOnly = m_services.settings != nullptr && m_services.settings->mode == 1 && !IsUserAdministrator();
    if (dialog.DoModal() == IDOK && m_controlInterfaceChanged)
        m_controlInterfaceChanged(dialog.ChangedSlots());
}

void COperatorMainWindow::paintEvent(QPaintEvent*)
{
    // The client area in application colour 2; the menu bar keeps the desktop's colours.
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(kMainWindowBackground));
}

void COperatorMainWindow::accept()
{
    if (OkEndsMainWindow())
        QDialog::accept();
}

void COperatorMainWindow::reject()
{
    // The dialog has no close lock of its own.
    if (CancelEndsMainWindow(m_closing, false))
        QDialog::reject();
}

void COperatorMainWindow::closeEvent(QCloseEvent* event)
{
    // Night Service is a unit's state; without a selected unit there is none to ask about.
    if (!CloseGoesOn(false, 0)) {
        event->ignore();
        return;
    }
    m_closing = true;
    QDialog::closeEvent(event);
}

void RunMainWindow(const GuiServices& services)
{
    COperatorMainWindow window(services);
    if (AutoCloseDelayMs()) {
        // Unattended runs learn here that start-up is over and the window is up.
        QTimer::singleShot(0, &window, [] {
            std::puts("main window open");
            std::fflush(stdout);
        });
        ScheduleAutoClose(window);
    }
    window.exec();
}
