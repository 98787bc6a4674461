#pragma once
// CMacProgressCtrl: a bevelled, glossy bar between two values of a range, in a
// colour ramp made from one bar colour. It can show an indeterminate state
// with moving diagonal stripes, and with dragging enabled the user can move a
// vertical bar: the owner is sent WM_NOTIFY (code 1) with the new start value.
// The caller search list uses one as its draggable position indicator: the
// range is the number of entries, the bar spans the visible ones.
//
// A vertical bar grows from the bottom: start is its lower end, end its upper.
// A horizontal bar runs from the left edge to the end value.
#include "controls/buttons/control_notice.h"
#include "controls/buttons/control_timer.h"
#include "platform/gui/colour.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <array>
#include <memory>

class CMacProgressCtrl : public QWidget {
public:
    using COLORREF = platform::gui::COLORREF;

    static constexpr unsigned kStyleVertical = 4;
    static constexpr int kNotifyStartChanged = 1;
    static constexpr std::uint32_t kAnimationPeriod = 25;
    static constexpr int kAnimationSteps = 20;

    // The colour ramp, in the order the bevel uses it.
    enum Ramp { kBar, kLighter1, kLighter2, kDarker1, kDarker2, kDarkShadow, kMidShadow, kShadow, kRampSize };

    explicit CMacProgressCtrl(QWidget* parent = nullptr);
    ~CMacProgressCtrl() override;

    void SetTimerFactory(controls::ControlTimerFactory factory) { m_timerFactory = std::move(factory); }
    // Where WM_NOTIFY goes (sent at once, while the drag runs).
    void SetNoticeSink(controls::ControlNoticeSink sink) { m_sink = std::move(sink); }

    void SetBarColor(COLORREF colour);
    void SetBkColor(COLORREF colour);
    void SetRange(int lower, int upper);
    // Both clamped into the range; repaints when something changed.
    void SetSpan(int start, int end);
    // start = lower, end = position.
    void SetPos(int position);
    void SetIndeterminate(bool on);
    void SetStyle(unsigned style) { m_style = style; }

    // Set by the owner.
    bool m_dragEnabled = false;
    int m_minimumBarLength = -1;
    COLORREF m_dragColour;

    COLORREF BarColor() const { return m_barColour; }
    COLORREF RampColor(Ramp entry) const { return m_ramp[entry]; }
    int Start() const { return m_start; }
    int End() const { return m_end; }
    int AnimationStep() const { return m_animationStep; }
    bool Dragging() const { return m_dragging; }
    bool Vertical() const { return (m_style & kStyleVertical) != 0; }
    // Where the bar lies in the client area now.
    QRect BarRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void BuildRamp();
    void OnAnimationTick();
    // Moves the bar so that its lower end follows the pointer (offset kept).
    void DragTo(QPoint point);

    controls::ControlTimerFactory m_timerFactory;
    std::unique_ptr<controls::ControlTimer> m_animation;
    controls::ControlNoticeSink m_sink;

    int m_animationStep = 0;
    bool m_indeterminate = false;
    COLORREF m_barColour;
    std::array<COLORREF, kRampSize> m_ramp{};
    COLORREF m_background = 0;
    int m_lower = 0;
    int m_upper = 0;
    int m_end = 0;
    int m_start = 0;
    unsigned m_style = kStyleVertical;
    QRect m_barRect;
    bool m_dragging = false;
    QPoint m_pressPoint;
    QPoint m_pressOffset; // bar right - x, bar bottom - y
    COLORREF m_savedBarColour;
};

// Lightening adds 51 to red, green and blue (capped at 255), darkening takes it
// off (stopping at 0).
platform::gui::COLORREF LightenColour(platform::gui::COLORREF colour);
platform::gui::COLORREF DarkenColour(platform::gui::COLORREF colour);
