/*
 * Builds a dialog from a resource template, paints its background and runs it modally, with a fade
 * when asked. The modal entry points call Create themselves when it has not run yet. Clicks,
 * Enter, Escape and close requests meet in the virtual OnCommand, whose IDOK and IDCANCEL lead to
 * OnOK and OnCancel; these apply the close lock and end the run. Background setters change stored
 * state and ask for a repaint, and paintEvent draws from that state through OnEraseBkgnd.
 */
#include "app/ui/b_dialog.h"

#include "app/ui/current_resources.h"
#include "app/ui/dialog_background.h"
#include "app/ui/modal_run.h"
#include "controls/drawing/bitmap_mirror.h"
#include "controls/drawing/bitmap_resample.h"
#include "platform/gui/dialog_controls.h"
#include "platform/gui/draw_edge.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

constexpr double kDesignResolution = 96.0;

// The push button Enter clicks: the focused one, else the default one.
QPushButton* EnterButton(QWidget& dialog)
{
    auto usable = [](QPushButton* button) {
        return button && button->isVisible() && button->isEnabled();
    };
    auto* focused = qobject_cast<QPushButton*>(dialog.focusWidget());
    // window() names the nearest window around a widget, so a button counts only when this dialog
    // is itself that window. In a dialog embedded as a child panel no button qualifies, and Enter
    // sends IDOK.
    if (usable(focused) && focused->window() == &dialog)
        return focused;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->isDefault() && usable(button) && button->window() == &dialog)
            return button;
    }
    return nullptr;
}

} // namespace

CBDialog::CBDialog(unsigned templateId, QWidget* parent)
    : QDialog(parent),
      m_backgroundColor(platform::gui::GetSysColor(platform::gui::COLOR_BTNFACE)),
      m_templateId(templateId)
{
}

CBDialog::~CBDialog()
{
    m_rescaler.Restore();
    // The controls go after this part of the dialog: a list losing its selected
    // items or an edit its text would otherwise notify a dialog that is gone.
    for (QObject* child : findChildren<QObject*>())
        child->blockSignals(true);
}

bool CBDialog::Create(unsigned templateId, QWidget* parent)
{
    m_templateId = templateId;
    // The flags are handed over again because setParent with a parent alone clears the window
    // flags, and the dialog would become a plain child of its parent.
    if (parent && parent != parentWidget())
        setParent(parent, windowFlags());
    std::string error;
    const auto dialogTemplate = CurrentResourceLibrary().Dialog(static_cast<int>(templateId), &error);
    if (!dialogTemplate) {
        qWarning("dialog %u: %s", templateId, error.c_str());
        return false;
    }
    platform::gui::DialogBuildOptions options;
    // As the system's dialog manager does, the template font is made for the screen.
    options.dpi = ScreenDpi().DpiY();
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    options.resources = &resources;
    options.onCommand = [this](int id, int notification) {
        OnCommand(static_cast<std::uint32_t>(id), notification);
    };
    m_builder.Build(*this, *dialogTemplate, options);
    // Set before OnInitDialog, so that background calls made there already see an existing window
    // and mirror or resize the bitmap.
    m_created = true;
    OnInitDialog();
    return true;
}

int CBDialog::DoModal()
{
    if (!m_created && !Create(m_templateId, parentWidget()))
        return -1;
    return RunModalReturningActivation(*this);
}

int CBDialog::DoModalAnimated(int showTime, unsigned showFlags, int hideTime, unsigned hideFlags)
{
    m_showTime = showTime;
    m_showFlags = showFlags;
    m_hideTime = hideTime;
    m_hideFlags = hideFlags;
    m_animated = true;
    if (!m_created && !Create(m_templateId, parentWidget()))
        return -1;
    // Shown at the first idle moment of the modal loop.
    setWindowOpacity(0.0);
    // The timer needs a running event loop, so the fade cannot start here, where the dialog is
    // still hidden; PlayShowAnimation gives up on an invisible one.
    QTimer::singleShot(0, this, [this] { PlayShowAnimation(); });
    return RunModalReturningActivation(*this);
}

bool CBDialog::OnInitDialog()
{
    if (m_rescaleForDpi) {
        CDpiScaler dpi = ScreenDpi();
        m_rescaler.RescaleIfNeeded(CurrentResourceLibrary(), this, m_templateId, kDesignResolution, dpi);
    }
    return true;
}

QWidget* CBDialog::GetDlgItem(int id) const
{
    return platform::gui::FindControl(*this, id);
}

// ---- closing ----

void CBDialog::OnCommand(std::uint32_t id, std::intptr_t)
{
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

void CBDialog::OnOK()
{
    // The hide fade runs its own event loop, in which a second command can arrive; m_hiding turns
    // it away so that the dialog ends once.
    if (m_closeLocked || m_hiding)
        return;
    if (m_animated)
        PlayHideAnimation();
    // done() is called here and not accept(), which is overridden to send IDOK and would lead back
    // into OnOK.
    QDialog::done(IDOK);
}

void CBDialog::OnCancel()
{
    if (m_closeLocked || m_hiding)
        return;
    if (m_animated)
        PlayHideAnimation();
    QDialog::done(IDCANCEL);
}

void CBDialog::accept()
{
    OnCommand(IDOK, platform::gui::BN_CLICKED);
}

void CBDialog::reject()
{
    OnCommand(IDCANCEL, platform::gui::BN_CLICKED);
}

void CBDialog::OnClose()
{
    // The close request becomes IDCANCEL, which a locked dialog refuses. The hide
    // animation plays through OnCancel, so a refused close never leaves a hidden
    // dialog behind that still holds its modal loop.
    OnCommand(IDCANCEL, platform::gui::BN_CLICKED);
}

void CBDialog::closeEvent(QCloseEvent* event)
{
    OnClose();
    // An accepted command has hidden the dialog by now. One still visible refused to close, and
    // ignoring the event keeps Qt from hiding it.
    if (isVisible())
        event->ignore();
    else
        event->accept();
}

void CBDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter on the number pad carries the keypad modifier; without the mask it would not count as
    // unmodified. Enter with Shift or Ctrl goes to QDialog instead.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter clicks the focused or default push button, else sends IDOK.
            if (QPushButton* button = EnterButton(*this))
                button->click();
            else
                OnCommand(IDOK, platform::gui::BN_CLICKED);
            return;
        case Qt::Key_Escape:
            if (m_closeLocked && !isWindow()) {
                // A locked panel inside another window (the side bar's lists) leaves
                // Escape to that window.
                event->ignore();
                return;
            }
            OnCommand(IDCANCEL, platform::gui::BN_CLICKED);
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

// ---- animation ----

namespace {

// Fades the window's opacity over the time; waits for the end when asked to.
void Fade(QWidget& window, double from, double to, int milliseconds, bool wait)
{
    if (milliseconds <= 0) {
        window.setWindowOpacity(to);
        return;
    }
    auto* animation = new QPropertyAnimation(&window, "windowOpacity", &window);
    animation->setDuration(milliseconds);
    animation->setStartValue(from);
    animation->setEndValue(to);
    if (!wait) {
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    // The animation ends when it runs out, or when another one takes the property
    // over (that stops and deletes it); a backstop timer ends the wait regardless.
    QEventLoop loop;
    QObject::connect(animation, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(milliseconds + 1000, &loop, &QEventLoop::quit);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    // User input is held back during the wait, but timers and posted events still run, so the
    // dialog can meet other calls before the fade ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void CBDialog::PlayShowAnimation()
{
    // The timer may fire after the dialog was closed or while it is fading out; a fade-in would
    // then work against the hide.
    if (m_hiding || !isVisible())
        return;
    m_showFlags = (m_showFlags & ~AW_HIDE) | AW_ACTIVATE;
    Fade(*this, 0.0, 1.0, m_showTime, false);
    update();
}

void CBDialog::PlayHideAnimation()
{
    m_hideFlags = (m_hideFlags & ~AW_ACTIVATE) | AW_HIDE;
    m_hiding = true;
    QPointer<CBDialog> self = this;
    // Starts from the present opacity: a hide that comes while the show fade stands at 0.4 goes
    // from 0.4 down to 0 without a jump to 1.
    Fade(*this, windowOpacity(), 0.0, m_hideTime, true);
    if (!self)
        return;
    m_hiding = false;
    hide();
    // Only after hide(), so the window does not flash up; the full opacity is for the next time it
    // is shown.
    setWindowOpacity(1.0);
}

// ---- background ----

int CBDialog::LoadBackgroundBitmap(int bitmapId)
{
    // The old bitmap goes first, so a failed load leaves none. The solid colour is given up only
    // for a bitmap that did load; after a removal or a failure a colour set earlier is still
    // painted.
    m_backgroundBitmap = QImage();
    update();
    if (bitmapId == -1)
        return 0;
    QImage bitmap = CurrentResourceLibrary().Bitmap(bitmapId);
    if (bitmap.isNull())
        return 1;
    m_backgroundBitmap = std::move(bitmap);
    m_solidBackground = false;
    return 0;
}

void CBDialog::MirrorForLayout()
{
    if (!m_created || layoutDirection() != Qt::RightToLeft)
        return;
    QImage mirrored = CreateMirroredBitmap(m_backgroundBitmap, true);
    if (!mirrored.isNull())
        m_backgroundBitmap = std::move(mirrored);
}

void CBDialog::ReplaceBitmapResized(long long width, long long height)
{
    // Sizes the bitmap cannot take keep it as loaded.
    if (width < 1 || width > 0xFFFF || height < 1 || height > 0xFFFF)
        return;
    QImage resized = ResizeBitmap(m_backgroundBitmap, static_cast<int>(width), static_cast<int>(height), false);
    if (!resized.isNull())
        m_backgroundBitmap = std::move(resized);
}

int CBDialog::SetBackgroundBitmap(int bitmapId, bool fitToClient)
{
    const int result = LoadBackgroundBitmap(bitmapId);
    // Null here means removed (result 0) or not to be had (result 1); in both cases nothing is
    // left to mirror or resize.
    if (m_backgroundBitmap.isNull())
        return result;
    MirrorForLayout();
    if (fitToClient && m_created)
        ReplaceBitmapResized(width(), height());
    update();
    return 0;
}

int CBDialog::SetBackgroundBitmapScaled(int bitmapId, float xFactor, float yFactor)
{
    const int result = LoadBackgroundBitmap(bitmapId);
    if (m_backgroundBitmap.isNull() || !m_created)
        return result;
    MirrorForLayout();
    // Fractions are cut off: 101 pixels by 1.5 give 151.
    const double width = std::trunc(m_backgroundBitmap.width() * static_cast<double>(xFactor));
    const double height = std::trunc(m_backgroundBitmap.height() * static_cast<double>(yFactor));
    // The range is tested on the doubles because converting NaN, infinity or a value too large for
    // the integer type is undefined in C++; such factors keep the loaded size.
    if (std::isfinite(width) && std::isfinite(height) && width >= 1 && width <= 0xFFFF && height >= 1 &&
        height <= 0xFFFF)
        ReplaceBitmapResized(static_cast<long long>(width), static_cast<long long>(height));
    update();
    return 0;
}

void CBDialog::SetBackgroundMode(int mode)
{
    if (mode < kBackgroundTiled || mode > kBackgroundTopLeft)
        return;
    m_drawMode = mode;
    update();
}

bool CBDialog::SetBackgroundColor(platform::gui::COLORREF colour, unsigned edge, unsigned edgeFlags)
{
    // Only the colour counts for the result; a new edge alone returns false. A loaded bitmap is
    // kept but not drawn until SetBackgroundBitmap or its scaled form loads one again.
    const bool changed = colour != m_backgroundColor;
    m_backgroundColor = colour;
    m_edge = edge;
    m_edgeFlags = edgeFlags;
    m_solidBackground = true;
    update();
    return changed;
}

bool CBDialog::OnEraseBkgnd(QPainter& painter)
{
    if (!m_solidBackground && m_backgroundBitmap.isNull())
        return true; // the window system's own background stays
    QRect client = rect();
    if (m_solidBackground) {
        painter.fillRect(client, platform::gui::ColorFromColorRef(m_backgroundColor));
        if (m_edge != 0)
            DrawEdge(painter, client, m_edge, m_edgeFlags);
        return true;
    }
    for (const QRect& target : BackgroundCopies(client.size(), m_backgroundBitmap.size(), m_drawMode))
        painter.drawImage(target, m_backgroundBitmap);
    return true;
}

void CBDialog::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    OnEraseBkgnd(painter);
}
