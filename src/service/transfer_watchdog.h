#pragma once
// TransferWatchdog: notices a file transfer that stopped moving. It is armed
// when the transfer starts and fed with every progress report; once it has
// heard nothing for the limit it counts as expired. The clock is handed in so
// that the limit can be tried without waiting for it.
#include <chrono>
#include <functional>

class TransferWatchdog {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kLimit{10000};

    // Without a clock the steady clock is used.
    explicit TransferWatchdog(Clock clock = {});

    void Arm();
    void Feed();
    void Disarm();
    bool IsArmed() const { return m_armed; }
    // Armed, and nothing was heard for the limit or longer.
    bool IsExpired() const;

private:
    Clock m_clock;
    bool m_armed = false;
    std::chrono::steady_clock::time_point m_last{};
};
