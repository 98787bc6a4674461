#include "controls/buttons/control_timer.h"

#include <QTimer>

#include <algorithm>

#include <utility>

namespace controls {
namespace {

class QtControlTimer final : public ControlTimer {
public:
    explicit QtControlTimer(std::function<void()> onTick) : m_onTick(std::move(onTick))
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_onTick(); });
    }

    void Start(std::uint32_t milliseconds) override
    {
        m_timer.start(static_cast<int>(std::min<std::uint32_t>(milliseconds, 0x7FFFFFFF)));
    }
    void Stop() override { m_timer.stop(); }
    bool IsRunning() const override { return m_timer.isActive(); }

private:
    std::function<void()> m_onTick;
    QTimer m_timer;
};

} // namespace

std::unique_ptr<ControlTimer> MakeControlTimer(const ControlTimerFactory& factory, std::function<void()> onTick)
{
    if (factory)
        return factory(std::move(onTick));
    return std::make_unique<QtControlTimer>(std::move(onTick));
}

} // namespace controls
