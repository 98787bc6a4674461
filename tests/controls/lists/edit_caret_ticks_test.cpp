// The caret of a focused painted edit: it blinks while there is text, and its
// timer repaints nothing while the cue text stands in for the caret. An idle
// console keeps such an edit focused, so each needless repaint costs for good.
#include "controls/lists/edit_ex.h"
#include "controls/lists/vex_edit.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/window.h"

#include <QApplication>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr platform::gui::COLORREF kBackground = 0x3A3A3A;
constexpr platform::gui::COLORREF kCorner = 0x2D2D2D;

// Counts the caret's ticks (timer events of the edit's inner objects) and the
// paints of the edit and of the window around it.
class PaintsPerTick : public QObject {
public:
    PaintsPerTick(QWidget& window, QLineEdit& edit) : m_window(window), m_edit(edit) { qApp->installEventFilter(this); }
    ~PaintsPerTick() override { qApp->removeEventFilter(this); }

    // Pumps until `count` ticks more have come; the paints counted meanwhile.
    bool CountOverTicks(int count)
    {
        // The first tick starts the count: what came before it (the focus) is not the caret's.
        ticks = 0;
        if (!platform::PumpFor(10s, [&] { return ticks > 0; }))
            return false;
        ticks = editPaints = windowPaints = 0;
        return platform::PumpFor(10s, [&] { return ticks >= count; });
    }

    int ticks = 0;
    int editPaints = 0;
    int windowPaints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && watched->parent() == &m_edit)
            ++ticks;
        if (event->type() == QEvent::Paint && watched == &m_edit)
            ++editPaints;
        if (event->type() == QEvent::Paint && watched == &m_window)
            ++windowPaints;
        return false;
    }

private:
    QWidget& m_window;
    QLineEdit& m_edit;
};

struct EditCase {
    const char* name;
    std::function<QLineEdit*(QWidget&)> make; // a focusable edit with a cue in the window
    bool opaque;                              // paints its whole rectangle itself
};

TEST(EditCaretTicks, TheCaretTimerRepaintsOnlyWhileTheCaretShows)
{
    CDpiScaler dpi(true, 96, 96);
    const std::vector<EditCase> cases{
        {"rounded painted edit",
         [&dpi](QWidget& window) {
             auto* edit = new CVexEdit(&window);
             edit->SetBkColor(kBackground);
             edit->SetRoundedFrame(true, 10, 10, kCorner);
             edit->SetCueFont(-14, 400, 0, "Tahoma", 0, &dpi);
             edit->SetCueText("Dial Number", 0x646464);
             return edit;
         },
         true},
        {"edit with bitmap frame",
         [&dpi](QWidget& window) {
             auto* edit = new CEditEx(&window);
             edit->SetCueFont(-14, 400, 0, "Tahoma", 0, &dpi);
             edit->SetCueText("Number", 0x646464);
             return edit;
         },
         false},
    };
    // Quick ticks, so that a few come soon.
    QStyleHints* const hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    hints->setCursorFlashTime(80);
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(300, 80);
        QLineEdit* const edit = c.make(window);
        edit->setGeometry(20, 20, 220, 32);
        window.show();
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        PaintsPerTick count(window, *edit);

        ASSERT_TRUE(count.CountOverTicks(4)) << "the caret timer runs while the cue shows";
        EXPECT_EQ(count.editPaints, 0);
        EXPECT_EQ(count.windowPaints, 0);

        QTest::keyClick(edit, Qt::Key_5);
        ASSERT_EQ(edit->text(), "5");
        ASSERT_TRUE(count.CountOverTicks(4));
        EXPECT_GE(count.editPaints, 3) << "the caret blinks once there is text";
        if (c.opaque)
            EXPECT_EQ(count.windowPaints, 0) << "nothing behind the edit is repainted for it";

        edit->clear(); // the cue again: the ticks go quiet again
        ASSERT_TRUE(count.CountOverTicks(4));
        EXPECT_EQ(count.editPaints, 0);
    }
    hints->setCursorFlashTime(flashTime);
}

} // namespace
