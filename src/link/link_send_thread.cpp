#include "link/link_send_thread.h"

#include "app/trace_level.h"
#include "link/comm_interface.h"
#include "link/link_clock.h"
#include "link/telegram_builders.h"

namespace {

// A CCmdTelegram queued for sending is a local command: it is carried out on
// this thread and never reaches the unit, so it takes no sequence number and
// no place in the window (the unit could never acknowledge it).
bool IsLocalCommand(const CBasicTelegram& telegram)
{
    return dynamic_cast<const CCmdTelegram*>(&telegram) != nullptr;
}

std::unique_ptr<CBasicTelegram> MakeNotice(std::uint8_t code)
{
    auto notice = std::make_unique<CCmdTelegram>();
    FillCmdTelegram(*notice, {code});
    return notice;
}

LinkCounter RepetitionCounter(int transmissions)
{
    switch (transmissions) {
    case 1:
        return LinkCounter::OneRepetition;
    case 2:
        return LinkCounter::TwoRepetitions;
    default:
        return LinkCounter::ThreeRepetitions;
    }
}

} // namespace

void LinkTraceTransmit(TG_SEND_STRUCT& s, const CBasicTelegram& telegram)
{
    // The frame counter runs whether or not the dump is on, so numbers stay
    // comparable when tracing is switched on.
    const std::uint8_t frame = s.transport->NextTraceFrameNumber();
    if (GetTelegramTraceLevel() > 0)
        CCommInterface::TraceTelegram(&telegram, 1, *s.transport, frame);
}

bool LinkFetchNext(TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    s.current.reset();
    if (!link.IsOpen())
        return false;
    if (link.PopSendTelegram(s.current))
        return true;
    if (s.clock->Wait(link.SendEvent(), kLinkWait, s.stop) && link.IsOpen())
        return link.PopSendTelegram(s.current);
    return false;
}

int LinkTransmitData(TG_SEND_STRUCT& s)
{
    if (!s.current)
        return 0;
    CCommInterface& link = *s.transport;
    int repeated = 0;
    if (IsLocalCommand(*s.current)) {
        // Outside the window lock: a local command may sleep on this thread.
        s.responseResult = s.current->Execute(link, repeated);
        s.current.reset();
        return 1;
    }
    {
        platform::CriticalSectionLock lock(link.WindowLock());
        CBasicTelegram& t = *s.current;
        t.SetSequence(static_cast<std::uint8_t>(s.nextSequence & 0xFF));
        s.responseResult = t.Execute(link, repeated);
        t.SetTransmissionCount(t.GetTransmissionCount() + 1);
        LinkTraceTransmit(s, t);
        link.AddToAcknowledgeList(std::move(s.current));
        ++s.nextSequence;
    }
    link.Statistics().Add(LinkCounter::Data);
    return 1;
}

int LinkTransmitPoll(TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    {
        platform::CriticalSectionLock lock(link.WindowLock());
        int repeated = 0;
        s.responseResult = s.poll->Execute(link, repeated);
        LinkTraceTransmit(s, *s.poll);
        ++s.unansweredPolls;
    }
    link.Statistics().Add(LinkCounter::Poll);
    return 1;
}

bool LinkTakeRepeatTelegram(TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    platform::CriticalSectionLock lock(link.WindowLock());
    s.repeating = nullptr;
    if (!link.GetRepeatFlag())
        return false;
    link.SetRepeatFlag(false);
    return link.PeekOldestUnacknowledged(s.repeating);
}

int LinkRepeatData(TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    platform::CriticalSectionUniqueLock lock(link.WindowLock());
    if (!LinkTakeRepeatTelegram(s))
        return -1;
    CBasicTelegram& t = *s.repeating;
    if (t.GetTransmissionCount() >= kLinkMaxTransmissions) {
        s.repeating = nullptr;
        lock.unlock();
        link.Statistics().Add(LinkCounter::WithoutSuccess);
        return -2;
    }
    int repeated = 0;
    s.responseResult = t.Execute(link, repeated);
    const int transmissions = t.GetTransmissionCount() + 1;
    t.SetTransmissionCount(transmissions);
    LinkTraceTransmit(s, t);
    s.repeating = nullptr; // the window may delete it once the lock is gone
    lock.unlock();
    link.Statistics().Add(RepetitionCounter(transmissions));
    return transmissions;
}

bool LinkWaitAcknowledge(TG_SEND_STRUCT& s)
{
    const auto timeout = s.noWait ? std::chrono::milliseconds(0) : kLinkWait;
    s.noWait = false;
    return s.clock->Wait(s.transport->WindowAcknowledgeEvent(), timeout, s.stop);
}

int LinkDeclareUp(TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    link.SetLinkState(1);
    link.SetLinkUpTime(s.clock->Now());
    // The unit's answer to the poll that brought the link up names the sequence
    // it expects next; none received (-1) gives 0xFF.
    s.nextSequence = static_cast<std::uint32_t>(link.GetLastAcknowledged());
    link.Deliver(s.linkUpNotice->Clone());
    return 1;
}

int LinkDeclareLost(TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    {
        // The state changes before the notice goes out, so an owner that reads
        // the link state on the notice sees it down already.
        platform::CriticalSectionLock lock(link.WindowLock());
        link.SetRepeatFlag(false);
        link.ClearAcknowledgeList();
        link.SetLinkState(0);
        s.state = kLinkStepFirstPoll;
    }
    link.Deliver(s.linkDownNotice->Clone());
    return 1;
}

namespace {

void RunWaitStep(TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    if (LinkWaitAcknowledge(s)) {
        s.unansweredPolls = 0;
        if (link.GetLinkState() == 0)
            LinkDeclareUp(s);
        platform::CriticalSectionLock lock(link.WindowLock());
        if (link.GetRepeatFlag())
            s.state = kLinkStepRepeat;
        else
            s.state = link.GetAcknowledgeCount() < CCommInterface::kWindowSize ? kLinkStepNext : kLinkStepWait;
        return;
    }
    if (s.unansweredPolls > kLinkMaxUnansweredPolls && link.GetLinkState() != 0)
        LinkDeclareLost(s);
    platform::CriticalSectionLock lock(link.WindowLock());
    if (link.GetAcknowledgeCount() > 0) {
        link.SetRepeatFlag(true);
        s.state = kLinkStepRepeat;
    } else {
        s.state = kLinkStepPoll;
    }
}

void RunStep(TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    switch (s.state) {
    case kLinkStepNext: {
        const int k = link.GetAcknowledgeCount();
        if (k >= CCommInterface::kWindowSize) {
            s.state = kLinkStepWait;
        } else if (LinkFetchNext(s)) {
            s.state = kLinkStepTransmit;
        } else {
            s.state = kLinkStepWait;
            if (k == 0)
                s.noWait = true;
        }
        break;
    }
    case kLinkStepRepeat: {
        const int r = LinkRepeatData(s);
        if (r == -2)
            LinkDeclareLost(s);
        else if (r == -1)
            s.state = kLinkStepNext;
        else
            s.state = kLinkStepWait;
        break;
    }
    case kLinkStepTransmit:
        LinkTransmitData(s);
        s.state = link.GetAcknowledgeCount() < CCommInterface::kWindowSize ? kLinkStepNext : kLinkStepWait;
        break;
    case kLinkStepPoll:
    case kLinkStepFirstPoll:
        LinkTransmitPoll(s);
        s.state = kLinkStepWait;
        break;
    default:
        RunWaitStep(s);
        break;
    }
}

} // namespace

int LinkSendThread(CCommInterface& transport, std::stop_token stop, LinkClock& clock)
{
    TG_SEND_STRUCT s;
    s.transport = &transport;
    s.clock = &clock;
    s.stop = std::move(stop);
    s.linkUpNotice = MakeNotice(kLinkNoticeUp);
    s.linkDownNotice = MakeNotice(kLinkNoticeDown);
    auto poll = std::make_unique<CPollTelegram>();
    BuildPollTelegram(*poll);
    s.poll = std::move(poll);

    // The owner always sees the link down first.
    transport.SetLinkState(0);
    transport.Deliver(s.linkDownNotice->Clone());

    while (transport.IsOpen() && !s.stop.stop_requested())
        RunStep(s);
    return 0;
}
