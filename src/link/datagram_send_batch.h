#pragma once
// DatagramSendBatch: the datagrams that one thread writes to many sockets in
// one go (the idle polls of a round) handed to the system with one call
// instead of one call per datagram; on a virtual machine a call into the
// system can cost more than the write itself.
//
// - While a batch is open on a thread, a datagram socket's write on that
//   thread is queued in it (CSocketComm::SendBytes). The socket's write lock
//   stays held until the batch has sent it, so no other write to that socket
//   overtakes it and its handle is not released meanwhile (a close shuts it
//   down at once, and the datagram then counts as a failed write).
// - The batch sends when it closes (and when it is full). A datagram the
//   system could not take at once is written the ordinary way then, waiting
//   for room as any write does; one that failed counts as a failed write.
// - Without the system's submission ring (an old or restricted system) nothing
//   is queued: every write goes out at once as before.
#include <cstdint>
#include <mutex>

class CSocketComm;

class DatagramSendBatch {
public:
    // Opens a batch on this thread; batches do not nest.
    DatagramSendBatch();
    // Sends what is queued and closes the batch.
    ~DatagramSendBatch();
    DatagramSendBatch(const DatagramSendBatch&) = delete;
    DatagramSendBatch& operator=(const DatagramSendBatch&) = delete;

    // The batch open on this thread, or null.
    static DatagramSendBatch* Current();

    // Datagrams at most this long are queued; longer ones go out at once.
    static constexpr int kMaxQueuedBytes = 64;

    // Queues a datagram for `socket` (the handle of `owner`, whose write lock
    // is handed over). False when it cannot be queued: the lock is handed back
    // untouched and the caller writes itself.
    bool Queue(CSocketComm& owner, int socket, const std::uint8_t* bytes, int count,
               std::unique_lock<std::mutex>& writeLock);

    // Sends what is queued now.
    void Flush();
    // Sends what is queued now when `owner` has a datagram (and its write lock)
    // in the batch: before another write of the same thread to that socket.
    void FlushIfHolding(const CSocketComm& owner);
};
