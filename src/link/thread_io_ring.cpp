/*
 * Gives each thread its own io_uring, made on first use, and runs a batch of prepared operations
 * on it. Completions may come back in any order, so the user data of each one tells which result
 * it fills.
 */
#include "link/thread_io_ring.h"

#include <algorithm>
#include <cstdint>
#include <liburing.h>
#include <memory>

namespace {

class Ring {
public:
    Ring() { m_ready = io_uring_queue_init(ThreadIoRing::kCapacity, &m_ring, 0) == 0; }
    ~Ring()
    {
        if (m_ready)
            io_uring_queue_exit(&m_ring);
    }
    Ring(const Ring&) = delete;
    Ring& operator=(const Ring&) = delete;

    io_uring* Get() { return m_ready ? &m_ring : nullptr; }

private:
    io_uring m_ring{};
    bool m_ready = false;
};

thread_local std::unique_ptr<Ring> t_ring;

} // namespace

io_uring* ThreadIoRing::Get()
{
    // A failed set-up is kept as well: the object stays with m_ready false, and later calls return
    // null without trying again.
    if (!t_ring)
        t_ring = std::make_unique<Ring>();
    return t_ring->Get();
}

void ThreadIoRing::SubmitAndCollect(io_uring& ring, std::span<int> results)
{
    std::fill(results.begin(), results.end(), kNotSubmitted);
    // If 3 of 5 operations are taken, three completions are collected and two results keep
    // kNotSubmitted. An error is negative and skips the loop.
    int submitted = io_uring_submit_and_wait(&ring, static_cast<unsigned>(results.size()));
    while (submitted > 0) {
        io_uring_cqe* done = nullptr;
        if (io_uring_wait_cqe(&ring, &done) != 0)
            break;
        const std::uint64_t index = io_uring_cqe_get_data64(done);
        if (index < results.size())
            results[index] = done->res;
        io_uring_cqe_seen(&ring, done);
        --submitted;
    }
}
