#include "link/link_idle_poller.h"

#include "link/comm_interface.h"
#include "link/link_send_thread.h"
#include "platform/tick.h"

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

// Bound of the poller's sleep while no link is parked.
constexpr std::chrono::seconds kIdleBound{5};

Clock::time_point NextBeat(Clock::time_point now)
{
    const auto round = std::chrono::duration_cast<Clock::duration>(LinkIdlePoller::kRound);
    return Clock::time_point((now.time_since_epoch() / round + 1) * round);
}

} // namespace

std::shared_ptr<LinkIdlePoller> LinkIdlePoller::Acquire()
{
    static std::mutex lock;
    static std::weak_ptr<LinkIdlePoller> shared;
    std::lock_guard guard(lock);
    std::shared_ptr<LinkIdlePoller> poller = shared.lock();
    if (!poller) {
        poller.reset(new LinkIdlePoller());
        shared = poller;
    }
    return poller;
}

LinkIdlePoller::LinkIdlePoller()
    : m_thread(
          "link idle polls", [this](const std::stop_token& stop) { Run(stop); }, platform::Thread::kSmallStackBytes)
{
}

LinkIdlePoller::~LinkIdlePoller()
{
    m_thread.Stop();
}

void LinkIdlePoller::Park(ParkedLink& parked)
{
    parked.handedBack = false;
    {
        std::lock_guard guard(m_lock);
        m_parked.push_back(&parked);
    }
    m_parkedChanged.notify_one();
}

void LinkIdlePoller::Unpark(ParkedLink& parked)
{
    std::lock_guard guard(m_lock);
    std::erase(m_parked, &parked);
}

void LinkIdlePoller::Run(const std::stop_token& stop)
{
    std::unique_lock lock(m_lock);
    while (!stop.stop_requested()) {
        if (m_parked.empty()) {
            m_parkedChanged.wait_for(lock, stop, kIdleBound, [this] { return !m_parked.empty(); });
            continue;
        }
        // Every parked link is polled on the same beat, whenever it parked.
        const Clock::time_point beat = NextBeat(Clock::now());
        m_parkedChanged.wait_until(lock, stop, beat, [] { return false; });
        if (stop.stop_requested())
            break;
        PollRound(platform::GetTickCount());
    }
}

void LinkIdlePoller::PollRound(std::uint32_t now)
{
    std::erase_if(m_parked, [&](ParkedLink* parked) { return PollOne(*parked, now); });
}

bool LinkIdlePoller::PollOne(ParkedLink& parked, std::uint32_t now)
{
    if (now - parked.lastPollTick < static_cast<std::uint32_t>(kFreshPoll.count()))
        return false;
    CCommInterface& link = *parked.link;
    {
        platform::CriticalSectionLock window(link.WindowLock());
        bool idle = link.GetAcknowledgeCount() == 0 && !link.GetResponseWait();
        if (link.GetLinkState() == 1) {
            if (link.WindowAcknowledgeEvent().Wait(std::chrono::milliseconds(0)))
                parked.unansweredPolls = 0;
            idle = idle && link.GetSendCount() == 0;
        } else {
            // The answer that brings the link up is its send thread's to take.
            idle = idle && !link.WindowAcknowledgeEvent().IsSet();
        }
        // Work came (its send thread is being woken for it), the unit stopped
        // answering or answered again: the send thread takes the link back.
        if (idle && (link.GetLinkState() == 0 || parked.unansweredPolls <= kLinkMaxUnansweredPolls)) {
            LinkTransmitPollLocked(link, *parked.poll);
            ++parked.unansweredPolls;
            parked.lastPollTick = now;
        } else {
            parked.handedBack = true;
        }
    }
    if (parked.handedBack) {
        link.SendEvent().Set();
        return true;
    }
    link.Statistics().Add(LinkCounter::Poll);
    return false;
}
