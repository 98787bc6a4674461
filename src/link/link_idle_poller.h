#pragma once
// The idle polls of many links, sent by one thread. An idle link (nothing to
// send, nothing unacknowledged, or down) has only its poll to do every 300 ms;
// with a send thread of its own for each link that is one wake-up per link and
// poll. Instead a link's send thread parks here and sleeps until it has work;
// this thread polls every parked link in one round every 300 ms, so the
// answers of many units come back together. The rules stay the send thread's:
// a poll goes out only while the window is empty; on an up link an answer (any
// acknowledge or reject) clears the count of unanswered polls, and after more
// than three unanswered polls the link goes back to its send thread, which
// declares it lost; on a link that is down the first answer wakes the send
// thread at once (CCommInterface::TakeAcknowledge), which brings it up.
//
// The rounds run on the thread that reads the UDP links' datagrams (they are
// the links that park), on its beat: after a round it takes the answers that
// came meanwhile in one go, where a thread of the poller's own would have
// woken the reader for each. A round's polls are written in one batch
// (link/datagram_send_batch.h): one call into the system for all of them.
//
// Lock order: the reader's beat, the poller's lock, then a link's window lock.
// Nobody takes the poller's lock while holding a window lock.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CBasicTelegram;
class CCommInterface;
class SharedDatagramReader;

// A link parked with the poller. The send thread fills it and parks it; from
// then until Unpark returns only the poller touches it.
struct ParkedLink {
    CCommInterface* link = nullptr;
    CBasicTelegram* poll = nullptr; // the send thread's own poll telegram
    std::uint32_t lastPollTick = 0; // when the last poll went out (system tick)
    int unansweredPolls = 0;
    // The last poll went out in a round (not from the send thread): the next
    // round is a whole round later.
    bool polledInRound = false;
};

class LinkIdlePoller {
public:
    // The poller of the process: made with the first link that parks, its
    // rounds end once the last holder lets it go. Null when it cannot run (no
    // thread for the reader).
    static std::shared_ptr<LinkIdlePoller> Acquire();

    LinkIdlePoller(const LinkIdlePoller&) = delete;
    LinkIdlePoller& operator=(const LinkIdlePoller&) = delete;
    ~LinkIdlePoller();

    void Park(ParkedLink& parked);
    // Returns once no round can touch `parked` any more.
    void Unpark(ParkedLink& parked);

    // The rounds: one every 300 ms, on the same beat for every link. A round
    // starts a whole round after the last one ended, so a link polled in both
    // gets one acknowledge wait between its polls, as from its send thread.
    static constexpr std::chrono::milliseconds kRound{300};
    // A link whose send thread polled it last is polled in the first round
    // that starts more than this after that poll (the tick has whole
    // milliseconds): a link that just parked, after its link was lost say,
    // keeps the spacing too.
    static constexpr std::chrono::milliseconds kPollSpacing{301};
    // How long the readers let the answers to a round come in (thirty units
    // on the local network answer well within it).
    static constexpr std::chrono::microseconds kAnswersCollected{1000};

private:
    LinkIdlePoller();
    // The polls that went out.
    int PollRound(std::uint32_t now);
    // True when the link was handed back to its send thread; counts a poll
    // that went out.
    bool PollOne(ParkedLink& parked, std::uint32_t now, int& polled);

    std::mutex m_lock;
    std::vector<ParkedLink*> m_parked; // guarded by m_lock
    std::shared_ptr<SharedDatagramReader> m_reader;
};
