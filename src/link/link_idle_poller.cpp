#include "link/link_idle_poller.h"

#include "link/comm_interface.h"
#include "link/datagram_send_batch.h"
#include "link/link_send_thread.h"
#include "link/shared_datagram_reader.h"
#include "platform/shared_while_held.h"
#include "platform/tick.h"

#include <algorithm>
#include <system_error>

std::shared_ptr<LinkIdlePoller> LinkIdlePoller::Acquire()
{
    return SharedWhileHeld<LinkIdlePoller>([]() -> std::shared_ptr<LinkIdlePoller> {
        try {
            return std::shared_ptr<LinkIdlePoller>(new LinkIdlePoller());
        } catch (const std::system_error&) {
            return nullptr; // no reader thread: the links poll by themselves
        }
    });
}

LinkIdlePoller::LinkIdlePoller() : m_reader(SharedDatagramReader::Acquire())
{
    m_reader->SetBeat(kRound, [this] {
        std::lock_guard guard(m_lock);
        int polled = 0;
        {
            DatagramSendBatch batch; // the round's polls go out with one call, before the lock goes
            polled = PollRound(platform::GetTickCount());
        }
        if (polled > 0)
            SharedDatagramReader::CollectAnswersFor(kAnswersCollected);
    });
}

LinkIdlePoller::~LinkIdlePoller()
{
    m_reader->SetBeat(kRound, nullptr); // returns once a running round is over
}

void LinkIdlePoller::Park(ParkedLink& parked)
{
    std::lock_guard guard(m_lock);
    m_parked.push_back(&parked);
}

void LinkIdlePoller::Unpark(ParkedLink& parked)
{
    std::lock_guard guard(m_lock);
    std::erase(m_parked, &parked);
}

int LinkIdlePoller::PollRound(std::uint32_t now)
{
    int polled = 0;
    std::erase_if(m_parked, [&](ParkedLink* parked) { return PollOne(*parked, now, polled); });
    return polled;
}

bool LinkIdlePoller::PollOne(ParkedLink& parked, std::uint32_t now, int& polled)
{
    if (!parked.polledInRound && now - parked.lastPollTick < static_cast<std::uint32_t>(kPollSpacing.count()))
        return false;
    CCommInterface& link = *parked.link;
    bool handBack = false;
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
            ++polled;
            ++parked.unansweredPolls;
            parked.lastPollTick = now;
            parked.polledInRound = true;
        } else {
            handBack = true;
        }
    }
    if (handBack) {
        link.SendEvent().Set();
        return true;
    }
    link.Statistics().Add(LinkCounter::Poll);
    return false;
}
