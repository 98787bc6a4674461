/*
 * Paints the background, the rounded corners and the cue itself and leaves the text to QLineEdit,
 * whose base colour is made transparent. A format rectangle says where the text goes and is
 * applied as text margins. Paste keys and the context menu's paste both end in PasteText, which
 * the two classes at the end replace with their own handling. Mouse events feed a click tracker
 * that posts a command to the parent.
 */
#include "controls/lists/vex_edit.h"

#include "platform/gui/draw_text.h"
#include "platform/gui/font_utils.h"
#include "platform/utf.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using platform::gui::ColorFromColorRef;

CVexEdit::CVexEdit(QWidget* parent) : QLineEdit(parent), m_caretTicks(*this, [this] { return IsCueVisible(); })
{
    setFrame(false);
    // The background is painted here over the whole control: nothing behind
    // it is repainted for its updates (a caret blink among them).
    setAttribute(Qt::WA_OpaquePaintEvent);
    ApplyColours();
    m_formatRect = rect();
}

// Returns the colour it replaces, so a caller can restore it.
platform::gui::COLORREF CVexEdit::SetBkColor(COLORREF colour)
{
    const COLORREF previous = m_bkColour;
    m_bkColour = colour;
    ApplyColours();
    return previous;
}

platform::gui::COLORREF CVexEdit::SetTextColor(COLORREF colour)
{
    const COLORREF previous = m_textColour;
    m_textColour = colour;
    ApplyColours();
    return previous;
}

platform::gui::COLORREF CVexEdit::SetCornerColor(COLORREF colour)
{
    const COLORREF previous = m_cornerColour;
    m_cornerColour = colour;
    // The corner colour is read only while painting, so the palette stays as it is.
    update();
    return previous;
}

platform::gui::COLORREF CVexEdit::SetCueColor(COLORREF colour)
{
    const COLORREF previous = m_cueColour;
    m_cueColour = colour;
    update();
    return previous;
}

void CVexEdit::ApplyColours()
{
    QPalette colours = palette();
    // The background is painted here (rounded or square); the edit draws only text.
    colours.setColor(QPalette::Base, QColor(Qt::transparent));
    colours.setColor(QPalette::Text, ColorFromColorRef(m_textColour));
    setPalette(colours);
    update();
}

void CVexEdit::SetTextFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view faceName,
                           std::uint8_t quality, CDpiScaler* dpi)
{
    const LogFont record = controls::EditFontRecord(height, weight, pitchAndFamily, faceName, quality, dpi);
    SetTextFontIndirect(&record);
}

// Set the font before the rounded frame: the frame measures the line height when it is set or the
// control is resized, not here.
void CVexEdit::SetTextFontIndirect(const LogFont* record)
{
    if (!record)
        return;
    m_textFont = *record;
    setFont(platform::gui::FontFromLogFont(*record));
    update();
}

void CVexEdit::SetCueFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view faceName,
                          std::uint8_t quality, CDpiScaler* dpi)
{
    LogFont record = controls::EditFontRecord(height, weight, pitchAndFamily, faceName, quality, dpi);
    // The cue is italic whatever font is asked for.
    record.lfItalic = 1;
    m_cueFont = platform::gui::FontFromLogFont(record);
    UpdateShowCue();
}

void CVexEdit::SetCueText(std::string_view text, COLORREF colour)
{
    m_cueText = controls::CueTextOf(text);
    m_cueColour = colour;
    UpdateShowCue();
}

void CVexEdit::UpdateShowCue()
{
    // The 2 is the pair of blanks that CueTextOf puts in front. The font is required too, because
    // paintEvent dereferences m_cueFont for a visible cue.
    m_showCue = m_cueFont.has_value() && m_cueText.size() > 2;
    update();
}

// Returns the new state, unlike the colour setters, which return the previous value.
bool CVexEdit::SetClickNotify(bool enable)
{
    m_click.notify = enable;
    return enable;
}

// A negative count centres one text line vertically over the full width; otherwise a box as wide
// as that many "M" is centred both ways. When the line or box does not fit, the whole client area
// is used.
void CVexEdit::UpdateFormatRect(int characters)
{
    const QRect client = rect();
    const QFontMetrics metrics(font());
    QRect format = client;
    if (characters < 0) {
        const int line = metrics.boundingRect(QStringLiteral("M")).height();
        if (client.height() >= line) {
            const int shrink = (client.height() - line) / 2;
            format = client.adjusted(0, shrink, 0, -(client.height() - line - shrink));
        }
    } else {
        const QSize box(metrics.horizontalAdvance(QString(characters, QLatin1Char('M'))), metrics.height());
        // A box of 60 by 16 in a client area of 100 by 20 lands at (20, 2).
        if (box.width() <= client.width() && box.height() <= client.height())
            format = QRect(QPoint((client.width() - box.width()) / 2, (client.height() - box.height()) / 2), box);
    }
    if (format != m_formatRect)
        ApplyFormatRect(format);
}

void CVexEdit::ApplyFormatRect(const QRect& format)
{
    m_formatRect = format;
    const QRect client = rect();
    // QRect's right and bottom are the last pixels inside, so their differences are exact margins:
    // 99 - 79 = 20. The clamp keeps a rectangle that reaches outside the control from giving
    // negative margins.
    setTextMargins(std::max(0, format.left()), std::max(0, format.top()), std::max(0, client.right() - format.right()),
                   std::max(0, client.bottom() - format.bottom()));
}

void CVexEdit::SetRoundedFrame(bool enable, int cornerWidth, int cornerHeight, COLORREF cornerColour)
{
    m_roundedFrame = enable;
    m_cornerColour = cornerColour;
    if (!enable) {
        // Zeroed because painting and resizing read these sizes back.
        m_cornerWidth = m_cornerHeight = m_textTop = 0;
        ApplyFormatRect(rect());
        update();
        return;
    }
    m_cornerWidth = cornerWidth;
    m_cornerHeight = cornerHeight;
    // The text line keeps its height and sits in the middle of the control,
    // inset by the corner width at both sides.
    const QRect current = m_formatRect.isValid() ? m_formatRect : rect();
    // The current format rectangle caps the line height, and a measured height of 0 counts as 1.
    // In a control 200 by 30 with a line of 16 and a corner width of 10, the text area starts at
    // (10, 7) and is 180 wide.
    const int lineHeight = std::min(current.height(), std::max(GetLineHeight(), 1));
    const int top = (height() - lineHeight) / 2;
    m_textTop = top;
    ApplyFormatRect(QRect(cornerWidth, top, std::max(0, width() - 2 * cornerWidth), lineHeight));
    update();
}

int CVexEdit::GetLineHeight() const
{
    // The sample has tall and descending letters, so the height does not depend on the edit's
    // content.
    return MeasureText(font(), "WXYwxygjM", DT_SINGLELINE).height();
}

void CVexEdit::SetTextViaClipboard(std::string_view utf8)
{
    if (utf8.empty()) {
        clear();
        return;
    }
    // One undoable replacement of the whole text; the clipboard is left alone.
    selectAll();
    controls::InsertAsOneUndoStep(*this, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    deselect();
}

std::string CVexEdit::CopyAllViaClipboard(int size) const
{
    // Size counts UTF-16 units with one held back: 5 returns at most 4 units, 1 returns nothing.
    // The cut itself is made in the UTF-8 string, hence the conversion to a byte count.
    if (size <= 0)
        return {};
    const std::string whole = text().toStdString();
    return whole.substr(0, platform::Utf8PrefixForUtf16Units(whole, static_cast<std::size_t>(size - 1)));
}

void CVexEdit::PasteText()
{
    DefaultPaste();
}

void CVexEdit::PaintRoundedBackground(QPainter& painter) const
{
    const QRect client = rect();
    const QColor corner = ColorFromColorRef(m_cornerColour);
    const int w = m_cornerWidth;
    const int h = m_cornerHeight;
    // The corner blocks go first; the rounded shape then covers all but the pixels outside its
    // curve.
    painter.fillRect(QRect(0, 0, w, h), corner);
    painter.fillRect(QRect(client.width() - w, 0, w, h), corner);
    painter.fillRect(QRect(0, client.height() - h, w, h), corner);
    painter.fillRect(QRect(client.width() - w, client.height() - h, w, h), corner);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorFromColorRef(m_bkColour));
    // The corner sizes are full ellipse diameters, so a corner of 10 by 8 gives radii 5 and 4.
    painter.drawRoundedRect(QRectF(client), w / 2.0, h / 2.0);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void CVexEdit::paintEvent(QPaintEvent* event)
{
    {
        // This painter must be gone before QLineEdit::paintEvent opens its own on the same widget,
        // hence the inner block.
        QPainter painter(this);
        if (m_roundedFrame)
            PaintRoundedBackground(painter);
        else
            painter.fillRect(rect(), ColorFromColorRef(m_bkColour));
        if (IsCueVisible()) {
            // In a rounded frame the cue starts where the text would; the right side is not inset.
            const QRect area = m_roundedFrame ? rect().adjusted(m_cornerWidth, m_textTop, 0, 0) : rect();
            controls::DrawCue(painter, *m_cueFont, m_cueText, m_cueColour, area);
            // Skipping the base class leaves out its text and caret while the cue shows.
            return;
        }
    }
    QLineEdit::paintEvent(event);
}

void CVexEdit::keyPressEvent(QKeyEvent* event)
{
    if (controls::IsPasteKey(*event)) {
        // A read-only edit still consumes the key, so it does not travel on to the parent.
        if (!isReadOnly())
            PasteText();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CVexEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // The action is found by its object name; a menu without it is shown unchanged. Dropping its
    // old connection to this edit keeps one click from pasting twice.
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        // The menu's paste pastes as the keys do.
        paste->disconnect(this);
        connect(paste, &QAction::triggered, this, [this] { PasteText(); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup returns at once, so the menu must delete itself on closing.
    menu->popup(event->globalPos());
}

void CVexEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_click.Press();
    QLineEdit::mousePressEvent(event);
}

void CVexEdit::mouseMoveEvent(QMouseEvent* event)
{
    // A move without the left button means the release went elsewhere, so the press is dropped.
    m_click.Move(event->buttons() & Qt::LeftButton);
    QLineEdit::mouseMoveEvent(event);
}

void CVexEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_click.Release(*this);
    QLineEdit::mouseReleaseEvent(event);
}

void CVexEdit::focusInEvent(QFocusEvent* event)
{
    // A press left from before the focus change must not count as a click.
    m_click.pressed = false;
    QLineEdit::focusInEvent(event);
}

void CVexEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    if (m_roundedFrame) {
        // Resets the format rectangle first, because SetRoundedFrame caps the line height by it: a
        // line squeezed in a small control would otherwise stay squeezed after it grows.
        ApplyFormatRect(rect());
        SetRoundedFrame(true, m_cornerWidth, m_cornerHeight, m_cornerColour);
    } else {
        ApplyFormatRect(rect());
    }
}

void CVexEditWithSpecialPaste::PasteText()
{
    QString pasted = controls::ClipboardTextToNul();
    // Returning here keeps the selection, which inserting an empty text would delete.
    if (pasted.isEmpty())
        return;
    if (m_symbolPaste) {
        for (QChar& c : pasted) {
            // Moves 32 to 255 into the range 0xF020 to 0xF0FF by wrapping around 16 bits: "A",
            // 0x41, becomes 0xF041. Control characters and codes above 255 stay as they are.
            if (c.unicode() >= 32 && c.unicode() <= 255)
                c = QChar(static_cast<char16_t>((c.unicode() - 0x1000) & 0xFFFF));
        }
    }
    controls::InsertAsOneUndoStep(*this, pasted);
}

void CVexEditWithUnicodeWa::PasteText()
{
    const std::optional<LogFont>& textFont = GetTextFont();
    // The font is tested before its face name is read. Without a text font, or when the symbol
    // font check fails, the default paste runs.
    if (!textFont || !IsSymbolFontInstalled(textFont->lfFaceName, this)) {
        DefaultPaste();
        return;
    }
    const QString pasted = controls::ClipboardTextToNul();
    if (!pasted.isEmpty())
        controls::InsertAsOneUndoStep(*this, pasted);
}
