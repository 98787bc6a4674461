#pragma once
// A message box answered as the operator answers it: a click on its button.
#include "app/ui/vex_tcx_msg_box.h"
#include "controls/buttons/vex_button.h"
#include "support/operator_hands.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Clicks the box's button with this id; false when the box has none.
inline bool ClickBoxButton(CVexTcxMsgBox& box, int id)
{
    const auto buttons = box.VexButtons();
    for (std::size_t k = 0; k < box.Buttons().size() && k < buttons.size(); ++k) {
        if (box.Buttons()[k].id == id) {
            QTest::mouseClick(buttons[k], Qt::LeftButton);
            return true;
        }
    }
    return false;
}

// Answers the next styled box with the button `id` once it is up; *text
// receives its message and *answered tells whether it was answered.
inline void AnswerNextMessageBox(int id, std::shared_ptr<bool> answered, std::string* text = nullptr)
{
    ActOnNextModal<CVexTcxMsgBox>(
        [id, text](CVexTcxMsgBox& box) {
            if (text != nullptr && box.TextControl() != nullptr)
                *text = box.TextControl()->toPlainText().trimmed().toStdString();
            if (!ClickBoxButton(box, id))
                ADD_FAILURE() << "no button " << id;
        },
        std::move(answered));
}

// Answers every styled box that comes up while it lives with the button `id`
// and keeps each box's message, so that a box asked more often than expected
// is counted rather than left waiting for a click.
class EveryMessageBoxAnswered {
public:
    explicit EveryMessageBoxAnswered(int id) : EveryMessageBoxAnswered([id](const std::string&) { return id; }) {}
    // Each box is answered with the button `answer` gives for its message
    // (which may first do what happens while the box is up).
    explicit EveryMessageBoxAnswered(std::function<int(const std::string&)> answer)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, answer = std::move(answer)] {
            auto* box = dynamic_cast<CVexTcxMsgBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || box == m_last)
                return;
            m_last = box;
            m_texts.push_back(box->TextControl() != nullptr ? box->TextControl()->toPlainText().trimmed().toStdString()
                                                            : std::string());
            const int id = answer(m_texts.back());
            if (!ClickBoxButton(*box, id)) {
                ADD_FAILURE() << "no button " << id;
                static_cast<QDialog*>(box)->reject();
            }
        });
        m_poll.start(20);
    }
    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    QTimer m_poll;
    QPointer<CVexTcxMsgBox> m_last;
    std::vector<std::string> m_texts;
};

} // namespace testsupport
