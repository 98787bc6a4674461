#pragma once
// A message box answered as the operator answers it: a click on its button.
#include "app/ui/vex_tcx_msg_box.h"
#include "controls/buttons/vex_button.h"
#include "support/operator_hands.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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

inline std::string BoxText(const CVexTcxMsgBox& box)
{
    return box.TextControl() != nullptr ? box.TextControl()->toPlainText().trimmed().toStdString() : std::string();
}

// Answers, while it lives, each styled box that comes up and that `takes`
// accepts, with the button `answer` gives for its message (which may first do
// what happens while the box is up), and keeps each box's message.
class BoxesAnswered {
public:
    BoxesAnswered(std::function<int(const std::string&)> answer, std::function<bool(const CVexTcxMsgBox&)> takes)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, answer = std::move(answer), takes = std::move(takes)] {
            auto* box = dynamic_cast<CVexTcxMsgBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || box == m_last || !takes(*box))
                return;
            m_last = box;
            m_texts.push_back(BoxText(*box));
            const int id = answer(m_texts.back());
            if (!ClickBoxButton(*box, id)) {
                ADD_FAILURE() << "no button " << id << " on the box: " << m_texts.back();
                static_cast<QDialog*>(box)->reject();
            }
        });
        m_poll.start(20);
    }
    // The messages of the boxes it answered.
    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    QTimer m_poll;
    QPointer<CVexTcxMsgBox> m_last;
    std::vector<std::string> m_texts;
};

// A box that a test lets come up whenever it comes, such as the refusal of a
// unit's link that cannot open on this machine: while this lives, each box
// whose message begins with `textStart` is answered with the button `id` at
// once, and the other hands here (AnswerNextMessageBox, EveryMessageBoxAnswered)
// leave it alone, so it neither takes their answer nor waits for a click.
class AllowedMessageBox : public BoxesAnswered {
public:
    AllowedMessageBox(std::string textStart, int id)
        : BoxesAnswered([id](const std::string&) { return id; },
                        [this](const CVexTcxMsgBox& box) { return Matches(box); }),
          m_textStart(std::move(textStart))
    {
        Registered().push_back(this);
    }
    ~AllowedMessageBox() { std::erase(Registered(), this); }
    AllowedMessageBox(const AllowedMessageBox&) = delete;
    AllowedMessageBox& operator=(const AllowedMessageBox&) = delete;

    // Whether a living AllowedMessageBox answers this box.
    static bool Allows(const CVexTcxMsgBox& box)
    {
        return std::ranges::any_of(Registered(),
                                   [&](const AllowedMessageBox* allowed) { return allowed->Matches(box); });
    }

private:
    static std::vector<AllowedMessageBox*>& Registered()
    {
        static std::vector<AllowedMessageBox*> registered;
        return registered;
    }
    bool Matches(const CVexTcxMsgBox& box) const { return BoxText(box).starts_with(m_textStart); }

    std::string m_textStart;
};

// Answers the next styled box with the button `id` once it is up; *text
// receives its message and *answered tells whether it was answered.
inline void AnswerNextMessageBox(int id, std::shared_ptr<bool> answered, std::string* text = nullptr)
{
    ActOnNextModal<CVexTcxMsgBox>(
        [id, text](CVexTcxMsgBox& box) {
            if (text != nullptr)
                *text = BoxText(box);
            if (!ClickBoxButton(box, id))
                ADD_FAILURE() << "no button " << id;
        },
        std::move(answered), [](const CVexTcxMsgBox& box) { return !AllowedMessageBox::Allows(box); });
}

// Answers every styled box that comes up while it lives with the button `id`
// and keeps each box's message, so that a box asked more often than expected
// is counted rather than left waiting for a click.
class EveryMessageBoxAnswered : public BoxesAnswered {
public:
    explicit EveryMessageBoxAnswered(int id) : EveryMessageBoxAnswered([id](const std::string&) { return id; }) {}
    // Each box is answered with the button `answer` gives for its message
    // (which may first do what happens while the box is up).
    explicit EveryMessageBoxAnswered(std::function<int(const std::string&)> answer)
        : BoxesAnswered(std::move(answer), [](const CVexTcxMsgBox& box) { return !AllowedMessageBox::Allows(box); })
    {
    }
};

} // namespace testsupport
