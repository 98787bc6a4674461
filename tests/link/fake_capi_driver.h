/*
 * Plays the driver's side of a CAPI conversation in memory: a test queues messages, the
 * application waits for a signal and fetches them in order, and its own messages are kept for the
 * test to read. One mutex guards the queue, the record and the flags, and one condition variable
 * serves both the application's wait and the test's waits. The public settings are not locked by
 * the test's writes, so set them before another thread uses the driver.
 */
#pragma once
// A CAPI driver stand-in: one controller with two B-channels unless told
// otherwise, a queue of messages for the application, and a record of every
// message put and every call made.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "link/capi_driver.h"
#include "link/capi_message.h"

class FakeCapiDriver : public CapiDriver {
public:
    bool available = true;
    unsigned installed = 0;
    int controllers = 1;
    int channels = 2;
    unsigned registerResult = 0;
    unsigned putResult = 0;
    unsigned registeredB3Size = 0;
    // While set, WaitForSignal ignores Release and returns only once opened.
    bool gateWaits = false;

    bool IsAvailable() const override { return available; }
    unsigned IsInstalled() override { return installed; }
    unsigned Register(unsigned, unsigned, unsigned, unsigned maxB3Size, unsigned& applicationId) override
    {
        registeredB3Size = maxB3Size;
        // The id is 7 on success and 0 whenever registerResult reports an error.
        applicationId = registerResult == 0 ? 7 : 0;
        return registerResult;
    }
    unsigned Release(unsigned) override
    {
        const std::lock_guard lock(m_lock);
        // Stays set for the object's life, so later ungated waits on an empty queue return 1 at
        // once.
        m_released = true;
        m_signal.notify_all();
        return 0;
    }
    unsigned PutMessage(unsigned, std::span<const std::uint8_t> message) override
    {
        const std::lock_guard lock(m_lock);
        // Recorded even when putResult makes the call fail.
        m_puts.emplace_back(message.begin(), message.end());
        return putResult;
    }
    unsigned GetMessage(unsigned, std::vector<std::uint8_t>& message) override
    {
        const std::lock_guard lock(m_lock);
        if (m_queue.empty()) {
            m_log += 'e';
            m_signal.notify_all();
            return 0x1104;
        }
        message = std::move(m_queue.front());
        m_queue.pop_front();
        m_log += 'g';
        return 0;
    }
    unsigned WaitForSignal(unsigned) override
    {
        // Ungated, 0 means a message is queued; 1 means 20 ms passed or Release came with nothing
        // queued. A gated wait returns 0 whatever the queue holds and logs nothing.
        std::unique_lock lock(m_lock);
        if (gateWaits) {
            m_inGate = true;
            m_signal.notify_all();
            m_signal.wait(lock, [this] { return m_gateOpen; });
            return 0;
        }
        if (!m_signal.wait_for(lock, std::chrono::milliseconds(20), [this] { return !m_queue.empty() || m_released; }))
            return 1;
        if (m_queue.empty())
            return 1;
        m_log += 'w';
        return 0;
    }
    unsigned GetProfile(unsigned controller, CapiProfile& profile) override
    {
        profile.fill(0);
        profile[0] = static_cast<std::uint8_t>(controllers);
        // Controller 0 asks only for the number of controllers, so the channel byte stays 0.
        if (controller != 0)
            profile[2] = static_cast<std::uint8_t>(channels);
        return 0;
    }

    void Queue(std::vector<CapiBytes> messages)
    {
        const std::lock_guard lock(m_lock);
        for (auto& message : messages)
            m_queue.push_back(std::move(message));
        // Wakes all, as waiters with different conditions share the signal.
        m_signal.notify_all();
    }
    std::vector<CapiBytes> Puts()
    {
        const std::lock_guard lock(m_lock);
        return m_puts;
    }
    void ClearPuts()
    {
        const std::lock_guard lock(m_lock);
        m_puts.clear();
    }
    std::string Log()
    {
        const std::lock_guard lock(m_lock);
        return m_log;
    }
    bool WaitUntilQueueEmpty(std::chrono::seconds bound)
    {
        std::unique_lock lock(m_lock);
        // An empty queue alone is not enough: after one message the log reads "wg" while it may
        // still be in handling; "wge" shows that the application came back for more.
        return m_signal.wait_for(lock, bound,
                                 [this] { return m_queue.empty() && !m_log.empty() && m_log.back() == 'e'; });
    }
    bool WaitUntilInGate(std::chrono::seconds bound)
    {
        std::unique_lock lock(m_lock);
        return m_signal.wait_for(lock, bound, [this] { return m_inGate; });
    }
    void OpenGate()
    {
        const std::lock_guard lock(m_lock);
        // Never reset: once open, later gated waits pass straight through.
        m_gateOpen = true;
        m_signal.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_signal;
    std::deque<CapiBytes> m_queue;
    std::vector<CapiBytes> m_puts;
    std::string m_log;
    bool m_released = false;
    bool m_inGate = false;
    bool m_gateOpen = false;
};
