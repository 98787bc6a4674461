#pragma once
// PaintPacer: a window repaints at most once per frame. Qt paints the changed
// parts of a window once per turn of its event loop; while thirty units come
// online, their tiles change many times a frame, and each change would be
// painted on its own. The pacer holds a repaint that comes less than a frame
// after the last one until the frame is over; the changed parts stay marked,
// so nothing is lost, and one repaint then draws them all.
#include <QObject>
#include <QTimer>

#include <chrono>

class QWidget;

class PaintPacer : public QObject {
public:
    // Thirty repaints a second: enough for states, blinking and level meters,
    // and it leaves the window thread to the telegrams while units come online.
    static constexpr std::chrono::milliseconds kFrame{33};

    // Paces the top-level window; owned by it.
    explicit PaintPacer(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    QTimer m_held;
    std::chrono::steady_clock::time_point m_lastPaint{};
    bool m_releasing = false;
};
