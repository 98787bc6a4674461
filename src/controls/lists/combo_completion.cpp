#include "controls/lists/combo_completion.h"

#include "platform/window.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

CComboCompletion::CComboCompletion(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The completion is ours; the edit's own completer would fight it.
    setCompleter(nullptr);
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CComboCompletion::Complete);
}

void CComboCompletion::SubclassEdit(int enterCommand)
{
    m_enterCommand = enterCommand;
    m_subclassed = true;
}

bool CComboCompletion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != lineEdit() || event->type() != QEvent::KeyPress)
        return QComboBox::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Every key press allows completing again, but deleting never completes.
    m_completeOn = key != Qt::Key_Delete && key != Qt::Key_Backspace;
    if (m_subclassed && (key == Qt::Key_Return || key == Qt::Key_Enter) && HandleEnter())
        return true;
    return QComboBox::eventFilter(watched, event);
}

bool CComboCompletion::HandleEnter()
{
    if (view()->isVisible())
        return false; // the open list takes Enter to choose its item
    QWidget* owner = parentWidget();
    if (!owner)
        return true;
    if (m_enterCommand != 0) {
        if (auto* window = dynamic_cast<platform::Window*>(owner))
            window->Handle().PostCommand(static_cast<std::uint32_t>(m_enterCommand), 0);
        return true;
    }
    QCoreApplication::postEvent(owner,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    return true;
}

void CComboCompletion::Complete(const QString& typed)
{
    if (!m_completeOn || typed.isEmpty())
        return;
    QLineEdit& edit = *lineEdit();
    const qsizetype length = typed.size();
    const bool hadSelection = edit.hasSelectedText();
    const int selStart = hadSelection ? edit.selectionStart() : edit.cursorPosition();
    const int selEnd = hadSelection ? edit.selectionEnd() : edit.cursorPosition();

    int match = -1;
    for (int i = 0; i < count() && match < 0; ++i) {
        if (itemText(i).startsWith(typed, Qt::CaseInsensitive))
            match = i;
    }
    if (match < 0)
        return;                       // the typed text and its selection stay as they are
    const QSignalBlocker quiet(edit); // our own change is no user edit
    setCurrentIndex(match);
    edit.setText(itemText(match));
    if (selEnd < length) {
        // Typing inside the text: the caret stays where the user works.
        edit.setSelection(selStart, selEnd - selStart);
        return;
    }
    edit.setSelection(static_cast<int>(length), static_cast<int>(edit.text().size() - length));
}
