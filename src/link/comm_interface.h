#pragma once
// CCommInterface: the transport a unit object talks to its unit through, one per
// open link (RS-232, UDP, TCP or an ISDN B-channel). The base holds what all of
// them share:
// - the send list (filled by the UI thread, drained by the link send thread or,
//   with direct sending, by the thread that queues or acknowledges),
//   the acknowledge window (telegrams sent and not yet acknowledged, at most 2)
//   and the receive list (filled by the reader and the send thread, drained by
//   the owner), each with its own lock;
// - the hand-over of received telegrams: framing what a reader read, the
//   receive dump line, receive list, command to the owner window, receive event;
// - the acknowledge window rules the receive framer applies for every
//   acknowledge and reject telegram;
// - the link state, the statistics and the link's settings accessors.
// Derived classes supply the device: opening, closing, raw reads and writes,
// their reader thread and their settings dialog.
//
// Lock order: whoever transmits (the link send thread, a direct sender) holds
// the window lock while it writes to the device; a transport may take its own
// device lock inside WriteBytes. The send list's lock may be taken inside the
// window lock. Nothing takes them the other way round. The other locks are
// taken one at a time.
#include "link/frame_parser.h"
#include "link/link_statistics.h"
#include "link/telegram.h"
#include "platform/deferred_start_thread.h"
#include "platform/event.h"
#include "platform/locks.h"
#include "platform/thread.h"
#include "platform/window.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class CCapi;
class CProfileStorage;
class LinkClock;
class TelegramReceiver;

class CCommInterface {
public:
    // The command the unit object asks to be notified with.
    static constexpr std::uint32_t kDefaultNotifyCommand = 40006;
    // The link protocol keeps at most this many data telegrams unacknowledged.
    static constexpr int kWindowSize = 2;

    enum InterfaceType : int { kNoInterface = 0, kRs232 = 1, kIsdn = 2, kTcp = 3, kUdp = 4 };

    CCommInterface();
    // Empties all lists. A transport stops its threads in its own destructor
    // (through Close) before this runs.
    virtual ~CCommInterface();
    CCommInterface(const CCommInterface&) = delete;
    CCommInterface& operator=(const CCommInterface&) = delete;

    // Device operations.
    virtual int SetConnectionString(std::string_view sectionName, std::string_view connection);
    virtual bool Open(std::string_view sectionName) = 0;
    virtual bool Reopen() = 0;
    virtual int Close() = 0;
    // Queues a clone of the telegram for the link send thread (or sends it at
    // once, see SetDirectSend); the caller keeps its own. Always 1 (on a closed
    // link the clone is dropped).
    virtual int Send(const CBasicTelegram& telegram);
    virtual int WriteBytes(const std::uint8_t* bytes, int count) = 0;
    // A data telegram went out and its acknowledge is due: a transport whose
    // reader can look out for it instead of sleeping says so here.
    virtual void ExpectAcknowledge() {}
    virtual int ReadBytes(std::uint8_t* buffer, int maximum) = 0;
    // true: suspends the reader and the send thread; false: resumes each once.
    // Returns the higher of the two previous suspend counts.
    virtual int SuspendThreads(bool suspend) = 0;
    virtual bool WaitForAnyByte(std::uint8_t& byte, int timeoutMs, int count, const std::uint8_t* byteSet) = 0;
    virtual bool ReadByteTimeout(std::uint8_t& byte, int timeoutMs) = 0;
    // Modal settings dialog; stores the settings and, when reopen is set, opens again.
    virtual bool EditSettings(bool reopen) = 0;
    virtual int SendLoopTest(int first, int second);
    virtual int IsReady();
    virtual int HangUp();
    virtual int GetLinkState() const;
    virtual int IsConnected();
    virtual int IsCallActive();
    virtual int GetInterfaceType() const;
    virtual void GetStatistics(std::string& text) const;
    virtual void ResetStatistics();
    virtual void ShowNoConnectionWindow(bool show);
    virtual int IsNoConnectionWindowEnabled();
    // Takes the head of the send list; false (out empty) when there is none.
    virtual bool PopSendTelegram(TelegramPtr& out);
    // Takes the head of the send list only when `take` says yes to it.
    bool PopSendTelegramIf(TelegramPtr& out, bool (*take)(const CBasicTelegram& head));
    // The event the reader sets when it ends; none in the base.
    virtual platform::Event* GetReaderStoppedEvent();
    virtual CCapi* GetCapi();

    // Send list.
    // Appends the telegram and wakes the send thread, unless a direct send took
    // care of it; on a closed link drops it.
    void QueueTelegram(TelegramPtr telegram);
    int GetSendCount() const;

    // Receive list.
    // Whether a reader writes receive lines to the telegram dump (the TCP reader writes none).
    enum class ReceiveTrace { kOn, kOff };
    // What every reader does with a chunk it read: frames it (FeedFrameBytes),
    // builds a telegram for each complete frame with the reader's receiver and,
    // when one was built, traces it as received while the trace level is above
    // 0 (taking the next trace frame number only then) and delivers it.
    void FrameAndDeliver(const std::uint8_t* bytes, std::size_t count, TelegramReceiver& receiver,
                         FrameParseState& state, ReceiveTrace trace = ReceiveTrace::kOn);
    // Appends the telegram, posts the notification command to the owner window
    // (when one is set) and sets the receive event. An empty pointer does nothing.
    // One notice stands for every telegram queued until a drain begins: a
    // burst costs the window thread one notice, not one per telegram.
    void Deliver(TelegramPtr telegram);
    // The owner starts draining the receive list: what is delivered from now on
    // posts a notice of its own.
    void BeginReceiveDrain();
    // Takes the head of the receive list; false (out empty) when there is none.
    // When telegrams stay queued behind the one taken, a notice stands for them
    // while it is handled: a wait in its handler, which turns the event loop,
    // takes them up as it would if each had a notice of its own.
    bool GetReceivedTelegram(TelegramPtr& out);
    int GetReceivedCount() const;
    void SetNotifyWindow(platform::WindowHandle window, std::uint32_t commandId);

    // Empties the receive, send and acknowledge lists, one lock at a time.
    // Unit telegrams of the receive ring go back to it; the rest are deleted.
    void ClearQueues();

    // Acknowledge window. AcknowledgeWindow applies one acknowledge (0x38) or
    // reject (0x3C) telegram carrying `sequence`; the framer sets the
    // window-acknowledge event afterwards.
    void AcknowledgeWindow(std::uint8_t sequence, int kind);
    // What a receive path does with an acknowledge or reject: applies it, sets
    // the window-acknowledge event, and wakes a send thread parked on a link
    // that is down, which then brings the link up.
    void TakeAcknowledge(std::uint8_t sequence, int kind);
    void ClearAcknowledgeList();
    int GetLastAcknowledged() const;
    void SetLastAcknowledged(int sequence);
    int GetAcknowledgeCount() const;
    // The oldest unacknowledged telegram, still owned by the window; callers
    // hold the window lock while they use it.
    bool PeekOldestUnacknowledged(CBasicTelegram*& out) const;
    void AddToAcknowledgeList(TelegramPtr telegram);
    // The repeat flag asks the send thread to transmit the oldest
    // unacknowledged telegram again.
    void SetRepeatFlag(bool repeat);
    bool GetRepeatFlag() const;
    // Set by a reject of the older of two outstanding telegrams: the newer one
    // is to be repeated too once it is acknowledged as received. Per transport,
    // so one unit's reject never repeats another unit's telegram; cleared when
    // the window empties, so it never outlives the telegrams it is about.
    bool GetSecondRepeatFlag() const;
    platform::CriticalSection& WindowLock() const { return m_windowLock; }

    // The number (its low byte) the next data telegram goes out with; shared by
    // the send thread and direct senders, under the window lock.
    std::uint32_t GetNextSequence() const;
    void SetNextSequence(std::uint32_t sequence);
    // Numbers a transmission of a data telegram (first or repeat) in the
    // order of this link's writes; under the window lock.
    void StampTransmitOrder(CBasicTelegram& telegram) { telegram.SetTransmitOrder(++m_transmitOrder); }
    // Set (under the window lock) while a sender holds a telegram it took from
    // the send list and has not put into the window yet: nobody else sends
    // meanwhile (not even the same thread again, from inside a write), so
    // telegrams leave in the order they were queued, numbered one by one.
    bool IsSendInProgress() const;
    void SetSendInProgress(bool inProgress);
    // Set (under the window lock) when the send thread repeats a telegram,
    // cleared by the next acknowledge or reject and when the window is
    // emptied: meanwhile direct senders send nothing new, just as the send
    // thread waits for that answer before it takes the next telegram. (A
    // newer telegram beside a repeated one counts as rejected and is repeated
    // on its acknowledge: one sent after the repeat would be repeated for
    // nothing.)
    bool IsNewHeldAfterRepeat() const;
    void SetNewHeldAfterRepeat(bool held);

    // Direct sending, for a transport that opts in before its send thread
    // starts: while the link is up, the thread that queues a telegram, and the
    // reader that takes an acknowledge which frees a place in the window,
    // transmit the head of the send list themselves (LinkTransmitQueued)
    // instead of waking the send thread for it. That saves one thread wake-up
    // per telegram; the send thread still keeps the time-outs, repeats, polls
    // and local commands. Telegrams, numbers, window and timers are the same.
    // Direct senders keep the send loop's time, so they only send while it runs.
    void SetDirectSend(bool on) { m_directSend.store(on); }
    bool IsDirectSend() const { return m_directSend.load(); }
    // Set while the send thread sleeps parked with the shared idle poller: a
    // telegram queued then wakes it even when a direct sender took it.
    void SetIdleParked(bool parked) { m_idleParked.store(parked); }
    bool IsIdleParked() const { return m_idleParked.load(); }
    // The clock of the running send loop; null while none runs. Set by the loop.
    LinkClock* GetSendLoopClock() const { return m_sendLoopClock.load(); }
    void SetSendLoopClock(LinkClock* clock) { m_sendLoopClock.store(clock); }

    // State shared with the reader, the send thread and the owner.
    bool IsOpen() const { return m_open.load(); }
    void SetOpen(bool open) { m_open.store(open); }
    void SetLinkState(int state) { m_linkState.store(state); }
    std::uint32_t GetLinkUpTime() const { return m_linkUpTime.load(); }
    void SetLinkUpTime(std::uint32_t tick) { m_linkUpTime.store(tick); }
    bool GetResponseWait() const { return m_responseWait.load(); }
    void SetResponseWait(bool wait) { m_responseWait.store(wait); }
    std::uint8_t GetLastResponseCode() const { return m_lastResponseCode.load(); }
    void SetLastResponseCode(std::uint8_t code) { m_lastResponseCode.store(code); }
    int GetResponseTimeout() const { return m_responseTimeout.load(); }
    void SetResponseTimeout(int milliseconds) { m_responseTimeout.store(milliseconds); }
    bool IsSingleByteMode() const { return m_singleByteMode.load(); }
    void SetSingleByteMode(bool on) { m_singleByteMode.store(on); }
    std::uint8_t GetByteCell() const { return m_byteCell.load(); }
    void SetByteCell(std::uint8_t byte) { m_byteCell.store(byte); }
    // The next number of a traced frame (both directions share the count; wraps at 256).
    std::uint8_t NextTraceFrameNumber() { return static_cast<std::uint8_t>(m_traceFrameCounter.fetch_add(1) + 1); }
    const std::string& GetSectionName() const { return m_sectionName; }
    void SetSectionName(std::string_view name) { m_sectionName = name; }

    platform::Event& ResponseEvent() { return m_responseEvent; }
    platform::Event& WindowAcknowledgeEvent() { return m_windowAcknowledgeEvent; }
    platform::Event& ReceiveEvent() { return m_receiveEvent; }
    platform::Event& SendEvent() { return m_sendEvent; }
    platform::Event& ReaderByteEvent() { return m_readerByteEvent; }

    LinkStatistics& Statistics() { return m_statistics; }
    const LinkStatistics& Statistics() const { return m_statistics; }

    // The telegram dump: writes the lines for one telegram sent (direction 1)
    // or received (direction 0) on `link` as frame `frameNumber`. One writer
    // serves every transport of the process.
    static void TraceTelegram(const CBasicTelegram* telegram, int direction, CCommInterface& link,
                              std::uint8_t frameNumber);

protected:
    // The link send thread of this transport. Start it once the device is open
    // (open flag set); it runs a moment later, made off the caller's thread.
    // Stop clears nothing, wakes the thread and joins it (a thread not started
    // yet never runs).
    // A test may pass its own clock; otherwise the real one is used.
    void StartLinkSendThread(LinkClock* clock = nullptr);
    void StopLinkSendThread();
    bool IsLinkSendThreadRunning() const { return m_sendThread.IsRunning(); }

private:
    // The owner window to post a received notice to, when one is set and no
    // notice is outstanding (and marks one outstanding); under the receive lock.
    platform::WindowHandle TakeNoticeOwner();
    // The rows of the acknowledge window; the caller holds the window lock.
    void ApplyAcknowledge(std::uint8_t sequence, int kind);
    void RemoveOldest();
    void RemoveNewest();

    std::atomic<bool> m_responseWait{false};
    std::atomic<std::uint8_t> m_lastResponseCode{0};
    platform::Event m_responseEvent{false};
    platform::Event m_windowAcknowledgeEvent{false};

    // Guarded by the window lock.
    mutable platform::CriticalSection m_windowLock;
    std::deque<TelegramPtr> m_acknowledgeList;
    bool m_repeat = false;
    bool m_secondRepeat = false;
    int m_lastAcknowledged = -1;
    std::uint32_t m_nextSequence = 0;
    std::uint64_t m_transmitOrder = 0;
    bool m_sendInProgress = false;
    bool m_newHeldAfterRepeat = false;
    // The lists' sizes, written under their locks: the counts are read by
    // threads that wait for a list to fill or drain, and a read must not take
    // the lock the reader thread needs for the next datagram.
    std::atomic<int> m_acknowledgeCount{0};
    std::atomic<bool> m_directSend{false};
    std::atomic<bool> m_idleParked{false};
    std::atomic<LinkClock*> m_sendLoopClock{nullptr};

    platform::Event m_receiveEvent{false};
    platform::Event m_sendEvent{false};
    platform::Event m_readerByteEvent{false};
    std::atomic<bool> m_singleByteMode{false};
    std::atomic<std::uint8_t> m_byteCell{0};
    std::atomic<std::uint32_t> m_notifyCommand{0};
    std::atomic<bool> m_open{false};
    std::atomic<int> m_responseTimeout{0};
    std::atomic<std::uint32_t> m_linkUpTime{0};
    std::atomic<std::uint8_t> m_traceFrameCounter{0};
    std::string m_sectionName;

    mutable platform::Mutex m_receiveLock;
    std::deque<TelegramPtr> m_receiveList;
    std::atomic<int> m_receiveCount{0};
    platform::WindowHandle m_ownerWindow; // guarded by the receive lock
    bool m_noticePending = false;         // posted, its drain not begun; receive lock

    mutable platform::Mutex m_sendLock;
    std::deque<TelegramPtr> m_sendList;
    std::atomic<int> m_sendCount{0};

    std::atomic<int> m_linkState{0};
    LinkStatistics m_statistics;

    // Started off the opener's thread: opening a link does not wait for the
    // system to make its thread.
    platform::DeferredStartThread m_sendThread;
    std::atomic<std::thread::id> m_sendThreadId{};
};

// The link's settings live in section "Interfaces\" + name of the settings store;
// name is the link's section name. The store is the link's owner's; without one,
// reads give the default and writes fail.
int GetInterfaceProfileInt(std::string_view name, std::string_view key, int defaultValue, CProfileStorage* storage);
std::string GetInterfaceProfileString(std::string_view name, std::string_view key, std::string_view defaultValue,
                                      CProfileStorage* storage);
// With save set, the store is saved (errors reported) and its result returned;
// otherwise true.
bool WriteInterfaceProfileInt(std::string_view name, std::string_view key, int value, bool save,
                              CProfileStorage* storage);
bool WriteInterfaceProfileString(std::string_view name, std::string_view key, std::string_view value, bool save,
                                 CProfileStorage* storage);
// Saves the settings the operator edited in a link's settings dialog in one go;
// a refusal is reported every time. False without a store.
bool SaveEditedInterfaceSettings(CProfileStorage* storage);
