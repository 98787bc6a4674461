#pragma once
// UnitIoGroup: one I/O thread that serves the sockets of one or more simulated
// units; a unit without a group to share has one of its own. A process that simulates many
// units spreads them over a few groups: a datagram to a unit whose thread
// sleeps costs the sender the wake-up of that thread, which on loopback is
// the PC's cost, while a real unit has a processor of its own that never
// needs waking. With a thread per unit, thirty units cost the PC thirty
// wake-ups for every round of polls; a group's thread, already awake for
// one of its units, takes the next unit's datagram without one.
//
// A member's work (its handlers, the tasks handed to its I/O thread) runs on
// the group's thread, one member at a time, with the group's lock held, so
// Leave returns only when the thread is done with the member.
#include "platform/thread.h"
#include "platform/unique_fd.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include <poll.h>

namespace unitsim {

class UnitIoGroup {
public:
    // What a unit does in one pass of the loop.
    class Member {
    public:
        // Appends the descriptors to watch; HandlePolled gets them back.
        virtual void AddPollFds(std::vector<pollfd>& fds) = 0;
        // How long the pass may wait at most, no longer than `limit`.
        virtual int PollTimeoutMs(int limit) const = 0;
        virtual void HandlePolled(std::span<const pollfd> fds) = 0;

    protected:
        ~Member() = default;
    };

    // Starts the thread. Throws std::system_error when it cannot be made.
    UnitIoGroup();
    ~UnitIoGroup(); // every member has left
    UnitIoGroup(const UnitIoGroup&) = delete;
    UnitIoGroup& operator=(const UnitIoGroup&) = delete;

    std::thread::id ThreadId() const { return m_threadId.load(); }
    void Join(Member& member);
    // Returns once the thread does not touch the member any more. On the
    // group's thread (a member's handler) it takes effect from the next member on.
    void Leave(Member& member);

    // The groups for `units` simulated units, one per eight; unit k goes to
    // group k modulo their count. Throws as the constructor.
    static std::vector<std::shared_ptr<UnitIoGroup>> ForUnits(int units);

private:
    void Run(const std::stop_token& stop);
    void Wake();

    std::recursive_mutex m_lock; // held while a member's pass runs; Leave from a handler takes it again
    std::vector<Member*> m_members;
    platform::UniqueFd m_wake;
    std::atomic<std::thread::id> m_threadId{};
    platform::Thread m_thread; // last: stopped first
};

} // namespace unitsim
