#pragma once
// SharedDatagramReader: a thread ("socket reader") that waits on the sockets
// of many open UDP links at once and calls a socket's handler when it is
// readable. Each link polls its unit every 300 ms; with a thread per link every
// answer woke a thread of its own, with one thread a burst of answers from many
// units costs a few wake-ups.
//
// - Acquire hands out the first reader, which also runs the beat (below);
//   AcquireForSocket hands out the reader for one more socket. A reader and
//   its thread are made when first needed; when the last holder lets it go,
//   its thread ends and is joined (or, let go on the thread itself, ends on
//   its own).
// - One reader serves up to kSocketsPerReader sockets before a second one is
//   made, and then a socket goes to the one with fewer. When thirty units
//   synchronise at once, one reader is busy without a pause and their answers
//   wait for it; with two, the window thread is what they wait for.
// - A handler runs on the reader thread, one at a time, without the reader's
//   lock held: it may take its link's locks, write, add or remove sockets.
// - A handler that asks for a pause (its socket's errors come back to back)
//   has its socket left out of the wait for that long; the thread never sleeps
//   on one socket while the others wait.
// - After ExpectAnswerSoon the readers look for ready sockets without
//   sleeping for a short while (200 us).
// - After CollectAnswersFor a reader with nothing to do sleeps for that
//   long, not woken by a socket, and then takes what came in one go.
// - When several sockets are ready at once (the answers to a round of polls),
//   the thread takes one datagram from each of those that have a
//   DatagramHandler with one call into the system and hands each its own; a
//   socket that has more left is ready again at the next wait.
// - Remove returns when the handler does not run and cannot start any more, so
//   its owner may go at once; on the reader thread (a handler that removes its
//   own socket) it does not wait for itself.
#include "platform/thread.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <sys/types.h>

class SharedDatagramReader {
public:
    // Called on the reader thread when the socket is readable or reports an
    // error; the result is how long to leave the socket out of the wait (zero:
    // not at all).
    using ReadyHandler = std::function<std::chrono::milliseconds()>;
    // Called on the reader thread with a datagram the reader took from the
    // socket: its bytes and length, or the system's error as a negative
    // number (-EAGAIN: nothing was there after all); the result as above.
    using DatagramHandler = std::function<std::chrono::milliseconds(const std::uint8_t* bytes, int result)>;
    // A datagram taken this way is cut off after this many bytes.
    static constexpr int kMaxDatagramBytes = 1024;

    // The first reader, created when none exists. Throws std::system_error
    // when its thread or wait set cannot be made.
    static std::shared_ptr<SharedDatagramReader> Acquire();
    // The reader to Add one more socket to; throws as Acquire.
    static std::shared_ptr<SharedDatagramReader> AcquireForSocket();
    static constexpr std::size_t kSocketsPerReader = 15;
    // A third reader gained nothing for thirty units.
    static constexpr std::size_t kMaxReaders = 2;

    ~SharedDatagramReader();
    SharedDatagramReader(const SharedDatagramReader&) = delete;
    SharedDatagramReader& operator=(const SharedDatagramReader&) = delete;

    // Adds a socket to the wait; its id for Remove, 0 when it cannot be added.
    // The socket must stay open until it is removed.
    std::uint64_t Add(int socket, ReadyHandler handler, DatagramHandler datagramHandler = nullptr);
    void Remove(std::uint64_t id);

    // A telegram that the unit answers at once went out: the readers look for
    // the answer for a short while instead of sleeping, as a wake-up costs
    // more than a round trip on the local network. The sender does not ask
    // which reader its link's answers come to: it writes under locks that a
    // link's closing waits behind.
    static void ExpectAnswerSoon();
    // A round of idle polls went out: the units answer them together, and
    // a reader woken for each answer would wake many times a round. For `span`
    // a reader with nothing ready sleeps instead, then takes what came; an
    // answer later than that wakes it as ever. A datagram of a busy link that
    // comes meanwhile waits as long.
    static void CollectAnswersFor(std::chrono::microseconds span);

    // A job the reader thread runs every `period` between its reads (the
    // first on a whole period of the steady clock, each next one a whole
    // period after the last ended): the links' idle polls, whose answers it then
    // takes in one go instead of waking for each. Another job replaces it, an
    // empty one ends it; SetBeat returns once a running job has returned, and
    // must not be called from the job itself.
    void SetBeat(std::chrono::milliseconds period, std::function<void()> job);

    // The reader thread's id in the system (its /proc/self/task entry); 0
    // until the thread has started.
    pid_t ThreadId() const;

private:
    class Core;
    SharedDatagramReader();

    std::shared_ptr<Core> m_core; // the thread holds it too, so it outlives a reader let go on the thread
    platform::Thread m_thread;
};
