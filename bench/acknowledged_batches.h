#pragma once
// The measuring loop of the link round-trip benchmarks: each iteration sends a
// batch of data telegrams and waits until the link holds none of them and the
// simulated unit took them all.
#include "link/comm_interface.h"
#include "link/telegram.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

// Polls `done` until it holds (false after 30 s). A pause of 0 yields between
// polls (a fast link); a slow channel is polled with the pause.
inline bool WaitUntil(const auto& done, std::chrono::microseconds pause = {},
                      std::chrono::seconds bound = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (pause.count() == 0)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(pause);
    }
    return true;
}

// `unit` is the simulated unit (anything with Counters().dataAccepted). With
// `beside`, a benchmark of manual time times each batch alone and runs beside()
// after it, untimed: the bound measured in the same span as the figure.
inline void SendAcknowledgedBatches(benchmark::State& state, CCommInterface& link, const auto& unit,
                                    const CKplTelegram& telegram, int batch, std::chrono::microseconds pause = {},
                                    const std::function<void()>& beside = {})
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto target = unit.Counters().dataAccepted + static_cast<std::uint64_t>(batch);
        for (int i = 0; i < batch; ++i)
            link.Send(telegram);
        if (!WaitUntil(
                [&] {
                    return link.GetSendCount() == 0 && link.GetAcknowledgeCount() == 0 &&
                           unit.Counters().dataAccepted >= target;
                },
                pause)) {
            state.SkipWithError("telegrams were not acknowledged");
            break;
        }
        if (beside) {
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            beside();
        }
    }
}
