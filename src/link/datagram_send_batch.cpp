/*
 * Collects small datagrams in a per-thread queue and submits them together through the thread's
 * io_uring. Queue copies the bytes and takes over the socket's write lock; SendAll submits the
 * entries, passes those not fully sent back to their owner and then releases the locks. The queue
 * outlives the batch object and is reused by the next batch on that thread, while t_open decides
 * which batch may use it.
 */
#include "link/datagram_send_batch.h"

#include "link/socket_comm.h"
#include "link/thread_io_ring.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <liburing.h>
#include <sys/socket.h>
#include <utility>

namespace {

struct QueuedDatagram {
    CSocketComm* owner = nullptr;
    int socket = -1;
    int count = 0;
    std::uint8_t bytes[DatagramSendBatch::kMaxQueuedBytes]{};
    std::unique_lock<std::mutex> writeLock;
};

// A thread's queue, made with its first batch and kept until the thread ends.
class ThreadQueue {
public:
    // The queue has as many places as the ring, so a full queue has to be sent before Append may
    // run again.
    bool Full() const { return m_queued == ThreadIoRing::kCapacity; }
    bool Holds(const CSocketComm& owner) const
    {
        return std::any_of(m_datagrams.begin(), m_datagrams.begin() + m_queued,
                           [&](const QueuedDatagram& datagram) { return datagram.owner == &owner; });
    }
    QueuedDatagram& Append() { return m_datagrams[m_queued++]; }
    void SendAll(io_uring& ring);

private:
    std::array<QueuedDatagram, ThreadIoRing::kCapacity> m_datagrams;
    unsigned m_queued = 0;
};

// Thread-local, so neither the open batch nor its queue needs a lock of its own.
thread_local DatagramSendBatch* t_open = nullptr;
thread_local std::unique_ptr<ThreadQueue> t_queue;

void ThreadQueue::SendAll(io_uring& ring)
{
    if (m_queued == 0)
        return;
    for (unsigned i = 0; i < m_queued; ++i) {
        io_uring_sqe* const entry = io_uring_get_sqe(&ring); // the ring has room for a whole queue
        QueuedDatagram& datagram = m_datagrams[i];
        // Never left waiting in the ring: a datagram without room now is
        // written the ordinary way below.
        io_uring_prep_send(entry, datagram.socket, datagram.bytes, static_cast<std::size_t>(datagram.count),
                           MSG_DONTWAIT | MSG_NOSIGNAL);
        io_uring_sqe_set_data64(entry, i);
    }
    std::array<int, ThreadIoRing::kCapacity> results{};
    ThreadIoRing::SubmitAndCollect(ring, std::span<int>(results.data(), m_queued));
    for (unsigned i = 0; i < m_queued; ++i) {
        QueuedDatagram& datagram = m_datagrams[i];
        // A result other than the full count, such as a negative error code, goes to the owner.
        // This happens before the unlock, so the owner finishes the write while the lock is still
        // held.
        if (results[i] != datagram.count)
            datagram.owner->FinishBatchedWrite(datagram.socket, datagram.bytes, datagram.count, results[i]);
        datagram.writeLock.unlock();
        datagram.owner = nullptr;
    }
    m_queued = 0;
}

} // namespace

DatagramSendBatch::DatagramSendBatch()
{
    // A batch created while another is open stays inactive: its Queue returns false and its
    // destructor sends nothing.
    if (t_open == nullptr)
        t_open = this;
}

DatagramSendBatch::~DatagramSendBatch()
{
    if (t_open != this)
        return;
    // Must come before t_open is cleared, since Flush does nothing for a batch that is not the
    // open one.
    Flush();
    t_open = nullptr;
}

DatagramSendBatch* DatagramSendBatch::Current()
{
    return t_open;
}

bool DatagramSendBatch::Queue(CSocketComm& owner, int socket, const std::uint8_t* bytes, int count,
                              std::unique_lock<std::mutex>& writeLock)
{
    // Every refusal comes before the lock is moved, so the caller still owns it when false is
    // returned.
    if (t_open != this || socket < 0 || bytes == nullptr || count <= 0 || count > kMaxQueuedBytes ||
        !writeLock.owns_lock())
        return false;
    io_uring* const ring = ThreadIoRing::Get();
    if (ring == nullptr)
        return false;
    if (!t_queue)
        t_queue = std::make_unique<ThreadQueue>();
    if (t_queue->Full())
        t_queue->SendAll(*ring);
    QueuedDatagram& datagram = t_queue->Append();
    datagram.owner = &owner;
    datagram.socket = socket;
    datagram.count = count;
    std::memcpy(datagram.bytes, bytes, static_cast<std::size_t>(count));
    // From here the queue owns the lock, and the caller's writeLock is empty when true is
    // returned.
    datagram.writeLock = std::move(writeLock);
    return true;
}

void DatagramSendBatch::Flush()
{
    if (t_open == this && t_queue)
        t_queue->SendAll(*ThreadIoRing::Get()); // a queue exists only with a ring
}

void DatagramSendBatch::FlushIfHolding(const CSocketComm& owner)
{
    // The queued datagram holds a std::mutex that this thread must not lock a second time, so it
    // has to be sent before the thread takes that lock again.
    if (t_open == this && t_queue && t_queue->Holds(owner))
        t_queue->SendAll(*ThreadIoRing::Get());
}
