/*
 * Filters the window's UpdateRequest events: one that comes too soon is swallowed and a
 * single-shot timer sends a fresh one later.
 */
#include "platform/gui/paint_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

PaintPacer::PaintPacer(QWidget& window) : QObject(&window), m_window(window)
{
    m_held.setSingleShot(true);
    m_held.setTimerType(Qt::PreciseTimer);
    connect(&m_held, &QTimer::timeout, this, [this] {
        // The held repaint, now; it passes the filter.
        m_releasing = true;
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&m_window, &request);
        m_releasing = false;
    });
    window.installEventFilter(this);
}

bool PaintPacer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window || event->type() != QEvent::UpdateRequest)
        return false;
    const auto now = std::chrono::steady_clock::now();
    const auto since = now - m_lastPaint;
    // The timer's own request passes whatever the clock says, or it could be held again.
    if (!m_releasing && since < kFrame) {
        // A running timer is left alone, so a stream of requests cannot push the repaint back.
        if (!m_held.isActive())
            m_held.start(std::chrono::ceil<std::chrono::milliseconds>(kFrame - since));
        return true;
    }
    m_held.stop();
    m_lastPaint = now;
    return false;
}
