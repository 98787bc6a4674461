/*
 * Keeps what a message box shows and how it ends, and turns type codes into buttons, icon and
 * fallback command. Settings are stored first; Create, DoModal and DoModalAnimated then build the
 * controls through OnInitDialog and show the box. Button clicks, keys, mouse clicks, the close
 * button, deactivation and timers all lead to EndDialog, which stops the auto-close timer and
 * finishes the dialog with a command id. m_buttons and m_buttonWindows run in parallel, so both
 * must keep the same order. An id of -1 in m_cancelId or m_defaultId means that no button has
 * taken that role.
 */
#include "app/ui/tcx_msg_box.h"

#include "app/application.h"
#include "app/ui/auto_close.h"
#include "app/ui/current_resources.h"
#include "app/ui/dialog_ids.h"
#include "app/ui/message_box_types.h"
#include "app/ui/modal_run.h"
#include "app/ui/window_placement.h"
#include "platform/gui/style_flags.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace {

// Read when StartAutoCloseTimer sets the timer, so a change does not affect a box whose time is
// already running.
std::uint32_t g_autoCloseSecondMs = 1000;

// The buttons, icon and fallback command of a type's low four bits.
struct TypeButton {
    int id;
    bool isDefault;
    bool isCancel;
};

struct TypeLayout {
    std::vector<TypeButton> buttons;
    int icon;
    int fallback;
    bool closeOnDeactivate = false;
};

// Codes without a case of their own get the OK box of the default branch, where Escape also
// answers IDOK. The fallback need not equal the cancel button: MB_YESNOCANCEL gives IDCANCEL on
// Escape but falls back to IDNO.
TypeLayout LayoutOfType(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{{IDOK, false, false}, {IDCANCEL, true, true}}, IDI_EXCLAMATION, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {{{IDABORT, false, true}, {IDRETRY, true, false}, {IDIGNORE, false, false}}, IDI_QUESTION, IDABORT};
    case MB_YESNOCANCEL:
        return {{{IDYES, false, false}, {IDNO, true, false}, {IDCANCEL, false, true}}, IDI_QUESTION, IDNO};
    case MB_YESNO:
        return {{{IDYES, false, false}, {IDNO, true, true}}, IDI_QUESTION, IDNO};
    case MB_RETRYCANCEL:
        return {{{IDRETRY, true, false}, {IDCANCEL, false, true}}, IDI_QUESTION, IDCANCEL};
    case MB_NOBUTTONS_CLOSEONDEACTIVATE:
        return {{}, IDI_ASTERISK, IDOK, true};
    case 14: // OK without a cancel button: Escape and the close button do nothing
        return {{{IDOK, true, false}}, IDI_ASTERISK, IDOK};
    default:
        return {{{IDOK, true, true}}, IDI_ASTERISK, IDOK};
    }
}

// Platforms without a compositor (tests, the demo's remote screen) show every
// window opaque and complain about each opacity step.
bool WindowsCanFade()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") &&
           platform != QLatin1String("vnc");
}

} // namespace

std::string_view StandardButtonCaption(int id)
{
    switch (id) {
    case IDOK:
        return " OK ";
    case IDCANCEL:
        return " Cancel ";
    case IDABORT:
        return " Abort ";
    case IDRETRY:
        return " Retry ";
    case IDIGNORE:
        return " Ignore ";
    case IDYES:
        return " Yes ";
    case IDNO:
        return " No ";
    default:
        return "";
    }
}

// The old length is saved in the initializer, before the body overwrites it. Nested objects
// therefore restore the right values when they are destroyed in reverse order.
ScopedAutoCloseSecond::ScopedAutoCloseSecond(std::uint32_t milliseconds) : m_previous(g_autoCloseSecondMs)
{
    // At least 1 ms, so that a non-zero number of seconds never becomes a zero timer interval.
    g_autoCloseSecondMs = std::max<std::uint32_t>(1, milliseconds);
}

ScopedAutoCloseSecond::~ScopedAutoCloseSecond()
{
    g_autoCloseSecondMs = m_previous;
}

// m_textBackColour copies m_dialogBackColour, which works because the class declares the dialog
// colour first; members are initialized in declaration order, not in the order of this list.
CTcxMsgBox::CTcxMsgBox(QWidget* parent, int kind)
    : QDialog(parent),
      m_kind(kind),
      m_caption(kProductTitle),
      m_dialogBackColour(platform::gui::GetSysColor(platform::gui::COLOR_BTNFACE)),
      m_textBackColour(m_dialogBackColour)
{
    if (kind == 2)
        RegisterShadowDialogClass();
    // The layout is measured in dialog units of the template's font at the
    // design resolution; ScaleX and ScaleY bring them to the screen, so the
    // screen DPI counts once.
    m_baseUnits = platform::gui::BaseUnitsOf(platform::gui::TemplateFont(BuiltInTemplate(kind, {}).EffectiveFont()));
    // Pixels per 1000 dialog units rather than per unit, so that the integer arithmetic in ScaleX
    // and ScaleY keeps three decimal places of the font's unit size.
    m_baseUnits1000 = {m_baseUnits.ToPixelsX(1000), m_baseUnits.ToPixelsY(1000)};
}

CTcxMsgBox::~CTcxMsgBox() = default;

// The constructor also calls this with an empty caption, just for the font. A change of face or
// point size here therefore changes the base units and with them every length that goes through
// ScaleX or ScaleY.
platform::gui::DialogTemplate CTcxMsgBox::BuiltInTemplate(int kind, std::string_view caption)
{
    using namespace platform::gui;
    DialogTemplate result;
    result.extended = true;
    result.caption = caption;
    DialogFont font;
    font.pointSize = 8;
    if (kind == 1) {
        result.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        result.cx = 189;
        result.cy = 93;
        font.face = "Tahoma";
    } else if (kind == 2) {
        result.style = WS_POPUP | WS_VISIBLE | WS_BORDER | DS_SETFONT;
        result.cx = 190;
        result.cy = 93;
        result.windowClass = "VexShadowDialog";
        font.face = "Tahoma";
    } else {
        result.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME;
        result.exStyle = WS_EX_APPWINDOW;
        result.cx = 185;
        result.cy = 92;
        font.face = "MS Sans Serif";
    }
    result.font = font;
    return result;
}

// ---- what the box shows ----

int CTcxMsgBox::SetMessage(std::string_view text, std::string_view caption, unsigned type)
{
    // Overwrites the rich-text flag and the fallback command, so SetTextIsRtf and SetAutoClose
    // must come after this call to have effect.
    m_caption = caption;
    m_message = text;
    m_textIsRtf = true;
    const TypeLayout layout = LayoutOfType(type);
    for (const TypeButton& button : layout.buttons)
        AddButton(button.id, button.isDefault, button.isCancel, StandardButtonCaption(button.id));
    m_closeOnDeactivate = layout.closeOnDeactivate;
    m_fallbackCommand = layout.fallback;
    // An icon named in the type code wins over the one that belongs to its button set.
    const int iconBits = IconOfTypeBits(type);
    SetSystemIcon(iconBits != 0 ? iconBits : layout.icon);
    return layout.fallback;
}

// Appends to the buttons already there. If several buttons are marked as default or cancel, the
// last one added gets the role.
void CTcxMsgBox::AddButton(int id, bool isDefault, bool isCancel, std::string_view caption)
{
    m_buttons.push_back({id, std::string(caption)});
    if (isDefault)
        m_defaultId = id;
    if (isCancel)
        m_cancelId = id;
}

std::optional<std::string> CTcxMsgBox::LoadString(int stringId) const
{
    return CurrentResourceLibrary().String(stringId);
}

void CTcxMsgBox::SetBackgroundColor(COLORREF colour)
{
    m_dialogBackColour = colour;
    m_textBackColour = colour;
    m_customColours = true;
    update();
}

// Stops a running timer but starts none; the new time counts from the next StartAutoCloseTimer.
// The command is also what an unattended run answers, and clearing it to 0 makes
// StartUnattendedClose use the cancel or default id instead.
void CTcxMsgBox::SetAutoClose(int seconds, int command)
{
    KillTimer(kAutoCloseTimer);
    if (seconds == 0) {
        m_autoCloseSeconds = 0;
        m_fallbackCommand = 0;
        return;
    }
    m_autoCloseSeconds = seconds;
    m_fallbackCommand = command;
}

// Turns the box width into a text width, so the icon must be set before. Example with margins and
// gap of 15 pixels, a 32 pixel icon and a 3 pixel frame: 400 leaves 370 after the margins, 323
// after gap and icon, and 320 after the frame. A width of 100 leaves 70, less than twice the 47 of
// the icon part, so the icon goes and the margins shrink.
void CTcxMsgBox::SetMaxSize(int width, int height)
{
    if (width < 1) {
        m_maxTextWidth = -1;
    } else {
        // When the margins alone use up the width, the earlier limit stays; a zero or negative
        // text width is never stored here.
        auto fitMargins = [&] {
            const int rest = width - ScaleX(m_leftMargin) - ScaleX(m_rightMargin);
            if (rest > 0)
                m_maxTextWidth = rest;
        };
        fitMargins();
        const int iconPart = ScaleX(m_iconGap) + m_iconSize.width();
        if (m_maxTextWidth < 2 * iconPart) {
            // Too narrow for an icon beside the text: no icon, slimmer margins.
            SetIcon(QPixmap());
            m_iconId = 0;
            m_leftMargin /= 3;
            m_rightMargin /= 3;
            fitMargins();
        } else if (m_maxTextWidth - iconPart > 0) {
            m_maxTextWidth -= iconPart;
        }
        const int frame = GetSystemMetrics(SM_CXFIXEDFRAME);
        if (m_maxTextWidth - frame > 0)
            m_maxTextWidth -= frame;
    }
    // No caller limits the height; a limit given is the text area's height, and
    // the text then scrolls.
    m_maxTextHeight = height < 1 ? -1 : height;
}

void CTcxMsgBox::SetIconResource(int id)
{
    const QImage image = CurrentResourceLibrary().Bitmap(id);
    SetIcon(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    // SetIcon does not touch m_iconId, so the id is set separately and stays 0 when the bitmap is
    // missing.
    m_iconId = image.isNull() ? 0 : id;
}

void CTcxMsgBox::SetSystemIcon(int iconId)
{
    QStyle::StandardPixmap which;
    switch (iconId) {
    case IDI_HAND:
        which = QStyle::SP_MessageBoxCritical;
        break;
    case IDI_QUESTION:
        which = QStyle::SP_MessageBoxQuestion;
        break;
    case IDI_EXCLAMATION:
        which = QStyle::SP_MessageBoxWarning;
        break;
    case IDI_ASTERISK:
        which = QStyle::SP_MessageBoxInformation;
        break;
    default:
        SetIcon(QPixmap());
        m_iconId = 0;
        return;
    }
    const int side = GetSystemMetrics(SM_CXICON);
    SetIcon(QApplication::style()->standardIcon(which).pixmap(side, side));
    m_iconId = m_icon.isNull() ? 0 : iconId;
}

void CTcxMsgBox::SetIcon(const QPixmap& icon)
{
    m_icon = icon;
    // The size is in device-independent pixels: a 64 pixel picture with a pixel ratio of 2 takes
    // 32 in the layout.
    m_iconSize = icon.isNull() ? QSize(0, 0) : icon.deviceIndependentSize().toSize();
}

// The first division truncates, MulDiv then rounds. With 1500 pixels per 1000 units, 7 units give
// 10500 / 1000 = 10, and at 144 DPI 10 * 144 / 96 = 15.
int CTcxMsgBox::ScaleX(int n)
{
    m_dpi.Init();
    return MulDiv(n * m_baseUnits1000.x() / 1000, m_dpi.DpiX(), 96);
}

int CTcxMsgBox::ScaleY(int n)
{
    m_dpi.Init();
    return MulDiv(n * m_baseUnits1000.y() / 1000, m_dpi.DpiY(), 96);
}

// Pairs windows with ids by index. Before the button windows exist the list is empty and the
// result is nullptr; with duplicate ids the first one is found.
QAbstractButton* CTcxMsgBox::ButtonWindow(int id) const
{
    for (std::size_t i = 0; i < m_buttonWindows.size() && i < m_buttons.size(); ++i) {
        if (m_buttons[i].id == id)
            return m_buttonWindows[i];
    }
    return nullptr;
}

std::string CTcxMsgBox::TrimLeft(std::string_view caption)
{
    const std::size_t first = caption.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string() : std::string(caption.substr(first));
}

// ---- running ----

bool CTcxMsgBox::Create()
{
    if (m_created)
        return false;
    // The box may have been left modal; show() must not block the other windows here. Unlike the
    // modal runs, Create does not start the unattended close.
    setModal(false);
    if (!OnInitDialog()) {
        DestroyWindow();
        return false;
    }
    show();
    return true;
}

int CTcxMsgBox::DoModal()
{
    // A box that already exists is run as it is. After a failed build DestroyWindow removes
    // whatever controls were made, so a later attempt starts from nothing.
    if (!m_created && !OnInitDialog()) {
        DestroyWindow();
        return -1;
    }
    StartUnattendedClose();
    return RunModalReturningActivation(*this);
}

int CTcxMsgBox::DoModalAnimated(int showTime, unsigned showFlags, int hideTime, unsigned hideFlags)
{
    m_showTime = showTime;
    m_showFlags = showFlags;
    m_hideTime = hideTime;
    m_hideFlags = hideFlags;
    // Set before OnInitDialog, so that the code building the box can already see that the run is
    // animated.
    m_animated = true;
    if (!m_created && !OnInitDialog()) {
        DestroyWindow();
        return -1;
    }
    if (m_showTime > 0 && WindowsCanFade()) {
        // Fades in once the modal loop shows the box.
        setWindowOpacity(0.0);
        // A zero timer fires once events are processed, which is after the modal run below has
        // started. Starting the fade here directly would use up part of its time before the box is
        // on screen.
        QTimer::singleShot(0, this, [this] {
            auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
            fade->setDuration(m_showTime);
            fade->setStartValue(0.0);
            fade->setEndValue(1.0);
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        });
    }
    StartUnattendedClose();
    return RunModalReturningActivation(*this);
}

void CTcxMsgBox::StartUnattendedClose()
{
    // Unattended runs answer every box with its fallback command.
    if (const auto delay = AutoCloseDelayMs()) {
        QTimer::singleShot(*delay, this, [this] {
            // Order of choice: the fallback command, then the cancel id, then the default id. A
            // fallback of 0 counts as not set.
            EndDialog(m_fallbackCommand != 0 ? m_fallbackCommand : m_cancelId != -1 ? m_cancelId : m_defaultId);
        });
    }
}

void CTcxMsgBox::StartAutoCloseTimer()
{
    // Negative times become 0 and start no timer. The upper limit of one day keeps the product in
    // 32 bits: 86400 * 1000 = 86400000 with the normal second.
    const auto seconds = static_cast<std::uint32_t>(std::clamp(m_autoCloseSeconds, 0, 24 * 3600));
    if (seconds != 0)
        SetTimer(kAutoCloseTimer, seconds * g_autoCloseSecondMs);
}

// Removes the windows but keeps message, buttons, icon and colours, which is why the box can be
// built again. The pointers are cleared along with the controls, since ButtonWindow, HandleKey and
// the accessors read them.
void CTcxMsgBox::DestroyWindow()
{
    KillTimer(kAutoCloseTimer);
    hide();
    for (QAbstractButton* button : m_buttonWindows)
        delete button;
    m_buttonWindows.clear();
    delete m_textCtrl;
    m_textCtrl = nullptr;
    delete m_iconStatic;
    m_iconStatic = nullptr;
    m_created = false;
    m_deactivation.Reset();
}

// The timer is stopped first, so that it cannot send its command to a box that has already ended.
void CTcxMsgBox::EndDialog(int result)
{
    KillTimer(kAutoCloseTimer);
    done(result);
}

// Receives the button clicks connected in AdoptButton and the command posted by OnTimer. The icon
// control's id is not an answer and must not end the box.
void CTcxMsgBox::OnCommand(std::uint32_t id, std::intptr_t)
{
    if (static_cast<int>(id) != kIconControlId)
        EndDialog(static_cast<int>(id));
}

void CTcxMsgBox::OnTimer(std::uint32_t id)
{
    if (id != kAutoCloseTimer)
        return;
    // Stopped before the command is posted, so that one expiry gives one command.
    KillTimer(kAutoCloseTimer);
    Handle().PostCommand(static_cast<std::uint32_t>(m_fallbackCommand));
}

// ---- input ----

void CTcxMsgBox::AdoptButton(QAbstractButton& button, int id)
{
    // Buttons must be adopted in the order of m_buttons, because the position in this list is what
    // links a window to its id.
    m_buttonWindows.push_back(&button);
    button.installEventFilter(this);
    connect(&button, &QAbstractButton::clicked, this, [this, id] { OnCommand(static_cast<std::uint32_t>(id), 0); });
}

bool CTcxMsgBox::HandleKey(QKeyEvent& event)
{
    // The keypad's Enter carries the keypad modifier; without removing it that key would be
    // refused as a modified one.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Cancel:
        // Consumed also when the box has no cancel button.
        if (m_cancelId != -1)
            EndDialog(m_cancelId);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QWidget* focused = focusWidget();
        for (std::size_t i = 0; i < m_buttonWindows.size() && i < m_buttons.size(); ++i) {
            // The focused button becomes the default. In a Yes/No box Enter gives IDNO at first,
            // but IDYES once the focus is on Yes. With the focus elsewhere m_defaultId stays as it
            // was.
            if (m_buttonWindows[i] == focused)
                m_defaultId = m_buttons[i].id;
        }
        EndDialog(m_defaultId);
        return true;
    }
    default:
        return false;
    }
}

// A focused child gets keys and clicks before the box does, so they are caught here. Returning
// true keeps the event from the child, which might otherwise act on it a second time.
bool CTcxMsgBox::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (HandleKey(static_cast<QKeyEvent&>(*event)))
            return true;
        break;
    case QEvent::MouseButtonRelease:
        if (m_buttons.empty() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            EndDialog(m_defaultId);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void CTcxMsgBox::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(*event))
        QDialog::keyPressEvent(event);
}

void CTcxMsgBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_buttons.empty() && event->button() == Qt::LeftButton) {
        EndDialog(m_defaultId);
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

// A visible box without a cancel button refuses to close. A hidden one accepts the event without
// calling EndDialog, so a result already given is not replaced.
void CTcxMsgBox::closeEvent(QCloseEvent* event)
{
    if (m_cancelId != -1 && isVisible()) {
        EndDialog(m_cancelId);
        event->accept();
        return;
    }
    if (isVisible())
        event->ignore();
    else
        event->accept();
}

// The base version would end the box with Qt's own rejected code, even without a cancel button.
// Here the cancel id is the result, and without one the box stays open.
void CTcxMsgBox::reject()
{
    if (m_cancelId != -1)
        EndDialog(m_cancelId);
}

// Returns the default id in place of Qt's fixed accepted code.
void CTcxMsgBox::accept()
{
    EndDialog(m_defaultId);
}

void CTcxMsgBox::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The check gets each change event, also for boxes that stay open on deactivation; the flag
    // passed along tells it which kind this is.
    if (m_deactivation.Check(*this, *event, m_closeOnDeactivate))
        EndDialog(kClosedByDeactivation);
}

void CTcxMsgBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The stored colour counts only after SetBackgroundColor; until then the palette decides.
    const QColor back =
        m_customColours ? platform::gui::ColorFromColorRef(m_dialogBackColour) : palette().window().color();
    painter.fillRect(rect(), back);
    if (m_kind == 2) {
        // The bordered kind has no frame of the window system.
        painter.setPen(palette().color(QPalette::Shadow));
        // A one pixel pen draws the right and bottom lines just outside the given size, so the
        // rectangle is one smaller: in a 190 pixel wide box the right line falls on column 189,
        // the last visible one.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
