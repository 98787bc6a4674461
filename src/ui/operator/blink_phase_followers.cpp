#include "ui/operator/blink_phase_followers.h"

#include <algorithm>
#include <functional>
#include <vector>

struct CBlinkPhaseFollowers::State {
    struct Timer;
    std::vector<Timer*> timers;
};

struct CBlinkPhaseFollowers::State::Timer : controls::ControlTimer {
    Timer(std::weak_ptr<State> state, std::function<void()> onTick) : state(std::move(state)), tick(std::move(onTick))
    {
        if (const auto shared = this->state.lock())
            shared->timers.push_back(this);
    }
    ~Timer() override
    {
        if (const auto shared = state.lock())
            std::erase(shared->timers, this);
    }
    void Start(std::uint32_t) override { running = true; }
    void Stop() override { running = false; }
    bool IsRunning() const override { return running; }

    std::weak_ptr<State> state;
    std::function<void()> tick;
    bool running = false;
};

CBlinkPhaseFollowers::CBlinkPhaseFollowers() : m_state(std::make_shared<State>()) {}

CBlinkPhaseFollowers::~CBlinkPhaseFollowers() = default;

controls::ControlTimerFactory CBlinkPhaseFollowers::Factory() const
{
    std::weak_ptr<State> state = m_state;
    return [state](std::function<void()> onTick) -> std::unique_ptr<controls::ControlTimer> {
        return std::make_unique<State::Timer>(state, std::move(onTick));
    };
}

void CBlinkPhaseFollowers::Tick()
{
    // A tick may destroy timers (a tile that goes): each is looked up again.
    const std::vector<State::Timer*> timers = m_state->timers;
    for (State::Timer* const timer : timers) {
        const auto& now = m_state->timers;
        if (std::find(now.begin(), now.end(), timer) != now.end() && timer->running)
            timer->tick();
    }
}

int CBlinkPhaseFollowers::RunningCount() const
{
    return static_cast<int>(std::count_if(m_state->timers.begin(), m_state->timers.end(),
                                          [](const State::Timer* t) { return t->running; }));
}
