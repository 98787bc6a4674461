/*
 * Runs a one-line edit whose colours, fonts, hint and bitmap frame are set by its owner. The
 * setters store a value and pass it on through the palette, the text margins or a repaint;
 * paintEvent then chooses between the hint and the normal line. The text area comes from
 * UpdateFormatRect or from the frame's border, and resizeEvent works it out again. Typed
 * characters pass the validator, if there is one, before the base class gets them, and the caret
 * or selection is remembered for RestoreSelection. The resource library must be set before a
 * bitmap or menu id can find anything.
 */
#include "controls/lists/edit_ex.h"

#include "platform/gui/menu_template.h"
#include "platform/gui/resource_library.h"
#include "platform/window.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>

using platform::gui::ColorFromColorRef;

// m_caretTicks is declared last in the class, so the fields its callback reads through
// IsCueVisible exist before it and outlive it. The palette is left alone here; both colours reach
// it with the first call that runs ApplyColours.
CEditEx::CEditEx(QWidget* parent)
    : QLineEdit(parent),
      m_bkColour(platform::gui::GetSysColor(platform::gui::COLOR_WINDOW)),
      m_textColour(platform::gui::GetSysColor(platform::gui::COLOR_WINDOWTEXT)),
      m_caretTicks(*this, [this] { return IsCueVisible(); })
{
}

platform::gui::COLORREF CEditEx::SetBkColor(COLORREF colour)
{
    const COLORREF previous = m_bkColour;
    m_bkColour = colour;
    UpdateBkBrush();
    return previous;
}

platform::gui::COLORREF CEditEx::SetTextColor(COLORREF colour)
{
    const COLORREF previous = m_textColour;
    m_textColour = colour;
    ApplyColours();
    return previous;
}

void CEditEx::SetFontFromLogFont(const LogFont& record)
{
    setFont(platform::gui::FontFromLogFont(record));
    update();
}

void CEditEx::SetTextFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view faceName,
                          std::uint8_t quality, CDpiScaler* dpi)
{
    const LogFont record = controls::EditFontRecord(height, weight, pitchAndFamily, faceName, quality, dpi);
    SetTextFontIndirect(&record);
}

void CEditEx::SetTextFontIndirect(const LogFont* record)
{
    if (!record)
        return;
    // The record is kept for CopyStyleFrom; a font set through SetFontFromLogFont alone is not
    // passed on by it.
    m_textFont = *record;
    SetFontFromLogFont(*record);
    // This must follow the font change because it measures font(). The -1 also drops an earlier
    // character count.
    UpdateFormatRect(-1);
}

void CEditEx::SetCueFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view faceName,
                         std::uint8_t quality, CDpiScaler* dpi)
{
    LogFont record = controls::EditFontRecord(height, weight, pitchAndFamily, faceName, quality, dpi);
    record.lfItalic = 1;
    m_cueFont = platform::gui::FontFromLogFont(record);
    UpdateShowCue();
}

void CEditEx::SetCueText(std::string_view text, COLORREF colour)
{
    m_cueText = controls::CueTextOf(text);
    m_cueColour = colour;
    UpdateShowCue();
}

void CEditEx::UpdateShowCue()
{
    // The stored cue always holds its two blanks; the hint itself must not be empty.
    m_showCue = m_cueFont.has_value() && m_cueText.size() > 2;
    update();
}

bool CEditEx::SetClickNotify(bool enable)
{
    m_click.notify = enable;
    return enable;
}

QRect CEditEx::ClientInsideBorder() const
{
    return rect().adjusted(m_border, m_border, -m_border, -m_border);
}

void CEditEx::UpdateFormatRect(int characters)
{
    m_formatCharacters = characters;
    m_formatSet = true;
    const QRect client = rect();
    const QFontMetrics metrics(font());
    QRect format = client;
    if (characters < 0) {
        if (!m_bkBitmap.isNull()) {
            format = ClientInsideBorder();
        } else {
            const int line = metrics.boundingRect(QStringLiteral("M")).height();
            if (client.height() >= line) {
                // An odd pixel goes below the line: a height of 25 and a line of 14 leave 11, so 5
                // above and 6 below. A control lower than the line keeps its whole area.
                const int shrink = (client.height() - line) / 2;
                format = client.adjusted(0, shrink, 0, -(client.height() - line - shrink));
            }
        }
    } else {
        const QString sample(characters, m_bkBitmap.isNull() ? QLatin1Char('M') : QLatin1Char('0'));
        const QSize box(metrics.horizontalAdvance(sample), metrics.height());
        // A client of 100 x 20 and a box of 40 x 16 put the box at left 30, top 2. A box too large
        // in either direction leaves the whole client area.
        if (box.width() <= client.width() && box.height() <= client.height())
            format = QRect(QPoint(client.left() + (client.width() - box.width()) / 2,
                                  client.top() + (client.height() - box.height()) / 2),
                           box);
    }
    ApplyFormatRect(format);
}

void CEditEx::ApplyFormatRect(const QRect& format)
{
    if (format == m_formatRect)
        return;
    m_formatRect = format;
    const QRect client = rect();
    // The line edit centres its line within the margins, as the formatting
    // rectangle does.
    setTextMargins(format.left() - client.left(), format.top() - client.top(), client.right() - format.right(),
                   client.bottom() - format.bottom());
}

void CEditEx::SetBkBitmap(int bitmapId, int border)
{
    SetBkBitmap(m_resources ? m_resources->Bitmap(bitmapId) : QImage(), border);
}

void CEditEx::SetBkBitmap(const QImage& bitmap, int border)
{
    m_border = std::max(0, border);
    m_bkBitmap = bitmap;
    // The base class must not draw a frame of its own around the bitmap's. Border and bitmap are
    // stored first because the next two calls read them.
    setFrame(false);
    ApplyFormatRect(ClientInsideBorder());
    ApplyColours();
}

// Has an effect only with a bitmap, as PaintFrameBitmap reads the flag and runs only then.
void CEditEx::SetSolidBackground(bool solid)
{
    m_solidBackground = solid;
    update();
}

void CEditEx::CopyStyleFrom(const CEditEx& other)
{
    if (&other == this)
        return;
    m_bkColour = other.m_bkColour;
    UpdateBkBrush();
    SetTextColor(other.m_textColour);
    if (other.m_textFont)
        SetTextFontIndirect(&*other.m_textFont);
}

void CEditEx::RestoreSelection()
{
    const auto [start, end] = m_savedSelection;
    // A saved pair of 3 and 7 selects four characters from position 3; an equal pair only places
    // the caret.
    setSelection(start, end - start);
}

void CEditEx::SaveSelection()
{
    if (hasSelectedText())
        m_savedSelection = {selectionStart(), selectionEnd()};
    else
        m_savedSelection = {cursorPosition(), cursorPosition()};
}

void CEditEx::UpdateBkBrush()
{
    ApplyColours();
}

void CEditEx::ApplyColours()
{
    QPalette colours = palette();
    // With a frame bitmap the edit paints no background of its own (the
    // system's null brush): the frame and the solid inner area are ours.
    colours.setColor(QPalette::Base, m_bkBitmap.isNull() ? ColorFromColorRef(m_bkColour) : QColor(Qt::transparent));
    colours.setColor(QPalette::Text, ColorFromColorRef(m_textColour));
    setPalette(colours);
    update();
}

void CEditEx::PaintFrameBitmap(QPainter& painter) const
{
    const int b = m_border;
    const QRect client = rect();
    if (m_solidBackground)
        painter.fillRect(ClientInsideBorder(), ColorFromColorRef(m_bkColour));
    // A border of 3 needs at least 7 x 7 pixels: 0 to 2 for the near corner, 3 for the stretched
    // middle, 4 to 6 for the far corner, which is why the far pieces start at b + 1. With a
    // smaller bitmap nothing but the solid area is painted, if that is on.
    if (m_bkBitmap.isNull() || b <= 0 || m_bkBitmap.width() < 2 * b + 1 || m_bkBitmap.height() < 2 * b + 1)
        return;
    const int w = client.width();
    const int h = client.height();
    // Corners as they are.
    painter.drawImage(QPoint(0, 0), m_bkBitmap, QRect(0, 0, b, b));
    painter.drawImage(QPoint(w - b, 0), m_bkBitmap, QRect(b + 1, 0, b, b));
    painter.drawImage(QPoint(0, h - b), m_bkBitmap, QRect(0, b + 1, b, b));
    painter.drawImage(QPoint(w - b, h - b), m_bkBitmap, QRect(b + 1, b + 1, b, b));
    // The middle column along top and bottom, the middle row along the sides.
    painter.drawImage(QRect(b, 0, w - 2 * b, b), m_bkBitmap, QRect(b, 0, 1, b));
    painter.drawImage(QRect(b, h - b, w - 2 * b, b), m_bkBitmap, QRect(b, b + 1, 1, b));
    painter.drawImage(QRect(0, b, b, h - 2 * b), m_bkBitmap, QRect(0, b, b, 1));
    painter.drawImage(QRect(w - b, b, b, h - 2 * b), m_bkBitmap, QRect(b + 1, b, b, 1));
}

void CEditEx::paintEvent(QPaintEvent* event)
{
    // This painter must end with its block: the base class opens its own on the same widget, and
    // only one may be active at a time.
    if (!m_bkBitmap.isNull()) {
        QPainter painter(this);
        PaintFrameBitmap(painter);
    }
    if (!IsCueVisible()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = m_bkBitmap.isNull() ? rect() : ClientInsideBorder();
    painter.fillRect(area, ColorFromColorRef(m_bkColour));
    // The hint replaces the base class's painting altogether. m_cueFont holds a value here, since
    // m_showCue is set only with one.
    controls::DrawCue(painter, *m_cueFont, m_cueText, m_cueColour, area);
}

void CEditEx::keyPressEvent(QKeyEvent* event)
{
    if (m_validator && controls::IsPasteKey(*event)) {
        PasteValidated();
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Shortcuts (Ctrl+Z, Ctrl+A ...) are no characters to check.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (m_validator && !shortcut && !typed.isEmpty() && typed.at(0).isPrint()) {
        // The characters are checked before the base class gets the event, so a single refused one
        // keeps out the whole key press.
        for (const char32_t c : typed.toStdU32String()) {
            if (!m_validator->IsValidChar(c)) {
                QApplication::beep();
                event->accept();
                SaveSelection();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
    SaveSelection();
}

// Needs a validator; keyPressEvent tests for one before calling. Unlike typing, a mixed text goes
// in partly: with only digits valid, 12a3 is pasted as 123 with a single beep.
void CEditEx::PasteValidated()
{
    if (isReadOnly())
        return;
    const QString pasted = controls::ClipboardTextToNul();
    QString accepted;
    bool refused = false;
    for (const char32_t c : pasted.toStdU32String()) {
        if (m_validator->IsValidChar(c))
            accepted += QString::fromUcs4(&c, 1);
        else
            refused = true;
    }
    if (refused)
        QApplication::beep();
    if (!accepted.isEmpty())
        controls::InsertAsOneUndoStep(*this, accepted);
}

void CEditEx::focusOutEvent(QFocusEvent* event)
{
    // Saved before the base handler runs, as that can drop the selection when the focus goes.
    SaveSelection();
    QLineEdit::focusOutEvent(event);
}

void CEditEx::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_click.Press();
    QLineEdit::mousePressEvent(event);
}

void CEditEx::mouseMoveEvent(QMouseEvent* event)
{
    m_click.Move(event->buttons() & Qt::LeftButton);
    QLineEdit::mouseMoveEvent(event);
}

void CEditEx::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_click.Release(*this);
    QLineEdit::mouseReleaseEvent(event);
}

void CEditEx::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    if (!m_bkBitmap.isNull())
        ApplyFormatRect(ClientInsideBorder());
    else if (m_formatSet)
        UpdateFormatRect(m_formatCharacters);
}

void CEditEx::OnContextCommand(int id)
{
    // Only a direct parent that is a platform::Window gets the command; with another parent or
    // none it is dropped.
    if (auto* window = dynamic_cast<platform::Window*>(parentWidget()))
        window->Handle().PostCommand(static_cast<std::uint32_t>(id), 0);
}

void CEditEx::contextMenuEvent(QContextMenuEvent* event)
{
    std::optional<platform::gui::MenuTemplate> menu;
    if (m_contextMenuId != 0 && m_resources)
        menu = m_resources->Menu(m_contextMenuId);
    const auto firstPopup = menu ? std::find_if(menu->items.begin(), menu->items.end(),
                                                [](const platform::gui::MenuItem& item) { return item.popup; })
                                 : std::vector<platform::gui::MenuItem>::iterator();
    // The test for a menu comes first: without one, firstPopup is a default iterator that must not
    // be compared with a menu's end.
    if (!menu || firstPopup == menu->items.end()) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    QMenu popup(this);
    platform::gui::FillMenu(popup, firstPopup->items);
    // exec waits until the menu closes and gives null when it is dismissed; an action without an
    // id counts as 0 and is not sent.
    if (const QAction* chosen = popup.exec(event->globalPos()); chosen && chosen->data().toInt() != 0)
        OnContextCommand(chosen->data().toInt());
}
