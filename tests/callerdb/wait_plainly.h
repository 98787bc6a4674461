#pragma once
// Waits for a condition another thread makes true, without running the event
// loop; 60 s at most: a bound for a loaded machine, where the worker
// fills a search index with a pause after each step.
#include <chrono>
#include <functional>
#include <thread>

inline bool WaitPlainly(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
