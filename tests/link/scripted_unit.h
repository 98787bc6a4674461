#pragma once
// Test tools for the link protocol over the memory transport:
// - ManualLinkClock runs the send thread's waits in virtual time: a wait first
//   lets the replies on the wire arrive, then either finds its event set or
//   moves the clock on by the whole time-out. The send loop can then run on the
//   test's own thread, with exact times and in a fixed order.
// - ScriptedUnit plays the unit: it reads every frame the PC writes and answers
//   polls and data telegrams as the test tells it.
#include "link/comm_interface.h"
#include "link/link_clock.h"
#include "link/link_send_thread.h"
#include "link/memory_transport.h"
#include "link/telegram.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <stop_token>
#include <vector>

class ManualLinkClock : public LinkClock {
public:
    std::uint32_t Now() override { return now; }
    bool Wait(platform::Event& event, std::chrono::milliseconds timeout, std::stop_token stop) override
    {
        if (timeout.count() > 0)
            ++timedWaits;
        if (onWait)
            onWait();
        if (stop.stop_requested())
            return false;
        if (event.Wait(std::chrono::milliseconds(0)))
            return true;
        now += static_cast<std::uint32_t>(timeout.count());
        return false;
    }

    std::uint32_t now = 0;
    int timedWaits = 0; // waits that would sleep were nothing there yet
    std::function<void()> onWait;
};

class ScriptedUnit {
public:
    enum class Answer { Acknowledge, Reject, Silent };

    struct Frame {
        std::uint8_t type = 0;
        std::uint8_t sequence = 0;
        std::uint32_t time = 0; // the clock's time when it was written
        int linkState = 0;      // the transport's link state at that moment
        int window = 0;         // unacknowledged telegrams before this one joined
    };

    explicit ScriptedUnit(LinkClock& clock) : m_clock(clock) {}

    // Installs the unit as the transport's peer.
    void Attach(MemoryTransport& link)
    {
        link.SetPeer([this](MemoryTransport& l, std::span<const std::uint8_t> bytes) { OnFrame(l, bytes); });
    }

    // How the unit answers polls: acknowledge with the sequence it expects next.
    bool answerPolls = true;
    // How it answers a data telegram, given the sequence and the transmission
    // number (1 = first) of that sequence; an acknowledge names the next sequence.
    std::function<Answer(std::uint8_t sequence, int transmission)> answerData = [](std::uint8_t, int) {
        return Answer::Acknowledge;
    };
    // The sequence the unit expects next; polls are acknowledged with it.
    std::uint8_t expected = 0;
    // Called after each frame has been handled (for stopping a run).
    std::function<void(const Frame&)> afterFrame;

    std::vector<Frame> Frames() const
    {
        std::lock_guard lock(m_lock);
        return m_frames;
    }
    std::vector<Frame> DataFrames() const
    {
        std::vector<Frame> data;
        for (const Frame& f : Frames())
            if (f.type != kTelegramTypePoll)
                data.push_back(f);
        return data;
    }
    int Count(std::uint8_t type) const
    {
        int n = 0;
        for (const Frame& f : Frames())
            n += f.type == type;
        return n;
    }

private:
    void OnFrame(MemoryTransport& link, std::span<const std::uint8_t> bytes)
    {
        if (bytes.size() < 9)
            return;
        Frame frame{bytes[8], bytes[7], m_clock.Now(), link.GetLinkState(), link.GetAcknowledgeCount()};
        int transmission = 0;
        {
            std::lock_guard lock(m_lock);
            m_frames.push_back(frame);
            for (const Frame& f : m_frames)
                transmission += f.type == frame.type && f.sequence == frame.sequence;
        }
        if (frame.type == kTelegramTypePoll) {
            if (answerPolls)
                Reply(link, kTelegramTypeAcknowledge, expected);
        } else {
            switch (answerData(frame.sequence, transmission)) {
            case Answer::Acknowledge:
                expected = static_cast<std::uint8_t>(frame.sequence + 1);
                Reply(link, kTelegramTypeAcknowledge, expected);
                break;
            case Answer::Reject:
                Reply(link, kTelegramTypeReject, frame.sequence);
                break;
            case Answer::Silent:
                break;
            }
        }
        if (afterFrame)
            afterFrame(frame);
    }

    static void Reply(MemoryTransport& link, std::uint8_t type, std::uint8_t sequence)
    {
        const std::uint8_t parameter[] = {sequence};
        link.PushInbound(MakeUnitFrame(type, parameter));
    }

    LinkClock& m_clock;
    mutable std::mutex m_lock;
    std::vector<Frame> m_frames;
};
