/*
 * Shared helpers for edits that paint their own background and cue. Pasted text is read up to its
 * first NUL and inserted between two forced caret moves, which fence it off in the undo history. A
 * click becomes a command when the press is still recorded at the release and notification is on.
 */
#include "controls/lists/painted_edit_support.h"

#include "platform/gui/dialog_controls.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

namespace controls {

platform::gui::LogFont EditFontRecord(int height, int weight, std::uint8_t pitchAndFamily, std::string_view faceName,
                                      std::uint8_t quality, CDpiScaler* dpi)
{
    CDpiScaler screen = dpi ? *dpi : ScreenDpiScaler();
    platform::gui::LogFont record;
    record.lfHeight = screen.ScaleY(height);
    record.lfWeight = weight;
    record.lfPitchAndFamily = pitchAndFamily;
    record.lfQuality = quality;
    record.lfCharSet = platform::gui::DEFAULT_CHARSET;
    record.lfFaceName = std::string(faceName);
    return record;
}

QString CueTextOf(std::string_view hint)
{
    // An empty hint still gives a text of length 2, so callers test for more than 2 to know
    // whether there is a cue.
    return QStringLiteral("  ") + QString::fromUtf8(hint.data(), static_cast<qsizetype>(hint.size()));
}

void DrawCue(QPainter& painter, const QFont& font, const QString& cue, platform::gui::COLORREF colour,
             const QRect& rect)
{
    painter.setFont(font);
    painter.setPen(platform::gui::ColorFromColorRef(colour));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cue);
}

void PostClickCommand(QWidget& control)
{
    const std::optional<int> id = platform::gui::ControlId(control);
    // Id 0 counts as no id, so such a control posts nothing.
    if (!id || *id == 0)
        return;
    if (auto* window = dynamic_cast<platform::Window*>(control.parentWidget()))
        window->Handle().PostCommand(static_cast<std::uint32_t>(*id), 0);
}

bool IsPasteKey(const QKeyEvent& event)
{
    // The keypad flag is masked out because the modifiers are compared for equality; Insert on the
    // numeric keypad would otherwise not match.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (modifiers == Qt::ControlModifier && event.key() == Qt::Key_V) ||
           (modifiers == Qt::ShiftModifier && event.key() == Qt::Key_Insert) || event.matches(QKeySequence::Paste);
}

QString ClipboardTextToNul()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return {};
    QString text = clipboard->text();
    // A NUL in first place leaves an empty text, which pastes nothing.
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        text.truncate(nul);
    return text;
}

namespace {

// The line edit closes its running undo step whenever the caret moves; two moves
// make sure it moves at least once.
void CloseUndoStep(QLineEdit& edit)
{
    const int length = static_cast<int>(edit.text().size());
    if (length > 0) {
        edit.setCursorPosition(0);
        edit.setCursorPosition(length);
    }
}

void Select(QLineEdit& edit, int start, int end)
{
    // An empty range only places the caret.
    if (end > start)
        edit.setSelection(start, end - start);
    else
        edit.setCursorPosition(start);
}

} // namespace

void InsertAsOneUndoStep(QLineEdit& edit, const QString& text)
{
    // The selection is read first, because the caret moves in CloseUndoStep drop it.
    const bool selected = edit.hasSelectedText();
    const int start = selected ? edit.selectionStart() : edit.cursorPosition();
    const int end = selected ? edit.selectionEnd() : start;
    CloseUndoStep(edit);
    Select(edit, start, end);
    edit.insert(text);
    // The second close leaves the caret at the end of the text, so its place is kept. Replacing
    // "bc" in "abcd" by "X" gives "aXd" with the caret back at 2.
    const int caret = edit.cursorPosition();
    CloseUndoStep(edit);
    edit.setCursorPosition(caret);
}

void ClickTracker::Release(QWidget& control)
{
    if (notify && pressed)
        PostClickCommand(control);
    // Cleared even with notification off, so switching it on later cannot count an old press.
    pressed = false;
}

} // namespace controls
