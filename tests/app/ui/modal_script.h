#pragma once
// Drives modal windows from a test: a script runs once the modal loop is up,
// and a pop-up that opens meanwhile can be read and closed.
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QDialog;
class QWidget;

namespace windowtest {

// Runs `script` as soon as the dialog's modal loop runs, then returns what
// `run` (the dialog's DoModal) gave. A dialog still open after 10 s is ended
// with -99, so a broken script fails the test instead of hanging it.
int RunModalScript(QDialog& dialog, const std::function<int()>& run, const std::function<void()>& script);

// The texts a pop-up shows: title, message-box text, labels and text views,
// one a line.
struct PopupTexts {
    std::string title;
    std::string body;
    bool seen = false;
};

// While it lives, watches for a modal pop-up other than `owner`: once one is
// up, its texts are kept and it is closed (rejected). Make it before the action
// that opens the pop-up; the watch ends with the object.
class PopupReader {
public:
    explicit PopupReader(const QWidget* owner);
    ~PopupReader();
    PopupReader(const PopupReader&) = delete;
    PopupReader& operator=(const PopupReader&) = delete;

    const PopupTexts& Texts() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace windowtest
