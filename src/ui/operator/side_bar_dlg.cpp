// The side bar ("Lists").
#include "ui/operator/side_bar_dlg.h"

#include "app/ui/window_placement.h"
#include "platform/registry.h"
#include "ui/operator/operator_look.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScreen>

namespace {

sidebar::Rect RectOf(const QRect& rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

} // namespace

CSideBarDlg::CSideBarDlg(const GuiServices& services, platform::Registry* registry, QWidget* parent)
    : CBDialog(kTemplateId, parent), m_services(services), m_registry(registry), m_recordings(services, true, nullptr)
{
    BindControl(kViewButtonId, &m_view);
    BindControl(IDCANCEL, &m_close);
}

CSideBarDlg::~CSideBarDlg()
{
    // Saved first, while the recordings pane is still a child of this window, because its screen
    // position is worked out through the parent.
    SavePlacement();
    m_view.setParent(nullptr);
    m_close.setParent(nullptr);
    m_recordings.setParent(nullptr);
    // The Last Calls pane belongs to whoever handed it in.
    if (m_lastCalls != nullptr)
        m_lastCalls->setParent(nullptr);
}

void CSideBarDlg::SetLastCallsPane(QWidget* pane, std::function<void()> reload)
{
    m_lastCalls = pane;
    m_reloadLastCalls = std::move(reload);
    m_available.lastCalls = pane != nullptr;
}

void CSideBarDlg::SetAvailability(sidebar::Availability available)
{
    m_available = available;
    // Availability cannot claim a pane that was not handed in, or that has since been deleted,
    // which sets the QPointer to null.
    if (m_lastCalls == nullptr)
        m_available.lastCalls = false;
    if (HasHandle())
        LayOut();
}

bool CSideBarDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    const platform::gui::COLORREF back = AppColour(m_services, 3);
    const std::string face = KeypadFace(m_services);
    for (CVexButton* button : {&m_view, &m_close})
        ApplyPanelButtonLook(*button, back, {-11, 900, -10, 700}, face, AppColour(m_services, 5));
    m_close.SetCaptionText("Close");
    SetBackgroundColor(back);

    // Both panes start hidden, so that ShowPane below brings up just the one it resolves to.
    m_recordings.Create(CRecordingsDlg::kTemplateId, this);
    m_recordings.hide();
    if (m_lastCalls != nullptr) {
        m_lastCalls->setParent(this);
        m_lastCalls->hide();
    }
    ShowPane(sidebar::kPaneLastCalls);

    // Where it was, within the work area.
    QRect work(0, 0, 1024, 768);
    if (const QScreen* screen = this->screen())
        work = screen->availableGeometry();
    const sidebar::Rect place =
        m_registry != nullptr ? sidebar::ReadPlacement(*m_registry, RectOf(geometry()), work.width(), work.height())
                              : RectOf(geometry());
    move(place.x, place.y);
    resize(place.width, place.height);
    LayOut();
    return true;
}

void CSideBarDlg::ShowPane(int pane)
{
    // The request, the pane now showing and the availability settle the result. If it is neither
    // pane, the method returns with the caption, the panes and m_currentPane untouched.
    const int resolved = sidebar::ResolvePane(pane, m_currentPane, m_available);
    if (resolved == sidebar::kPaneRecordings) {
        m_view.SetCaptionText("RECORDINGS");
        if (m_lastCalls != nullptr)
            m_lastCalls->hide();
        m_recordings.show();
        // Refreshed on each showing, even if this pane was already up, so calling ShowPane again
        // also brings the list up to date.
        m_recordings.Refresh();
    } else if (resolved == sidebar::kPaneLastCalls) {
        m_view.SetCaptionText("LAST CALLS");
        m_recordings.hide();
        if (m_lastCalls != nullptr)
            m_lastCalls->show();
        if (m_reloadLastCalls)
            m_reloadLastCalls();
    } else {
        return;
    }
    m_currentPane = resolved;
}

void CSideBarDlg::ShowLastCalls()
{
    ShowPaneOnTop(sidebar::kPaneLastCalls, true);
}

void CSideBarDlg::ShowPaneOnTop(int pane, bool centreWhenHidden)
{
    if (!HasHandle() && !Create(kTemplateId, parentWidget()))
        return;
    if (isHidden()) {
        // Moved before the fade begins, so the bar does not jump while visible.
        if (centreWhenHidden)
            CenterWindowOnMonitor(*this, parentWidget());
        FadeIn();
        activateWindow();
    }
    if (isMinimized())
        showNormal();
    raise();
    ShowPane(pane);
}

void CSideBarDlg::FadeIn()
{
    // Made transparent before show, or the window would flash up at full opacity before the fade.
    setWindowOpacity(0.0);
    show();
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(kFadeInMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The animation deletes itself when it ends; as a child of the window it also goes if the
    // window is destroyed first.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void CSideBarDlg::LayOut()
{
    const sidebar::Layout layout = sidebar::LayOut(width(), height(), m_close.width(), m_close.height());
    // The switch is offered only while both panes can show.
    m_view.setVisible(m_available.recordings && m_available.lastCalls);
    const QRect panes(layout.panes.x, layout.panes.y, layout.panes.width, layout.panes.height);
    m_recordings.setGeometry(panes);
    if (m_lastCalls != nullptr)
        m_lastCalls->setGeometry(panes);
    // isHidden asks for the button's own state; isVisible would also be false while the whole
    // window is hidden, as it can be when the layout runs.
    if (!m_view.isHidden()) {
        // Side by side with Close, centred together.
        const int gap = m_close.height() / 4;
        // For a width of 400, buttons of 100 and 80 and a gap of 10, left is 105 and Close starts
        // at 215, leaving 105 on the right as well.
        const int left = (width() - m_view.width() - gap - m_close.width()) / 2;
        m_view.move(left, layout.close.y);
        m_close.move(left + m_view.width() + gap, layout.close.y);
    } else {
        m_close.move(layout.close.x, layout.close.y);
    }
}

void CSideBarDlg::resizeEvent(QResizeEvent* event)
{
    CBDialog::resizeEvent(event);
    if (HasHandle())
        LayOut();
}

void CSideBarDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    if (id == kViewButtonId) {
        const int pane = sidebar::ViewButtonPane(m_currentPane, m_available);
        if (pane != sidebar::kPaneNone)
            ShowPane(pane);
        return;
    }
    CBDialog::OnCommand(id, param);
}

void CSideBarDlg::OnCancel()
{
    // Saved before hide, because the placement also records whether the bar is hidden. The window
    // is kept, so ShowPaneOnTop can bring it back without creating it again.
    SavePlacement();
    hide();
}

void CSideBarDlg::closeEvent(QCloseEvent* event)
{
    SavePlacement();
    CBDialog::closeEvent(event);
}

void CSideBarDlg::SavePlacement()
{
    if (m_registry == nullptr || !HasHandle())
        return;
    sidebar::SavePlacement(*m_registry, "Sb", RectOf(frameGeometry()), isMinimized(), isHidden());
    // The recordings pane is a child, so its place is converted to screen coordinates. Its own
    // isHidden does not reflect a hidden bar, hence the second test.
    sidebar::SavePlacement(*m_registry, "Rec",
                           RectOf(QRect(m_recordings.mapToGlobal(QPoint(0, 0)), m_recordings.size())), isMinimized(),
                           m_recordings.isHidden() || isHidden());
}

bool CSideBarDlg::OnEraseBkgnd(QPainter& painter)
{
    // The children paint themselves: the background goes around them.
    for (const QWidget* child :
         {static_cast<const QWidget*>(&m_view), static_cast<const QWidget*>(&m_close),
          static_cast<const QWidget*>(&m_recordings), static_cast<const QWidget*>(m_lastCalls.data())}) {
        // Visible children are cut out of the clip, so the background fill does not paint over
        // them; the null test covers a missing Last Calls pane.
        if (child != nullptr && child->isVisible())
            ExcludeChildWindowClip(*this, child, painter);
    }
    return CBDialog::OnEraseBkgnd(painter);
}
