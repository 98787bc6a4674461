/*
 * Supplies the controls' timers: both public functions go through MakeTimer, which prefers the
 * caller's factory and otherwise wraps a QTimer. They differ only in the Qt timer type, which a
 * factory never sees.
 */
#include "controls/buttons/control_timer.h"

#include <QTimer>

#include <algorithm>

#include <utility>

namespace controls {
namespace {

class QtControlTimer final : public ControlTimer {
public:
    QtControlTimer(std::function<void()> onTick, Qt::TimerType type) : m_onTick(std::move(onTick))
    {
        m_timer.setTimerType(type);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_onTick(); });
    }

    void Start(std::uint32_t milliseconds) override
    {
        // QTimer takes a signed int, so the period is capped before the cast; a larger one would
        // turn negative.
        m_timer.start(static_cast<int>(std::min<std::uint32_t>(milliseconds, 0x7FFFFFFF)));
    }
    void Stop() override { m_timer.stop(); }
    bool IsRunning() const override { return m_timer.isActive(); }

private:
    std::function<void()> m_onTick;
    // Declared after m_onTick so that it is destroyed first, and its connection to the callback
    // with it.
    QTimer m_timer;
};

std::unique_ptr<ControlTimer> MakeTimer(const ControlTimerFactory& factory, std::function<void()> onTick,
                                        Qt::TimerType onLoop)
{
    if (factory)
        return factory(std::move(onTick));
    return std::make_unique<QtControlTimer>(std::move(onTick), onLoop);
}

} // namespace

std::unique_ptr<ControlTimer> MakeControlTimer(const ControlTimerFactory& factory, std::function<void()> onTick)
{
    return MakeTimer(factory, std::move(onTick), Qt::PreciseTimer);
}

std::unique_ptr<ControlTimer> MakeAlignedControlTimer(const ControlTimerFactory& factory, std::function<void()> onTick)
{
    return MakeTimer(factory, std::move(onTick), Qt::CoarseTimer);
}

} // namespace controls
