// CTcxMsgBox: building the window, sizing the text and laying the box out.
#include "app/ui/tcx_msg_box.h"

#include "app/ui/window_placement.h"
#include "controls/drawing/rtf_reader.h"
#include "platform/gui/dialog_controls.h"
#include "platform/gui/style_flags.h"
#include "platform/utf.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The width a text may take at most: the screen's work area.
int FullScreenClientWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : 1024;
}

} // namespace

bool CTcxMsgBox::BuildWindow()
{
    const platform::gui::DialogTemplate dialogTemplate = BuiltInTemplate(m_kind, m_caption);
    // DpiY is read for the font on the next line, so the scaler is initialised first.
    // CreateTextControl and MeasureButtons later measure with the font set here.
    m_dpi.Init();
    setFont(platform::gui::TemplateFont(dialogTemplate.EffectiveFont(), m_dpi.DpiY()));
    setWindowTitle(ToQString(m_caption));

    // An empty caption removes the title bar; without a cancel button the box
    // has no close button.
    const bool titled =
        (dialogTemplate.style & platform::gui::WS_CAPTION) == platform::gui::WS_CAPTION && !m_caption.empty();
    Qt::WindowFlags flags = Qt::Dialog;
    if (titled) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (m_cancelId != -1)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    } else {
        flags |= Qt::FramelessWindowHint;
    }
    if (m_topmost)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    if (m_kind == 2)
        ApplyShadowDialogClass(*this);
    return true;
}

bool CTcxMsgBox::OnInitDialog()
{
    // The order matters: BuildWindow sets the font, CreateTextControl measures m_textSize with it,
    // MeasureButtons finds m_rowSize, and Layout turns both sizes into the window's size and
    // positions. The focus comes last because it looks among the buttons made on the way.
    if (!BuildWindow())
        return false;
    m_created = true;
    CreateIconControl();
    CreateTextControl();
    MeasureButtons();
    Layout();
    if (m_topmost && m_centrePoint.isNull())
        CenterWindowOnMonitor(*this, parentWidget());
    if (m_autoCloseSeconds != 0)
        StartAutoCloseTimer();
    SetInitialFocus();
    return true;
}

void CTcxMsgBox::CreateIconControl()
{
    if (m_icon.isNull())
        return;
    m_iconStatic = new QLabel(this);
    platform::gui::SetControlId(*m_iconStatic, kIconControlId);
    m_iconStatic->setPixmap(m_icon);
    // Transparent: the box's background shows around the icon.
    m_iconStatic->setAttribute(Qt::WA_TranslucentBackground);
    m_iconStatic->setFocusPolicy(Qt::NoFocus);
    m_iconStatic->installEventFilter(this);
}

void CTcxMsgBox::CreateTextControl()
{
    m_textCtrl = new QTextEdit(this);
    platform::gui::SetControlId(*m_textCtrl, kTextControlId);
    m_textCtrl->setReadOnly(true);
    m_textCtrl->setFrameShape(QFrame::NoFrame);
    m_textCtrl->setFocusPolicy(Qt::NoFocus);
    m_textCtrl->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_textCtrl->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textCtrl->setVerticalScrollBarPolicy(m_maxTextHeight > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The margin and the font have to be set before SizeText runs, as it measures a copy of this
    // document; the default margin would add to the size.
    m_textCtrl->document()->setDocumentMargin(0);
    m_textCtrl->setFont(font());
    QPalette palette = m_textCtrl->palette();
    const QColor back =
        m_customColours ? platform::gui::ColorFromColorRef(m_textBackColour)
                        : platform::gui::ColorFromColorRef(platform::gui::GetSysColor(platform::gui::COLOR_BTNFACE));
    palette.setColor(QPalette::Base, back);
    palette.setColor(QPalette::Window, back);
    m_textCtrl->setPalette(palette);
    // Mouse events reach a scroll area's viewport and key events the widget itself, so the filter
    // is installed on both.
    m_textCtrl->viewport()->installEventFilter(this);
    m_textCtrl->installEventFilter(this);
    ShowMessageInTextControl();
    SizeText();
}

void CTcxMsgBox::ShowMessageInTextControl()
{
    // The RTF reader is tried for messages marked as RTF; when it reports failure, the raw message
    // is shown as plain text, so the box still says something.
    QTextDocument& document = *m_textCtrl->document();
    // The message is UTF-8 throughout; no code page stands between it and the
    // reader, so every character shows.
    if (!m_textIsRtf || !SetDocumentFromRtf(document, m_message))
        m_textCtrl->setPlainText(ToQString(m_message));
}

int CTcxMsgBox::ProbeTextHeight(QTextDocument& probe, int width)
{
    // The layout's height can be a fraction, so it is rounded up: 38.4 becomes 39, and the last
    // line is not cut off.
    probe.setTextWidth(width);
    return static_cast<int>(std::ceil(probe.size().height()));
}

void CTcxMsgBox::SizeText()
{
    // Measured on a copy: the control lays its own document out at its own
    // width whenever it likes.
    const std::unique_ptr<QTextDocument> probe(m_textCtrl->document()->clone());
    m_textSize = QSize(0, 0);
    // A set maximum width is taken as the width itself, even for a shorter text. In the same way a
    // set maximum height becomes the height, and longer text is reached with the scroll bar
    // CreateTextControl allowed.
    if (m_maxTextWidth > 0) {
        const int height = ProbeTextHeight(*probe, m_maxTextWidth);
        m_textSize = QSize(m_maxTextWidth, m_maxTextHeight > 0 ? m_maxTextHeight : height);
    } else {
        // The narrowest width that needs no more lines than half the screen's
        // width does. The width kept is one that was seen to fit.
        int lo = 0;
        int hi = FullScreenClientWidth();
        int reference = -1;
        int best = -1;
        do {
            // The first probe, at half the work area, sets the reference height and so also the
            // first best; with 1024 pixels that is 512. If 255 is then too tall, lo becomes 256
            // and 383 is tried next. A probe that fits moves hi below it.
            const int mid = (lo + hi) / 2;
            const int height = ProbeTextHeight(*probe, mid);
            if (reference < 0)
                reference = height;
            if (height > reference) {
                lo = mid + 1;
            } else {
                best = mid;
                hi = mid - 1;
            }
        } while (lo < hi);
        const int height = ProbeTextHeight(*probe, best);
        m_textSize = QSize(best, m_maxTextHeight > 0 ? m_maxTextHeight : height);
    }
    // Wrapping at the measured width makes the control break lines as the probe did, whatever
    // width the widget itself has. The lower limit of 1 keeps a zero width out.
    m_textCtrl->setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_textCtrl->setLineWrapColumnOrWidth(std::max(m_textSize.width(), 1));
}

void CTcxMsgBox::MeasureButtons()
{
    // One size serves the whole row: the scaled minimum, grown to the largest caption in each
    // direction, then padded on both sides. In scaled pixels, a minimum of 75 by 14 with a caption
    // of 90 by 16 and padding of 8 by 4 gives 106 by 24.
    m_rowSize = QSize(ScaleX(m_minButtonWidth), ScaleY(m_minButtonHeight));
    const QFontMetrics metrics(font());
    for (const BTNDATA& data : m_buttons) {
        const QSize extent = metrics.size(0, ToQString(data.caption));
        m_rowSize = m_rowSize.expandedTo(extent);
        auto* button = new QPushButton(ToQString(data.caption), this);
        platform::gui::SetControlId(*button, data.id);
        // With auto-default on, a focused push button would become the one Enter presses; it is
        // off so that SetInitialFocus decides the default.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
        AdoptButton(*button, data.id);
    }
    if (!m_buttons.empty())
        m_rowSize += QSize(2 * ScaleX(m_buttonPadX), 2 * ScaleY(m_buttonPadY));
}

void CTcxMsgBox::Layout()
{
    const int left = ScaleX(m_leftMargin);
    const int right = ScaleX(m_rightMargin);
    const int top = ScaleY(m_topMargin);
    const int bottom = ScaleY(m_bottomMargin);
    const int gap = ScaleX(m_buttonGap);

    const bool hasIcon = m_iconStatic != nullptr;
    const int iconPart = hasIcon ? ScaleX(m_iconGap) + m_iconSize.width() : 0;
    const int contentWidth = m_textSize.width() + iconPart;
    const int contentHeight = hasIcon ? std::max(m_textSize.height(), m_iconSize.height()) : m_textSize.height();

    const int count = static_cast<int>(m_buttonWindows.size());
    const int rows = count > 0 ? 1 : 0;
    // Gaps lie between buttons, not outside them: three buttons 80 wide with a gap of 6 take 252.
    // The test for zero keeps an empty row from coming out as minus one gap.
    const int rowWidth = count > 0 ? count * m_rowSize.width() + (count - 1) * gap : 0;

    const int width = std::max(contentWidth, rowWidth) + left + right;
    const int height = top + contentHeight + rows * (ScaleY(m_textButtonGap) + m_rowSize.height()) + bottom;
    setFixedSize(width, height);
    PlaceWindow(QSize(width, height));

    if (hasIcon)
        m_iconStatic->setGeometry(left, top, m_iconSize.width(), m_iconSize.height());

    // The control is 2 pixels wider than the wrap width and is centred in the space right of the
    // icon. With width 300, margins of 10, an icon part of 42 and a text width of 102, x is 120,
    // which centres it between 52 and 290.
    const int textWidth = m_textSize.width() + 2;
    m_textCtrl->setGeometry((width + left + iconPart - right - textWidth) / 2, top, textWidth, m_textSize.height());

    const int y = height - rows * (m_rowSize.height() + bottom);
    int x = (width - rowWidth) / 2;
    for (QAbstractButton* button : m_buttonWindows) {
        button->setGeometry(x, y, m_rowSize.width(), m_rowSize.height());
        x += m_rowSize.width() + gap;
    }
}

void CTcxMsgBox::PlaceWindow(QSize client)
{
    // A null QPoint is 0,0, so that point counts as no point given.
    if (m_centrePoint.isNull()) {
        CenterWindowOnMonitor(*this, parentWidget());
        return;
    }
    QRect frame(QPoint(0, 0), client);
    frame.moveCenter(m_centrePoint);
    QScreen* screen = QGuiApplication::screenAt(m_centrePoint);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // Kept in the work area: first pulled back from the bottom and right,
        // then from the top and left.
        const QRect work = screen->availableGeometry();
        // Pulling back from the right first lets the left edge win when the box is larger than the
        // work area. A frame from 1701 to 2100 on a work area ending at 1919 moves left by 181 and
        // starts at 1520.
        if (frame.right() > work.right())
            frame.moveLeft(frame.left() - (frame.right() - work.right()));
        if (frame.bottom() > work.bottom())
            frame.moveTop(frame.top() - (frame.bottom() - work.bottom()));
        if (frame.left() < work.left())
            frame.moveLeft(work.left());
        if (frame.top() < work.top())
            frame.moveTop(work.top());
    }
    move(frame.topLeft());
}

void CTcxMsgBox::SetInitialFocus()
{
    if (m_defaultId != -1) {
        if (QAbstractButton* button = ButtonWindow(m_defaultId)) {
            button->setFocus();
            if (auto* push = qobject_cast<QPushButton*>(button))
                push->setDefault(true);
        }
        return;
    }
    if (!m_buttonWindows.empty()) {
        m_buttonWindows.front()->setFocus();
        return;
    }
    // Nothing to press: select nothing and keep the keys with the box.
    QTextCursor cursor = m_textCtrl->textCursor();
    cursor.clearSelection();
    m_textCtrl->setTextCursor(cursor);
    setFocus();
}

int CTcxMsgBox::ReplaceText(std::optional<std::string_view> text)
{
    // Without a text the current message is shown again. Called before the text control exists,
    // the new message is kept and 0 returned; CreateTextControl shows it later.
    if (text)
        m_message = *text;
    if (!m_textCtrl)
        return 0;
    // m_textSize is not measured again, so the box keeps its size and a longer text runs past the
    // visible part.
    ShowMessageInTextControl();
    m_textCtrl->setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_textCtrl->setLineWrapColumnOrWidth(std::max(m_textSize.width(), 1));
    // The end of the text stays in view.
    m_textCtrl->moveCursor(QTextCursor::End);
    m_textCtrl->verticalScrollBar()->setValue(m_textCtrl->verticalScrollBar()->maximum());
    return 1;
}
