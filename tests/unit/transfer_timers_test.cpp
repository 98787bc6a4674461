// The file transfers' timers are restarted on every telegram of a transfer:
// a timer expires once the time of its last start has passed (never before),
// a shorter start brings it forward, and a killed one does not expire.
#include "unit/transfer_timers.h"

#include "unit_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Notes every start and expiry; an expired timer is killed, as the transfers do.
struct NotedTimers {
    struct Event {
        std::uint32_t id;
        Clock::time_point at;
        Clock::duration period; // zero for an expiry
    };

    void Start(std::uint32_t id, std::chrono::milliseconds period)
    {
        events.push_back({id, Clock::now(), period});
        timers.Start(id, static_cast<std::uint32_t>(period.count()));
    }
    int Expiries(std::uint32_t id) const
    {
        int count = 0;
        for (const Event& event : events)
            count += event.id == id && event.period == Clock::duration::zero() ? 1 : 0;
        return count;
    }
    // Every expiry came at least its last start's period after that start.
    void ExpectNoneEarly() const
    {
        for (std::size_t k = 0; k < events.size(); ++k) {
            if (events[k].period != Clock::duration::zero())
                continue;
            for (std::size_t j = k; j-- > 0;) {
                if (events[j].id != events[k].id || events[j].period == Clock::duration::zero())
                    continue;
                EXPECT_GE(events[k].at - events[j].at, events[j].period) << "timer " << events[k].id;
                break;
            }
        }
    }

    std::vector<Event> events;
    TransferTimers timers{[this](std::uint32_t id) {
        events.push_back({id, Clock::now(), Clock::duration::zero()});
        timers.Kill(id);
    }};
};

TEST(TransferTimersTest, RestartedTimerExpiresOnceAfterItsLastStart)
{
    NotedTimers noted;
    noted.Start(4096, 80ms);
    for (int k = 0; k < 4; ++k) {
        unittest::PumpBriefly(30ms);
        noted.Start(4096, 80ms);
    }
    // A loaded machine may pump longer than a period: then the timer expired
    // between two starts, as it should.
    bool restartedInTime = true;
    for (std::size_t k = 1; k < noted.events.size(); ++k)
        restartedInTime = restartedInTime && noted.events[k].at - noted.events[k - 1].at < 80ms;
    const std::size_t startsAndExpiries = noted.events.size();
    ASSERT_TRUE(unittest::PumpUntil([&] { return noted.events.back().period == Clock::duration::zero(); }));
    unittest::PumpBriefly(100ms);
    EXPECT_EQ(noted.events.size(), startsAndExpiries + 1) << "expired once after the last start, then killed";
    if (restartedInTime)
        EXPECT_EQ(noted.Expiries(4096), 1);
    noted.ExpectNoneEarly();
}

TEST(TransferTimersTest, ShorterStartBringsTheExpiryForward)
{
    NotedTimers noted;
    noted.Start(4097, 600000ms);
    noted.Start(4097, 20ms);
    EXPECT_TRUE(unittest::PumpUntil([&] { return noted.Expiries(4097) == 1; }));
    noted.ExpectNoneEarly();
}

TEST(TransferTimersTest, KilledTimerDoesNotExpire)
{
    NotedTimers noted;
    noted.Start(4098, 20ms);
    noted.Start(4099, 20ms);
    noted.Start(4098, 30ms); // restarted, then killed
    noted.timers.Kill(4098);
    EXPECT_TRUE(unittest::PumpUntil([&] { return noted.Expiries(4099) == 1; }));
    unittest::PumpBriefly(100ms);
    EXPECT_EQ(noted.Expiries(4098), 0);
}

} // namespace
