#include "unitsim/unit_io_group.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <future>
#include <system_error>

#include <sys/eventfd.h>
#include <unistd.h>

namespace unitsim {

namespace {
// The thread wakes at least this often, whatever its members wait for.
constexpr int kPollLimitMs = 200;
} // namespace

UnitIoGroup::UnitIoGroup() : m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (!m_wake.IsOpen())
        throw std::system_error(errno, std::generic_category(), "unit I/O group wake-up");
    std::promise<void> started;
    std::future<void> running = started.get_future();
    m_thread = platform::Thread("unitsim-io", [this, &started](const std::stop_token& stop) {
        m_threadId.store(std::this_thread::get_id());
        started.set_value();
        Run(stop);
    });
    running.wait(); // members take the thread's id as their I/O thread's
}

UnitIoGroup::~UnitIoGroup()
{
    m_thread.RequestStop();
    Wake();
    m_thread.Stop();
}

std::vector<std::shared_ptr<UnitIoGroup>> UnitIoGroup::ForUnits(int units)
{
    // Eight units keep a thread awake often enough while thirty synchronise,
    // and four threads serve them as fast as thirty did.
    constexpr int kUnitsPerGroup = 8;
    std::vector<std::shared_ptr<UnitIoGroup>> groups(
        static_cast<std::size_t>((std::max(units, 0) + kUnitsPerGroup - 1) / kUnitsPerGroup));
    for (auto& group : groups)
        group = std::make_shared<UnitIoGroup>();
    return groups;
}

void UnitIoGroup::Join(Member& member)
{
    {
        std::lock_guard lock(m_lock);
        m_members.push_back(&member);
    }
    Wake();
}

void UnitIoGroup::Leave(Member& member)
{
    std::lock_guard lock(m_lock);
    std::erase(m_members, &member);
}

void UnitIoGroup::Wake()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake.Get(), &one, sizeof(one));
}

void UnitIoGroup::Run(const std::stop_token& stop)
{
    std::vector<pollfd> fds;
    std::vector<std::pair<Member*, std::size_t>> starts; // each member's first descriptor
    while (!stop.stop_requested()) {
        fds.assign(1, pollfd{m_wake.Get(), POLLIN, 0});
        starts.clear();
        int timeoutMs = kPollLimitMs;
        {
            std::lock_guard lock(m_lock);
            for (Member* member : m_members) {
                starts.emplace_back(member, fds.size());
                member->AddPollFds(fds);
                timeoutMs = std::min(timeoutMs, member->PollTimeoutMs(kPollLimitMs));
            }
        }
        const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
        if (ready < 0 && errno != EINTR)
            break;
        if ((fds[0].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(m_wake.Get(), &count, sizeof(count));
        }
        std::lock_guard lock(m_lock);
        for (std::size_t i = 0; i < starts.size(); ++i) {
            Member* const member = starts[i].first;
            const std::size_t begin = starts[i].second;
            const std::size_t end = i + 1 < starts.size() ? starts[i + 1].second : fds.size();
            // One that left since the wait (perhaps in an earlier member's handler) is not touched.
            if (std::find(m_members.begin(), m_members.end(), member) == m_members.end())
                continue;
            member->HandlePolled(std::span<const pollfd>(fds).subspan(begin, end - begin));
        }
    }
}

} // namespace unitsim
