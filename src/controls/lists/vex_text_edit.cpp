/*
 * A multi-line edit with its own colours, a length limit and a cue shown while it is empty. The
 * limit is kept at the two ways in for the user: keyPressEvent refuses typing that does not fit,
 * and insertFromMimeData shortens pasted or dropped text; both ask Room how much is left. SetText
 * does not check the limit, so a text set by the program can be longer. The cue needs both
 * SetCueFont and SetCueText before paintEvent draws it.
 */
#include "controls/lists/vex_text_edit.h"

#include "controls/lists/painted_edit_support.h"
#include "platform/gui/gdi_font.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolTip>

#include <algorithm>
#include <limits>

using platform::gui::ColorFromColorRef;

namespace {

constexpr int kCutNoticeMs = 10000; // long enough to be read

} // namespace

CVexTextEdit::CVexTextEdit(QWidget* parent)
    : QPlainTextEdit(parent), m_bkColour(platform::gui::RGB(255, 255, 255)), m_textColour(platform::gui::RGB(0, 0, 0))
{
    setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next control instead of typing a tab character.
    setTabChangesFocus(true);
    ApplyColours();
}

void CVexTextEdit::SetBkColor(COLORREF colour)
{
    m_bkColour = colour;
    ApplyColours();
}

void CVexTextEdit::SetTextColor(COLORREF colour)
{
    m_textColour = colour;
    ApplyColours();
}

void CVexTextEdit::ApplyColours()
{
    // Starting from the current palette keeps the other roles, such as the selection colours, as
    // they are.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, ColorFromColorRef(m_bkColour));
    colours.setColor(QPalette::Text, ColorFromColorRef(m_textColour));
    setPalette(colours);
}

void CVexTextEdit::SetTextFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view faceName,
                               std::uint8_t quality, CDpiScaler* dpi)
{
    setFont(platform::gui::FontFromLogFont(
        controls::EditFontRecord(height, weight, pitchAndFamily, faceName, quality, dpi)));
}

void CVexTextEdit::SetCueFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view faceName,
                              std::uint8_t quality, CDpiScaler* dpi)
{
    platform::gui::LogFont record = controls::EditFontRecord(height, weight, pitchAndFamily, faceName, quality, dpi);
    record.lfItalic = 1;
    m_cueFont = platform::gui::FontFromLogFont(record);
    // This alone switches the cue on; SetCueText without a cue font shows nothing.
    m_hasCue = true;
    viewport()->update();
}

void CVexTextEdit::SetCueText(std::string_view text, COLORREF colour)
{
    m_cueText = controls::CueTextOf(text);
    m_cueColour = colour;
    viewport()->update();
}

std::string CVexTextEdit::Text() const
{
    return toPlainText().toStdString();
}

void CVexTextEdit::SetText(const std::string& text)
{
    // Signals are blocked during the change, so textChanged reaches only listeners to the user's
    // edits.
    const QSignalBlocker quiet(this);
    setPlainText(QString::fromStdString(text));
}

int CVexTextEdit::Room() const
{
    // A limit of 0 or less means no limit.
    if (m_limit <= 0)
        return std::numeric_limits<int>::max();
    const QTextCursor cursor = textCursor();
    // The document counts one closing paragraph mark beyond the text.
    const int length = document()->characterCount() - 1;
    // Selected text counts as free, because the insertion replaces it: limit 100, length 98 and 5
    // selected leave 7. The result is negative when the text is already over the limit. Lengths
    // are in UTF-16 units, like the sizes it is compared with.
    return m_limit - (length - (cursor.selectionEnd() - cursor.selectionStart()));
}

void CVexTextEdit::keyPressEvent(QKeyEvent* event)
{
    // A key that types: a printable text, or Enter for a new line.
    const QString typed = event->text();
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Backspace, the arrow keys and Ctrl shortcuts are not typing and go through even when the
    // edit is full. A paste by shortcut is measured later, in insertFromMimeData.
    const bool types = newLine || (!typed.isEmpty() && typed.front().isPrint() &&
                                   !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)));
    if (types && Room() < (newLine ? 1 : static_cast<int>(typed.size()))) {
        // Accepting the refused key keeps Qt from passing it on to the parent widget.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CVexTextEdit::insertFromMimeData(const QMimeData* source)
{
    const int room = Room();
    // Text that fits, or data without text, takes Qt's normal path.
    if (source == nullptr || !source->hasText() || source->text().size() <= room) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Room can be negative, and left() would then return the whole text, hence the floor of 0.
    QString text = source->text().left(std::max(room, 0));
    // Never half of a character that takes two units.
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    insertPlainText(text);
    // What was left out is said where the text went, never dropped without a word.
    const auto left = source->text().size() - text.size();
    QToolTip::showText(viewport()->mapToGlobal(cursorRect().bottomLeft()),
                       QStringLiteral("Only %1 characters fit here: the last %2 characters of the text were left out.")
                           .arg(m_limit)
                           .arg(left),
                       this, QRect(), kCutNoticeMs);
}

void CVexTextEdit::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // The callback runs after Qt has finished its own focus handling.
    if (m_onLeave)
        m_onLeave();
}

void CVexTextEdit::paintEvent(QPaintEvent* event)
{
    // Qt paints first, so the cue lies on top of the background it fills.
    QPlainTextEdit::paintEvent(event);
    // The cue stands in the empty edit, as in the single-line edits beside it.
    if (!m_hasCue || m_cueText.size() <= 2 || !document()->isEmpty())
        return;
    QPainter painter(viewport());
    // The document's margin puts the cue where the first typed character will stand.
    const int margin = static_cast<int>(document()->documentMargin());
    controls::DrawCue(painter, m_cueFont, m_cueText, m_cueColour, viewport()->rect().adjusted(margin, margin, 0, 0));
}
