#include "link/comm_interface.h"

#include "app/trace_level.h"
#include "link/link_clock.h"
#include "link/link_send_thread.h"
#include "link/telegram_dump.h"
#include "link/telegram_receiver.h"

#include <utility>

CCommInterface::CCommInterface() = default;

CCommInterface::~CCommInterface()
{
    // A transport closes (and so stops this thread) in its own destructor; this
    // is the last line of defence, the device calls are already gone by now.
    SetOpen(false);
    StopLinkSendThread();
    ClearQueues();
}

int CCommInterface::SetConnectionString(std::string_view, std::string_view)
{
    return 0;
}

int CCommInterface::Send(const CBasicTelegram& telegram)
{
    QueueTelegram(telegram.Clone());
    return 1;
}

int CCommInterface::SendLoopTest(int, int)
{
    return 1;
}

int CCommInterface::IsReady()
{
    return 1;
}

int CCommInterface::HangUp()
{
    return 1;
}

int CCommInterface::GetLinkState() const
{
    return m_linkState.load();
}

int CCommInterface::IsConnected()
{
    return 1;
}

int CCommInterface::IsCallActive()
{
    return 1;
}

int CCommInterface::GetInterfaceType() const
{
    return kNoInterface;
}

void CCommInterface::GetStatistics(std::string& text) const
{
    text = m_statistics.Text();
}

void CCommInterface::ResetStatistics()
{
    m_statistics.Reset();
}

void CCommInterface::ShowNoConnectionWindow(bool) {}

int CCommInterface::IsNoConnectionWindowEnabled()
{
    return 1;
}

bool CCommInterface::PopSendTelegram(TelegramPtr& out)
{
    platform::MutexLock lock(m_sendLock);
    if (m_sendList.empty()) {
        out.reset();
        return false;
    }
    out = std::move(m_sendList.front());
    m_sendList.pop_front();
    m_sendCount.store(static_cast<int>(m_sendList.size()), std::memory_order_relaxed);
    return true;
}

bool CCommInterface::PopSendTelegramIf(TelegramPtr& out, bool (*take)(const CBasicTelegram& head))
{
    platform::MutexLock lock(m_sendLock);
    if (m_sendList.empty() || !take(*m_sendList.front())) {
        out.reset();
        return false;
    }
    out = std::move(m_sendList.front());
    m_sendList.pop_front();
    m_sendCount.store(static_cast<int>(m_sendList.size()), std::memory_order_relaxed);
    return true;
}

platform::Event* CCommInterface::GetReaderStoppedEvent()
{
    return nullptr;
}

CCapi* CCommInterface::GetCapi()
{
    return nullptr;
}

void CCommInterface::QueueTelegram(TelegramPtr telegram)
{
    if (!telegram || !IsOpen())
        return; // dropped with the pointer
    {
        platform::MutexLock lock(m_sendLock);
        m_sendList.push_back(std::move(telegram));
        m_sendCount.store(static_cast<int>(m_sendList.size()), std::memory_order_relaxed);
    }
    // Sent at once when the window has room; otherwise the send thread, or the
    // reader on the next acknowledge, takes it. A parked send thread of an up
    // link wakes for either: it keeps the time of what is in the window (a
    // link that is down sends nothing before it is up again).
    if (!LinkTransmitQueued(*this) || (IsIdleParked() && GetLinkState() == 1))
        m_sendEvent.Set();
}

int CCommInterface::GetSendCount() const
{
    return m_sendCount.load(std::memory_order_relaxed);
}

void CCommInterface::FrameAndDeliver(const std::uint8_t* bytes, std::size_t count, TelegramReceiver& receiver,
                                     FrameParseState& state, ReceiveTrace trace)
{
    FeedFrameBytes(bytes, count, receiver.GetReceiveTelegram(), state, this, [&](COBNStyleTelegram& frame) {
        TelegramPtr telegram = receiver.CreateTelegram(frame, &m_statistics);
        if (!telegram)
            return;
        // The frame counter counts traced frames: a receive line takes a number
        // only when it is written.
        if (trace == ReceiveTrace::kOn && GetTelegramTraceLevel() > 0)
            TraceTelegram(telegram.get(), kTraceReceived, *this, NextTraceFrameNumber());
        Deliver(std::move(telegram));
    });
    // An acknowledge in the chunk may have freed a place in the window.
    LinkTransmitQueued(*this);
}

void CCommInterface::Deliver(TelegramPtr telegram)
{
    if (!telegram)
        return;
    platform::WindowHandle owner;
    {
        platform::MutexLock lock(m_receiveLock);
        m_receiveList.push_back(std::move(telegram));
        m_receiveCount.store(static_cast<int>(m_receiveList.size()), std::memory_order_relaxed);
        owner = TakeNoticeOwner();
    }
    if (owner)
        owner.PostCommand(m_notifyCommand.load(), 0);
    m_receiveEvent.Set();
}

void CCommInterface::BeginReceiveDrain()
{
    platform::MutexLock lock(m_receiveLock);
    m_noticePending = false;
}

bool CCommInterface::GetReceivedTelegram(TelegramPtr& out)
{
    platform::WindowHandle owner;
    {
        platform::MutexLock lock(m_receiveLock);
        if (m_receiveList.empty()) {
            out.reset();
            return false;
        }
        out = std::move(m_receiveList.front());
        m_receiveList.pop_front();
        m_receiveCount.store(static_cast<int>(m_receiveList.size()), std::memory_order_relaxed);
        if (!m_receiveList.empty())
            owner = TakeNoticeOwner();
    }
    if (owner)
        owner.PostCommand(m_notifyCommand.load(), 0);
    return true;
}

platform::WindowHandle CCommInterface::TakeNoticeOwner()
{
    if (m_noticePending || !m_ownerWindow)
        return {};
    m_noticePending = true;
    return m_ownerWindow;
}

int CCommInterface::GetReceivedCount() const
{
    return m_receiveCount.load(std::memory_order_relaxed);
}

void CCommInterface::SetNotifyWindow(platform::WindowHandle window, std::uint32_t commandId)
{
    platform::MutexLock lock(m_receiveLock);
    m_ownerWindow = std::move(window);
    m_noticePending = false; // a notice to the window before is no drain of this one
    m_notifyCommand.store(commandId);
}

void CCommInterface::ClearQueues()
{
    // Each list is moved out under its lock and emptied outside it: disposing of a
    // telegram (deleting it, or handing a ring slot back) never runs under a lock.
    std::deque<TelegramPtr> dropped;
    {
        platform::MutexLock lock(m_receiveLock);
        dropped.swap(m_receiveList);
        m_receiveCount.store(0, std::memory_order_relaxed);
    }
    dropped.clear();
    {
        platform::MutexLock lock(m_sendLock);
        dropped.swap(m_sendList);
        m_sendCount.store(0, std::memory_order_relaxed);
    }
    dropped.clear();
    ClearAcknowledgeList();
}

void CCommInterface::RemoveOldest()
{
    if (!m_acknowledgeList.empty())
        m_acknowledgeList.pop_front();
    m_acknowledgeCount.store(static_cast<int>(m_acknowledgeList.size()), std::memory_order_relaxed);
}

void CCommInterface::RemoveNewest()
{
    if (!m_acknowledgeList.empty())
        m_acknowledgeList.pop_back();
    m_acknowledgeCount.store(static_cast<int>(m_acknowledgeList.size()), std::memory_order_relaxed);
}

void CCommInterface::AcknowledgeWindow(std::uint8_t a, int kind)
{
    platform::CriticalSectionLock lock(m_windowLock);
    ApplyAcknowledge(a, kind);
    m_newHeldAfterRepeat = false;
    // The second-repeat request names a telegram of this window; once the window
    // is empty it must not make a later telegram repeat.
    if (m_acknowledgeList.empty())
        m_secondRepeat = false;
}

void CCommInterface::TakeAcknowledge(std::uint8_t sequence, int kind)
{
    AcknowledgeWindow(sequence, kind);
    m_windowAcknowledgeEvent.Set();
    if (IsIdleParked() && GetLinkState() == 0)
        m_sendEvent.Set();
}

void CCommInterface::ApplyAcknowledge(std::uint8_t a, int kind)
{
    m_repeat = false;

    // Taken once, before any change; comparisons wrap at 256.
    const int n = static_cast<int>(m_acknowledgeList.size());
    const std::uint8_t c = n >= 1 ? m_acknowledgeList.front()->GetSequence() : 0xFF;
    const std::uint8_t d = n >= 2 ? m_acknowledgeList.back()->GetSequence() : 0xFF;
    auto is = [a](std::uint8_t base, int offset) {
        return a == static_cast<std::uint8_t>(base + offset);
    };

    if (kind == kTelegramTypeAcknowledge) {
        if (n == 0) {
            m_lastAcknowledged = a;
            return;
        }
        if (is(c, -1)) {
            RemoveOldest();
            m_lastAcknowledged = a;
        } else if (is(c, +1)) {
            // The unit took the repeated oldest: the newest is repeated too, as the
            // unit dropped it while it waited for the oldest, unless it went out
            // after that repeat and so came in order. Repeating it then would make
            // the next acknowledge repeat the one behind it, and so on for good.
            const CBasicTelegram& oldest = *m_acknowledgeList.front();
            const bool newestCameInOrder =
                n >= 2 && m_acknowledgeList.back()->GetTransmitOrder() > oldest.GetTransmitOrder();
            const bool repeatedBefore = oldest.GetTransmissionCount() > 1;
            RemoveOldest();
            if (repeatedBefore && n >= 2 && !newestCameInOrder)
                m_repeat = true;
        } else if (is(c, +2)) {
            RemoveOldest();
        }
        if (n < 2)
            return;
        if (is(d, 0)) {
            if (m_secondRepeat)
                m_repeat = true;
            m_secondRepeat = false;
        } else if (is(d, +1)) {
            RemoveNewest();
        } else if (is(d, +2)) {
            RemoveOldest();
            RemoveNewest();
            m_lastAcknowledged = a;
        }
    } else if (kind == kTelegramTypeReject) {
        if (n == 0) {
            m_lastAcknowledged = a;
            return;
        }
        if (is(c, +2) || is(c, +1)) {
            RemoveOldest();
        } else if (is(c, 0)) {
            m_repeat = true;
            if (n >= 2)
                m_secondRepeat = true;
        } else if (is(c, -1)) {
            RemoveOldest();
            m_lastAcknowledged = a;
        }
        if (n < 2)
            return;
        if (is(d, +2)) {
            RemoveOldest();
            RemoveNewest();
            m_lastAcknowledged = a;
        } else if (is(d, +1)) {
            RemoveNewest();
        } else if (is(d, 0) || is(d, -1)) {
            m_repeat = true;
        }
    }
}

void CCommInterface::ClearAcknowledgeList()
{
    std::deque<TelegramPtr> dropped;
    platform::CriticalSectionLock lock(m_windowLock);
    dropped.swap(m_acknowledgeList);
    m_acknowledgeCount.store(0, std::memory_order_relaxed);
    m_secondRepeat = false;
    m_newHeldAfterRepeat = false;
    while (!dropped.empty()) // newest first
        dropped.pop_back();
}

int CCommInterface::GetLastAcknowledged() const
{
    platform::CriticalSectionLock lock(m_windowLock);
    return m_lastAcknowledged;
}

void CCommInterface::SetLastAcknowledged(int sequence)
{
    platform::CriticalSectionLock lock(m_windowLock);
    m_lastAcknowledged = sequence;
}

int CCommInterface::GetAcknowledgeCount() const
{
    return m_acknowledgeCount.load(std::memory_order_relaxed);
}

bool CCommInterface::PeekOldestUnacknowledged(CBasicTelegram*& out) const
{
    platform::CriticalSectionLock lock(m_windowLock);
    out = m_acknowledgeList.empty() ? nullptr : m_acknowledgeList.front().get();
    return out != nullptr;
}

void CCommInterface::AddToAcknowledgeList(TelegramPtr telegram)
{
    if (!telegram)
        return;
    platform::CriticalSectionLock lock(m_windowLock);
    m_acknowledgeList.push_back(std::move(telegram));
    m_acknowledgeCount.store(static_cast<int>(m_acknowledgeList.size()), std::memory_order_relaxed);
}

void CCommInterface::SetRepeatFlag(bool repeat)
{
    platform::CriticalSectionLock lock(m_windowLock);
    m_repeat = repeat;
}

bool CCommInterface::GetRepeatFlag() const
{
    platform::CriticalSectionLock lock(m_windowLock);
    return m_repeat;
}

std::uint32_t CCommInterface::GetNextSequence() const
{
    platform::CriticalSectionLock lock(m_windowLock);
    return m_nextSequence;
}

void CCommInterface::SetNextSequence(std::uint32_t sequence)
{
    platform::CriticalSectionLock lock(m_windowLock);
    m_nextSequence = sequence;
}

bool CCommInterface::IsSendInProgress() const
{
    platform::CriticalSectionLock lock(m_windowLock);
    return m_sendInProgress;
}

void CCommInterface::SetSendInProgress(bool inProgress)
{
    platform::CriticalSectionLock lock(m_windowLock);
    m_sendInProgress = inProgress;
}

bool CCommInterface::IsNewHeldAfterRepeat() const
{
    platform::CriticalSectionLock lock(m_windowLock);
    return m_newHeldAfterRepeat;
}

void CCommInterface::SetNewHeldAfterRepeat(bool held)
{
    platform::CriticalSectionLock lock(m_windowLock);
    m_newHeldAfterRepeat = held;
}

bool CCommInterface::GetSecondRepeatFlag() const
{
    platform::CriticalSectionLock lock(m_windowLock);
    return m_secondRepeat;
}

void CCommInterface::StartLinkSendThread(LinkClock* clock)
{
    StopLinkSendThread();
    LinkClock& chosen = clock ? *clock : LinkClock::Real();
    m_sendThread = platform::DeferredStartThread(
        "link send",
        [this, &chosen](std::stop_token stop) {
            m_sendThreadId.store(std::this_thread::get_id());
            LinkSendThread(*this, std::move(stop), chosen);
        },
        platform::Thread::kSmallStackBytes);
}

void CCommInterface::StopLinkSendThread()
{
    if (!m_sendThread.IsRunning())
        return;
    if (m_sendThreadId.load() == std::this_thread::get_id()) {
        // Asked from the send thread itself (a local command): it ends on its own.
        m_sendThread.RequestStop();
        return;
    }
    m_sendThread.RequestStop();
    m_sendEvent.Set();
    m_sendThread.Stop();
    m_sendThreadId.store(std::thread::id());
}
