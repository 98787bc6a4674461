#pragma once
// The link send thread: the one writer of data telegrams and polls on a link.
// - numbers each data telegram with a sequence byte (wrapping 255 -> 0);
// - keeps at most 2 data telegrams unacknowledged (the transport's window);
// - waits 300 ms for an acknowledgement and transmits a telegram at most 3 times;
// - polls the unit while it has nothing to send;
// - declares the link up at the first acknowledge or reject, and lost after more
//   than 3 unanswered polls or when a telegram is still unacknowledged after its
//   third transmission.
// The owner learns of link up and down through CCmdTelegram notices (type 0x80,
// parameter 1 up, 0 down) delivered into the transport's own receive list.
#include "link/telegram.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <stop_token>

class CCommInterface;
class LinkClock;
class LinkIdlePoller;

// How long the thread waits for a telegram to send and for an acknowledgement.
constexpr std::chrono::milliseconds kLinkWait{300};
// Transmissions of one data telegram before the link counts as lost.
constexpr int kLinkMaxTransmissions = 3;
// Polls that may go unanswered while the link is up.
constexpr int kLinkMaxUnansweredPolls = 3;
// First parameter byte of the link-state notices.
constexpr std::uint8_t kLinkNoticeDown = 0;
constexpr std::uint8_t kLinkNoticeUp = 1;

// The steps of the send loop.
enum LinkSendStep : int {
    kLinkStepNext = 0,     // take the next telegram to send, if the window has room
    kLinkStepRepeat = 1,   // transmit the oldest unacknowledged telegram again
    kLinkStepTransmit = 2, // transmit the telegram just taken
    kLinkStepPoll = 3,     // poll the unit (3 and 4 are the same step)
    kLinkStepFirstPoll = 4,
    kLinkStepWait = 5, // wait for an acknowledgement
};

// The thread's whole state.
struct TG_SEND_STRUCT {
    CCommInterface* transport = nullptr;
    TelegramPtr current;                 // data telegram taken from the send list, until sent
    CBasicTelegram* repeating = nullptr; // owned by the window; used under the window lock
    std::unique_ptr<CBasicTelegram> poll;
    std::unique_ptr<CBasicTelegram> linkUpNotice;
    std::unique_ptr<CBasicTelegram> linkDownNotice;
    int state = kLinkStepFirstPoll;
    int unansweredPolls = 0; // polls sent since the last acknowledge or reject
    int responseResult = 0;
    bool noWait = false; // the next acknowledgement wait does not wait
    // The next acknowledgement wait is this short (the rest of a telegram's
    // time); zero for the usual wait.
    std::chrono::milliseconds shortWait{0};
    // After a poll on an up link the wait for its answer rides on the wait for
    // something to send: an idle link then sleeps once per poll, not twice.
    bool pollAnswerRides = false;
    // That wait ran its full time with nothing to send: the next poll is due
    // without waiting again.
    bool pollDue = false;
    std::uint32_t lastPollTick = 0; // when the last poll went out
    // Where an idle link parks while one thread polls every idle link (see
    // link_idle_poller.h); taken at the first park, held until the thread ends.
    std::shared_ptr<LinkIdlePoller> idlePoller;
    LinkClock* clock = nullptr;
    std::stop_token stop;
};

// The thread body: runs until the transport's open flag is clear or stop is
// requested. Every wait is at most 300 ms and ends early on a stop request.
int LinkSendThread(CCommInterface& transport, std::stop_token stop, LinkClock& clock);

// The direct send (see CCommInterface::SetDirectSend), on the thread that
// queued a telegram or applied an acknowledge: while direct sending is on, the
// send loop runs (its clock stamps the transmissions), the link is up, no
// repeat is pending, no other send is in progress and the response wait is
// off, transmits data telegrams from the head of the send list until the
// window is full, exactly as the send thread would. A local command at the head
// stops it and wakes the send thread, which carries those out. True when it
// applied: what is left waits for the next acknowledge; false when the caller
// has to wake the send thread itself.
bool LinkTransmitQueued(CCommInterface& link);

// Writes the poll and traces it; the caller holds the window lock and counts it.
int LinkTransmitPollLocked(CCommInterface& link, CBasicTelegram& poll);

// The steps, exposed for the transports' own diagnostics and for tests.
bool LinkFetchNext(TG_SEND_STRUCT& s);
int LinkTransmitData(TG_SEND_STRUCT& s);
int LinkTransmitPoll(TG_SEND_STRUCT& s);
bool LinkTakeRepeatTelegram(TG_SEND_STRUCT& s);
int LinkRepeatData(TG_SEND_STRUCT& s);
bool LinkWaitAcknowledge(TG_SEND_STRUCT& s);
int LinkDeclareUp(TG_SEND_STRUCT& s);
int LinkDeclareLost(TG_SEND_STRUCT& s);
void LinkTraceTransmit(TG_SEND_STRUCT& s, const CBasicTelegram& telegram);
