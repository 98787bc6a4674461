/*
 * Works from timers, because a modal call blocks its caller while its own event loop still
 * delivers them. RunModalScript queues the script and a time limit before entering the loop;
 * PopupReader polls through a state it shares with its pending timer.
 */
#include "modal_script.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

#include <memory>

namespace windowtest {

int RunModalScript(QDialog& dialog, const std::function<int()>& run, const std::function<void()>& script)
{
    QTimer::singleShot(0, &dialog, script);
    QPointer<QDialog> guard(&dialog);
    QTimer backstop;
    backstop.setSingleShot(true);
    // The QPointer covers a dialog already destroyed. The timer is local, so it cannot fire after
    // this function has returned.
    QObject::connect(&backstop, &QTimer::timeout, [guard] {
        if (guard && guard->isVisible())
            guard->done(-99);
    });
    backstop.start(10000);
    return run();
}

namespace {

void CollectTexts(QWidget& popup, PopupTexts& out)
{
    out.title = popup.windowTitle().toStdString();
    QStringList lines;
    if (auto* box = qobject_cast<QMessageBox*>(&popup))
        lines << box->text();
    // A message box shows its text in a label of its own, so texts already listed are skipped.
    for (const QLabel* label : popup.findChildren<QLabel*>()) {
        if (!label->text().isEmpty() && !lines.contains(label->text()))
            lines << label->text();
    }
    for (const QTextEdit* view : popup.findChildren<QTextEdit*>())
        lines << view->toPlainText();
    out.body = lines.join('\n').toStdString();
    out.seen = true;
}

} // namespace

// Each pending timer holds a reference too, so a poll that fires after the reader is gone still
// finds valid memory.
struct PopupReader::State {
    QPointer<const QWidget> owner;
    PopupTexts texts;
    bool watching = true;
};

namespace {

void PollForPopup(const std::shared_ptr<PopupReader::State>& state)
{
    if (!state->watching)
        return;
    QWidget* popup = QApplication::activeModalWidget();
    if (popup && popup != state->owner && popup->isVisible()) {
        // Read the texts before closing; the pop-up may not outlive its end.
        CollectTexts(*popup, state->texts);
        state->watching = false;
        if (auto* dialog = qobject_cast<QDialog*>(popup))
            dialog->reject();
        else
            popup->close();
        return;
    }
    QTimer::singleShot(10, [state] { PollForPopup(state); });
}

} // namespace

PopupReader::PopupReader(const QWidget* owner) : m_state(std::make_shared<State>())
{
    m_state->owner = owner;
    auto state = m_state;
    QTimer::singleShot(0, [state] { PollForPopup(state); });
}

PopupReader::~PopupReader()
{
    m_state->watching = false;
}

const PopupTexts& PopupReader::Texts() const
{
    return m_state->texts;
}

} // namespace windowtest
