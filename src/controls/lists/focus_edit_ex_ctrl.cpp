/*
 * Keeps an edit's input within a set of allowed characters, with a set of its own for the first
 * position, or outside a set of forbidden ones. Single typed characters are judged by
 * AcceptsTypedCharacter and then left to CEditEx; pasted, composed and dropped text goes through
 * InsertFiltered, which filters the new part and then the whole line. The allowed set has
 * precedence: the forbidden one is asked only when the first is not active.
 */
#include "controls/lists/focus_edit_ex_ctrl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {

// The system hands at most this many characters of a dropped file's name over.
constexpr int kMaxDroppedName = 259;

std::u32string CodePoints(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU32String();
}

bool Contains(const std::u32string& set, char32_t c)
{
    return set.find(c) != std::u32string::npos;
}

// The character that starts at the UTF-16 position (a pair counts as one).
char32_t CodePointAt(const QString& text, qsizetype position)
{
    // Callers must pass a position inside the text; a lone surrogate is returned as it is.
    const QChar first = text.at(position);
    if (first.isHighSurrogate() && position + 1 < text.size() && text.at(position + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(position + 1));
    return first.unicode();
}

// Leaves out the keypad flag, so Shift+Insert on the keypad still compares equal to plain Shift.
Qt::KeyboardModifiers Modifiers(const QKeyEvent& event)
{
    return event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool IsCopyKey(const QKeyEvent& event)
{
    const bool ctrl = Modifiers(event) == Qt::ControlModifier;
    return (ctrl && (event.key() == Qt::Key_C || event.key() == Qt::Key_Insert)) || event.matches(QKeySequence::Copy);
}

bool IsPasteKey(const QKeyEvent& event)
{
    return (Modifiers(event) == Qt::ControlModifier && event.key() == Qt::Key_V) ||
           (Modifiers(event) == Qt::ShiftModifier && event.key() == Qt::Key_Insert) ||
           event.matches(QKeySequence::Paste);
}

bool IsCutKey(const QKeyEvent& event)
{
    return (Modifiers(event) == Qt::ControlModifier && event.key() == Qt::Key_X) ||
           (Modifiers(event) == Qt::ShiftModifier && event.key() == Qt::Key_Delete) || event.matches(QKeySequence::Cut);
}

} // namespace

CFocusEditExCtrl::CFocusEditExCtrl(QWidget* parent) : CEditEx(parent)
{
    // A QLineEdit takes dropped text by default; switching drops off keeps that text from getting
    // past the filter.
    EnableFileDrop(false);
}

void CFocusEditExCtrl::SetValidChars(std::optional<std::string_view> validChars,
                                     std::optional<std::string_view> validFirstChars)
{
    m_whitelistOn = validChars.has_value();
    m_validChars = validChars ? CodePoints(*validChars) : std::u32string();
    m_validFirstChars = validFirstChars ? CodePoints(*validFirstChars) : m_validChars;
}

void CFocusEditExCtrl::SetInvalidChars(std::optional<std::string_view> invalidChars)
{
    m_blacklistOn = invalidChars.has_value();
    m_invalidChars = invalidChars ? CodePoints(*invalidChars) : std::u32string();
}

void CFocusEditExCtrl::EnableFileDrop(bool enable)
{
    m_fileDrop = enable;
    setAcceptDrops(enable);
}

// The first character kept is judged by the first set alone. With digits valid and a minus sign
// also allowed in front, x-1-2 loses the x, keeps the leading minus and loses the second one: -12.
// With atStart false the same text gives 12. If no character suits the front, nothing is left.
void CFocusEditExCtrl::FilterText(QString& text, bool atStart) const
{
    std::u32string characters = text.toStdU32String();
    auto removeIf = [&characters](std::size_t from, auto predicate) {
        characters.erase(std::remove_if(characters.begin() + static_cast<std::ptrdiff_t>(from), characters.end(),
                                        predicate),
                         characters.end());
    };
    if (WhitelistActive()) {
        std::size_t rest = 0;
        if (atStart && !m_validFirstChars.empty()) {
            const auto first = std::find_if(characters.begin(), characters.end(),
                                            [this](char32_t c) { return Contains(m_validFirstChars, c); });
            characters.erase(characters.begin(), first);
            rest = characters.empty() ? 0 : 1;
        }
        removeIf(rest, [this](char32_t c) { return !Contains(m_validChars, c); });
    } else if (BlacklistActive()) {
        removeIf(0, [this](char32_t c) { return Contains(m_invalidChars, c); });
    } else {
        return;
    }
    text = QString::fromStdU32String(characters);
}

std::string CFocusEditExCtrl::FilterText(std::string_view utf8, bool atStart) const
{
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    FilterText(text, atStart);
    return text.toStdString();
}

bool CFocusEditExCtrl::AcceptsTypedCharacter(char32_t c) const
{
    const QString current = text();
    const qsizetype start = hasSelectedText() ? selectionStart() : cursorPosition();
    if (WhitelistActive()) {
        // With the same sets, typing 1 before -5 is refused, as the minus would no longer be in
        // front; with the minus selected, the character that follows is 5 and the 1 is taken.
        if (start == 0 && !current.isEmpty()) {
            // The character that will follow the typed one must suit a later
            // position. A selection that runs to the end leaves none to check.
            const qsizetype following = hasSelectedText() ? selectionEnd() : 0;
            if (following < current.size() && !Contains(m_validChars, CodePointAt(current, following)))
                return false;
        }
        const std::u32string& allowed = start == 0 ? m_validFirstChars : m_validChars;
        if (!allowed.empty() && !Contains(allowed, c))
            return false;
    } else if (BlacklistActive() && Contains(m_invalidChars, c)) {
        return false;
    }
    QString single = QString::fromStdU32String(std::u32string(1, c));
    // Decides where the tests above had an empty set to go by and so let the character through.
    FilterText(single, start == 0);
    return !single.isEmpty();
}

bool CFocusEditExCtrl::BlockedFromInput() const
{
    return isReadOnly();
}

void CFocusEditExCtrl::InsertFiltered(QString inserted)
{
    // insert() works on a read-only edit too, so the state must be asked here.
    if (BlockedFromInput())
        return;
    // Taken before insert(), which moves the caret and replaces the selection.
    const qsizetype start = hasSelectedText() ? selectionStart() : cursorPosition();
    FilterText(inserted, start == 0);
    insert(inserted);
    // What was there may no longer suit its place (a leading sign now in the
    // middle), so the whole text is filtered once more.
    const qsizetype caret = cursorPosition();
    QString whole = text();
    // Inserting 3 before -5 gives 3-5, which becomes 35 here.
    FilterText(whole, true);
    if (whole == text())
        return;
    setText(whole);
    // setText puts the caret at the end and clears the undo history; the caret goes back to where
    // it was, or to the end of a shorter text.
    setCursorPosition(static_cast<int>(std::min(caret, whole.size())));
}

void CFocusEditExCtrl::Paste()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        QApplication::beep();
        return;
    }
    const QString pasted = clipboard->text();
    // An empty clipboard text leaves the selection in place; going on would delete it through
    // insert().
    if (pasted.isEmpty())
        return;
    InsertFiltered(pasted);
}

void CFocusEditExCtrl::keyPressEvent(QKeyEvent* event)
{
    // Caught before CEditEx sees the key, so its own paste with the validator is not used here.
    if (IsPasteKey(*event)) {
        Paste();
        event->accept();
        return;
    }
    if (IsCopyKey(*event)) {
        copy();
        event->accept();
        return;
    }
    if (IsCutKey(*event)) {
        cut();
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Only printable text is inserted by the edit; keys like Enter, Escape and
    // Backspace keep their meaning whatever the sets are.
    const bool inserts = !typed.isEmpty() && typed.at(0).isPrint();
    if (!inserts || !(WhitelistActive() || BlacklistActive()))
        return CEditEx::keyPressEvent(event);
    const std::u32string characters = typed.toStdU32String();
    // Counts whole characters, so one that takes a surrogate pair is still single. Several at once
    // are not refused as a group: those that pass go in.
    if (characters.size() == 1) {
        if (AcceptsTypedCharacter(characters.front()))
            return CEditEx::keyPressEvent(event);
        event->accept();
        return;
    }
    InsertFiltered(typed);
    event->accept();
}

void CFocusEditExCtrl::inputMethodEvent(QInputMethodEvent* event)
{
    const QString committed = event->commitString();
    if (committed.isEmpty() || !(WhitelistActive() || BlacklistActive()))
        return CEditEx::inputMethodEvent(event);
    // The composition goes on as usual; the finished text is filtered.
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    // The copy carries no committed text, so the base class updates only the composition and does
    // not insert the raw text as well.
    CEditEx::inputMethodEvent(&composing);
    InsertFiltered(committed);
    event->accept();
}

void CFocusEditExCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // CEditEx's version is not called, so a menu set with SetContextMenuId does not appear in this
    // edit.
    QMenu* menu = createStandardContextMenu();
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        // The menu's paste goes through the filter as the keys do.
        paste->disconnect(this);
        // The built-in connection had to go first, or one click would paste twice, once
        // unfiltered.
        connect(paste, &QAction::triggered, this, [this] { Paste(); });
    }
    // popup() returns at once, so the menu has to free itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

QString CFocusEditExCtrl::DroppedFileName(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return QDir::toNativeSeparators(url.toLocalFile());
    }
    return {};
}

void CFocusEditExCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_fileDrop && !isReadOnly() && !DroppedFileName(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CFocusEditExCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_fileDrop && !isReadOnly() && !DroppedFileName(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CFocusEditExCtrl::dropEvent(QDropEvent* event)
{
    const QString name = DroppedFileName(event->mimeData());
    // The name goes to the caret or replaces the selection, wherever the mouse was, and loses
    // characters the sets do not allow.
    if (m_fileDrop && !name.isEmpty())
        InsertFiltered(name.left(kMaxDroppedName));
    event->acceptProposedAction();
}
