// Main of the test executables that open windows: a full QApplication (the
// scripts run them with QT_QPA_PLATFORM=offscreen).
#include "platform/event_loop_choice.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// A modal window that no test answers holds its test in the window's own event
// loop, where nothing the test waits with runs out: the watch fails the test
// once the same modal window has stayed on top for far longer than any test
// keeps one (a bound for a loaded machine), names the windows that are up, and
// rejects the window so that the test goes on to its end.
class UnansweredModalWatch {
public:
    static constexpr qint64 kBoundMs = 180000;

    UnansweredModalWatch()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Look(); });
        m_poll.start(1000);
    }

private:
    void Look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != m_watched) {
            m_watched = modal;
            m_since.start();
            return;
        }
        if (modal == nullptr || m_since.elapsed() < kBoundMs)
            return;
        std::string windows;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                windows += "\n  \"" + window->windowTitle().toStdString() + "\" (" + window->metaObject()->className() +
                           ")" + (window == modal ? " <- the modal window" : "");
        }
        ADD_FAILURE() << "a modal window stayed unanswered for " << kBoundMs / 1000
                      << " s; the windows that are up:" << windows;
        m_watched = nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer m_poll;
    QPointer<QWidget> m_watched;
    QElapsedTimer m_since;
};

} // namespace

int main(int argc, char** argv)
{
    // Test discovery runs the executable during the build, where no display may exist.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    // The loop the program runs on.
    platform::PreferQtsOwnEventLoop();
    QApplication app(argc, argv);
    const UnansweredModalWatch watch;
    return RUN_ALL_TESTS();
}
