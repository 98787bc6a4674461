#include "link/link_send_thread.h"

#include "app/trace_level.h"
#include "link/comm_interface.h"
#include "link/link_clock.h"
#include "link/link_idle_poller.h"
#include "link/telegram_builders.h"

#include <optional>
#include <utility>

namespace {

// A CCmdTelegram queued for sending is a local command: it is carried out on
// this thread and never reaches the unit, so it takes no sequence number and
// no place in the window (the unit could never acknowledge it).
bool IsLocalCommand(const CBasicTelegram& telegram)
{
    return dynamic_cast<const CCmdTelegram*>(&telegram) != nullptr;
}

bool IsDataTelegram(const CBasicTelegram& telegram)
{
    return !IsLocalCommand(telegram);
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

void TraceTransmit(CCommInterface& link, const CBasicTelegram& telegram)
{
    // The frame counter runs whether or not the dump is on, so numbers stay
    // comparable when tracing is switched on.
    const std::uint8_t frame = link.NextTraceFrameNumber();
    if (GetTelegramTraceLevel() > 0)
        CCommInterface::TraceTelegram(&telegram, 1, link, frame);
}

// What every transmission of a data telegram (first or repeat) leaves behind,
// with the window lock held: its count, time and place in the link's order of
// writes, the trace line, and the reader's lookout for its acknowledge. The
// telegram's new transmission count.
int NoteTransmission(CCommInterface& link, CBasicTelegram& t, std::uint32_t tick)
{
    const int transmissions = t.GetTransmissionCount() + 1;
    t.SetTransmissionCount(transmissions);
    t.SetTransmitTick(tick);
    link.StampTransmitOrder(t);
    TraceTransmit(link, t);
    link.ExpectAcknowledge();
    return transmissions;
}

// The first transmission of a data telegram, with the window lock held: numbers
// it, writes it and puts it into the window.
int TransmitIntoWindow(CCommInterface& link, TelegramPtr telegram, std::uint32_t tick)
{
    CBasicTelegram& t = *telegram;
    const std::uint32_t sequence = link.GetNextSequence();
    t.SetSequence(static_cast<std::uint8_t>(sequence & 0xFF));
    int repeated = 0;
    const int result = t.Execute(link, repeated);
    NoteTransmission(link, t, tick);
    link.AddToAcknowledgeList(std::move(telegram));
    link.SetNextSequence(sequence + 1);
    return result;
}

// With direct sending, a repeat that an acknowledge or reject asked for wakes
// the send thread wherever it waits; it repeats before it takes anything new.
bool RepeatIsDirectSendersWake(const CCommInterface& link)
{
    return link.IsDirectSend() && link.GetRepeatFlag();
}

// The send thread takes the head of the send list while the window has room;
// from then until it is transmitted nobody else sends.
bool TakeHead(TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    platform::CriticalSectionLock lock(link.WindowLock());
    if (link.GetAcknowledgeCount() >= CCommInterface::kWindowSize || RepeatIsDirectSendersWake(link) ||
        !link.PopSendTelegram(s.current))
        return false;
    link.SetSendInProgress(true);
    return true;
}

} // namespace

void LinkTraceTransmit(TG_SEND_STRUCT& s, const CBasicTelegram& telegram)
{
    TraceTransmit(*s.transport, telegram);
}

bool LinkTransmitQueued(CCommInterface& link)
{
    LinkClock* const clock = link.GetSendLoopClock();
    if (!link.IsDirectSend() || clock == nullptr || !link.IsOpen() || link.GetResponseWait())
        return false;
    int sent = 0;
    {
        platform::CriticalSectionLock lock(link.WindowLock());
        // Under the lock: the send thread declares the link up or lost under it.
        if (link.GetLinkState() != 1 || link.IsSendInProgress())
            return false;
        if (link.GetRepeatFlag()) {
            // The send thread repeats; it may be waiting for more to send rather
            // than for an acknowledge.
            link.SendEvent().Set();
            return true;
        }
        if (link.IsNewHeldAfterRepeat())
            return true; // the answer to the repeat takes the rest
        link.SetSendInProgress(true);
        TelegramPtr telegram;
        while (link.GetAcknowledgeCount() < CCommInterface::kWindowSize &&
               link.PopSendTelegramIf(telegram, IsDataTelegram)) {
            TransmitIntoWindow(link, std::move(telegram), clock->Now());
            ++sent;
        }
        link.SetSendInProgress(false);
        // A local command at the head is the send thread's.
        if (link.GetAcknowledgeCount() < CCommInterface::kWindowSize && link.GetSendCount() > 0)
            link.SendEvent().Set();
    }
    if (sent > 0)
        link.Statistics().Add(LinkCounter::Data, sent);
    return true;
}

bool LinkFetchNext(TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    s.current.reset();
    if (!link.IsOpen())
        return false;
    if (TakeHead(s))
        return true;
    if (link.GetAcknowledgeCount() >= CCommInterface::kWindowSize || RepeatIsDirectSendersWake(link))
        return false; // filled by a direct sender meanwhile, or a repeat is due: the wait step takes it
    if (std::exchange(s.pollDue, false))
        return false; // the wait for something to send was spent on the poll's answer
    if (s.clock->Wait(link.SendEvent(), kLinkWait, s.stop) && link.IsOpen())
        return TakeHead(s);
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
        link.SetSendInProgress(false);
        return 1;
    }
    {
        platform::CriticalSectionLock lock(link.WindowLock());
        s.responseResult = TransmitIntoWindow(link, std::move(s.current), s.clock->Now());
        link.SetSendInProgress(false);
    }
    link.Statistics().Add(LinkCounter::Data);
    return 1;
}

int LinkTransmitPollLocked(CCommInterface& link, CBasicTelegram& poll)
{
    int repeated = 0;
    const int result = poll.Execute(link, repeated);
    TraceTransmit(link, poll);
    return result;
}

int LinkTransmitPoll(TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    {
        platform::CriticalSectionLock lock(link.WindowLock());
        s.responseResult = LinkTransmitPollLocked(link, *s.poll);
        ++s.unansweredPolls;
        s.lastPollTick = s.clock->Now();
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
    // Before the write: a direct sender in the write itself (a memory wire)
    // holds back too.
    link.SetNewHeldAfterRepeat(true);
    s.responseResult = t.Execute(link, repeated);
    const int transmissions = NoteTransmission(link, t, s.clock->Now());
    s.repeating = nullptr; // the window may delete it once the lock is gone
    lock.unlock();
    link.Statistics().Add(RepetitionCounter(transmissions));
    return transmissions;
}

bool LinkWaitAcknowledge(TG_SEND_STRUCT& s)
{
    const auto timeout = s.noWait ? std::chrono::milliseconds(0) : s.shortWait.count() > 0 ? s.shortWait : kLinkWait;
    s.noWait = false;
    s.shortWait = std::chrono::milliseconds(0);
    return s.clock->Wait(s.transport->WindowAcknowledgeEvent(), timeout, s.stop);
}

int LinkDeclareUp(TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    {
        // A direct sender sees the link up only with its numbering in place.
        platform::CriticalSectionLock lock(link.WindowLock());
        // The unit's answer to the poll that brought the link up names the
        // sequence it expects next; none received (-1) gives 0xFF.
        link.SetNextSequence(static_cast<std::uint32_t>(link.GetLastAcknowledged()));
        link.SetLinkState(1);
    }
    link.SetLinkUpTime(s.clock->Now());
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

// The answer to a poll on an up link is not waited for on its own: the thread
// waits for something to send, as it would once the answer came, and takes the
// answer when that wait ends. The acknowledge then wakes nobody, and the polls
// keep their 300 ms. Something to send (or a repeat) ends the wait early; the
// answer gets the rest of its time if it is not in yet. True when the wait ran
// its full time.
// The next acknowledgement wait gets what is left of the 300 ms since `since`.
void WaitNextForTheRestSince(TG_SEND_STRUCT& s, std::uint32_t since)
{
    const auto waited = std::chrono::milliseconds(s.clock->Now() - since);
    if (waited < kLinkWait)
        s.shortWait = kLinkWait - waited;
    else
        s.noWait = true;
}

bool WaitForPollAnswerAndWork(TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    const std::uint32_t start = s.clock->Now();
    if (!s.clock->Wait(link.SendEvent(), kLinkWait, s.stop)) {
        s.noWait = true;
        return true;
    }
    WaitNextForTheRestSince(s, start);
    return false;
}

// The shared poller keeps the real time; a test's own clock keeps the thread's
// own waits. Direct senders wake a parked thread when they fill the window.
bool CanPark(TG_SEND_STRUCT& s)
{
    const CCommInterface& link = *s.transport;
    if (s.clock != &LinkClock::Real() || !link.IsDirectSend() || link.GetResponseWait())
        return false;
    if (!s.idlePoller)
        s.idlePoller = LinkIdlePoller::Acquire();
    return s.idlePoller != nullptr;
}

bool NothingToDoWhileParked(const TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    platform::CriticalSectionLock lock(link.WindowLock());
    if (link.GetAcknowledgeCount() > 0 || link.GetRepeatFlag() || link.GetResponseWait())
        return false;
    // Up: nothing queued. Down: no answer yet (queued telegrams wait for the link).
    return link.GetLinkState() == 1 ? link.GetSendCount() == 0 : !link.WindowAcknowledgeEvent().IsSet();
}

// How long a parked thread sleeps before it looks again by itself; it is woken
// for anything it has to do.
constexpr std::chrono::seconds kParkedWait{30};

// The idle wait with the shared poller: the thread sleeps while the poller
// polls, until (link up) something is to be sent or the unit stops answering,
// (link down) the unit answers, or the link closes. It then goes on as after
// its own poll: the last poll's answer gets the rest of its time.
void SleepWhileParked(TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    ParkedLink parked{&link, s.poll.get(), s.lastPollTick, s.unansweredPolls};
    s.idlePoller->Park(parked);
    // Flagged before the last look, so a telegram queued after it wakes the thread.
    link.SetIdleParked(true);
    if (NothingToDoWhileParked(s)) {
        // The poller hands the link back through the send event too.
        while (link.IsOpen() && !s.stop.stop_requested() && !s.clock->Wait(link.SendEvent(), kParkedWait, s.stop)) {}
    }
    link.SetIdleParked(false);
    s.idlePoller->Unpark(parked);
    s.unansweredPolls = parked.unansweredPolls;
    s.lastPollTick = parked.lastPollTick;
    WaitNextForTheRestSince(s, parked.lastPollTick);
}

// Direct senders refill the window from the acknowledges they read: while the
// window holds telegrams and they may send, the acknowledges are theirs.
bool DirectSendersRefill(const CCommInterface& link)
{
    return link.IsDirectSend() && link.GetSendLoopClock() != nullptr && !link.GetResponseWait() &&
           link.GetLinkState() == 1 && link.GetAcknowledgeCount() > 0;
}

// The time the oldest unacknowledged telegram has left for its acknowledge,
// zero once it is due; none while the window is empty. Under the window lock.
std::optional<std::chrono::milliseconds> OldestTimeLeft(const TG_SEND_STRUCT& s)
{
    CBasicTelegram* oldest = nullptr;
    if (!s.transport->PeekOldestUnacknowledged(oldest))
        return std::nullopt;
    const std::uint32_t age = s.clock->Now() - oldest->GetTransmitTick();
    return age < static_cast<std::uint32_t>(kLinkWait.count()) ? kLinkWait - std::chrono::milliseconds(age)
                                                               : std::chrono::milliseconds(0);
}

// What the thread does next beside direct senders, under the window lock; false
// while nothing is left for it.
bool NextStepBesideDirectSenders(TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    const std::optional<std::chrono::milliseconds> left = OldestTimeLeft(s);
    if (link.GetRepeatFlag()) {
        s.state = kLinkStepRepeat;
    } else if (left && left->count() == 0) {
        link.SetRepeatFlag(true);
        s.state = kLinkStepRepeat;
    } else if (link.GetAcknowledgeCount() == 0 ||
               (link.GetAcknowledgeCount() < CCommInterface::kWindowSize && link.GetSendCount() > 0)) {
        s.state = kLinkStepNext; // drained (the usual steps, polls when idle), or room for what waits
    } else {
        return false;
    }
    return true;
}

// The wait step beside direct senders: the thread does not wake for every
// acknowledge (the direct senders act on it), only when something is left for
// it (a repeat asked for, a local command, a telegram they could not take: all
// of them wake it through the send event) or when the oldest telegram's time
// for its acknowledge is up.
void WaitBesideDirectSenders(TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    s.noWait = false;
    s.shortWait = std::chrono::milliseconds(0);
    std::chrono::milliseconds left{0};
    {
        platform::CriticalSectionLock lock(link.WindowLock());
        if (NextStepBesideDirectSenders(s))
            return;
        left = OldestTimeLeft(s).value_or(std::chrono::milliseconds(0));
    }
    s.clock->Wait(link.SendEvent(), left, s.stop);
    // Acknowledges read meanwhile count as answers, as in the usual wait.
    if (s.clock->Wait(link.WindowAcknowledgeEvent(), std::chrono::milliseconds(0), s.stop))
        s.unansweredPolls = 0;
    platform::CriticalSectionLock lock(link.WindowLock());
    if (!NextStepBesideDirectSenders(s))
        s.state = kLinkStepWait;
}

void RunWaitStep(TG_SEND_STRUCT& s)
{
    CCommInterface& link = *s.transport;
    s.pollDue = false;
    if (!s.pollAnswerRides && DirectSendersRefill(link)) {
        WaitBesideDirectSenders(s);
        return;
    }
    bool idleWaitDone = false;
    if (std::exchange(s.pollAnswerRides, false)) {
        if (CanPark(s))
            SleepWhileParked(s);
        else if (link.GetLinkState() == 1)
            idleWaitDone = WaitForPollAnswerAndWork(s);
    }
    if (LinkWaitAcknowledge(s)) {
        s.unansweredPolls = 0;
        if (link.GetLinkState() == 0)
            LinkDeclareUp(s);
        platform::CriticalSectionLock lock(link.WindowLock());
        if (link.GetRepeatFlag()) {
            s.state = kLinkStepRepeat;
        } else if (link.GetAcknowledgeCount() < CCommInterface::kWindowSize) {
            s.state = kLinkStepNext;
            s.pollDue = idleWaitDone;
        } else {
            s.state = kLinkStepWait;
        }
        return;
    }
    if (s.unansweredPolls > kLinkMaxUnansweredPolls && link.GetLinkState() != 0)
        LinkDeclareLost(s);
    platform::CriticalSectionLock lock(link.WindowLock());
    const std::optional<std::chrono::milliseconds> left = OldestTimeLeft(s);
    if (!left) {
        s.state = kLinkStepPoll;
    } else if (left->count() > 0) {
        // A direct sender may have transmitted it while this wait ran: it gets
        // its full time for the acknowledge before it is repeated.
        s.shortWait = *left;
        s.state = kLinkStepWait;
    } else {
        link.SetRepeatFlag(true);
        s.state = kLinkStepRepeat;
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
            // Counted again: a direct sender may have filled the window meanwhile.
            if (link.GetAcknowledgeCount() == 0)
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
        // Up, the answer rides on the wait for something to send; down, the
        // first answer brings the link up at once (a parked thread is woken for it).
        s.pollAnswerRides = true;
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
    transport.SetSendInProgress(false);
    transport.SetLinkState(0);
    transport.Deliver(s.linkDownNotice->Clone());

    transport.SetSendLoopClock(&clock);
    while (transport.IsOpen() && !s.stop.stop_requested())
        RunStep(s);
    transport.SetSendLoopClock(nullptr);
    transport.SetIdleParked(false);
    return 0;
}
