#pragma once
// CSocketComm: the one socket through which a UDP or TCP link reaches its unit.
// It creates, binds and connects the socket, reads and writes with bounded
// waits, and has what it receives read and handed to OnDataReceived: a stream
// socket by a receive thread of its own, a datagram socket by a reader that
// many datagram sockets share (link/shared_datagram_reader.h), so that the
// answers of many units cost a few wake-ups. Only IPv4 is used.
//
// Waits and locks:
// - The receive thread waits for data without any lock; the socket lock is
//   held only for the short calls on the handle. The shared reader holds no
//   lock of its own while it calls a socket's handlers.
// - A write waits for room at most its time-out (the links use 1 s) and then
//   counts as failed; writes are whole (one at a time, never interleaved).
// - Closing shuts the socket down first, which wakes a waiting reader or
//   writer at once; the handle itself is released only when neither can still
//   use it, so a reused descriptor number is never read or written by mistake.
// - When a stream connection ends (the peer closed it, or it broke), the
//   receive thread closes the socket and ends after OnConnectionLost: it never
//   spins on a dead connection. A datagram socket's errors (an earlier send
//   refused) are reported and reading goes on; should errors come back to
//   back, the socket is left out of the shared wait for a while, longer each
//   time, so it can neither keep the reader busy nor hold up the other links.
// - Stopping a datagram socket takes it out of the shared wait first and
//   returns when none of its handlers runs or can start any more; from one of
//   its own handlers (on the shared reader) it does not wait for itself.
//
// Lock order: a link's window lock, then the write lock, then the socket lock.
// A DatagramSendBatch keeps the write locks of the sockets it queued for until
// it sends, while its thread takes other links' window locks (the idle
// poller's round): nobody waits for one link's write lock while holding
// another link's window lock.
// The receive thread takes no socket lock while it delivers what it read.
// Stop and CloseSocket wait for the receive thread or a running handler, so
// they must not be called with a lock held that a handler takes.
//
// Derived classes must call Stop() in their own destructor: the receive thread
// calls their overrides until it is joined.
#include "platform/thread.h"
#include "platform/unique_fd.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <stop_token>
#include <string_view>

class SharedDatagramReader;

class CSocketComm {
public:
    static constexpr std::uint32_t kInfinite = 0xFFFFFFFF;
    // A stream socket's receive thread's wait per round. Closing and stopping
    // shut the socket down, which ends the wait at once; the bound only keeps
    // an idle link's reader from waking often.
    static constexpr std::uint32_t kReceiveWaitMs = 5000;
    // How long the links let a write wait for room before it counts as failed.
    static constexpr std::uint32_t kWriteTimeoutMs = 1000;
    // How long a connect may take (a stream socket to a host that does not answer).
    static constexpr std::uint32_t kConnectTimeoutMs = 2000;
    static constexpr int kReceiveBufferSize = 1024;
    // Datagrams the reader takes with one call when several are queued
    // (an acknowledge and the unit's answer behind it come back to back).
    static constexpr int kDatagramsPerRead = 8;
    // OnSocketEvent codes.
    static constexpr int kSocketEventError = 2;

    CSocketComm();
    virtual ~CSocketComm();
    CSocketComm(const CSocketComm&) = delete;
    CSocketComm& operator=(const CSocketComm&) = delete;

    // Creates the socket (family AF_INET; type SOCK_DGRAM or SOCK_STREAM), binds
    // it and connects it to the remote address (dotted text or host name) and
    // port. The local address text names the address to bind to; empty binds to
    // none in particular (the system picks by route), and one that cannot be
    // bound (or resolved) is retried once on no particular address with the same
    // local port. False, with nothing left open, when a socket is open already,
    // the receive thread of an earlier connection has not been stopped, the
    // remote address is empty, does not resolve or is 0.0.0.0 or
    // 255.255.255.255, a port is out of range, or bind or connect fail. A stream
    // connect gives up after connectTimeoutMs or when stop is requested.
    bool CreateConnected(std::string_view remoteAddress, int remotePort, int localPort, int family, int type,
                         std::string_view localAddress, std::uint32_t connectTimeoutMs = kConnectTimeoutMs,
                         std::stop_token stop = {});

    // Starts reading: a stream socket's receive thread, or a datagram socket's
    // place in the shared reader's wait. False when reading has started already
    // (Stop first), there is no socket, or the thread cannot be created.
    bool StartReceiveThread();

    // Waits up to timeoutMs (kInfinite: no limit) for data and reads what is
    // there. The count read; 0 on time-out, without a socket, buffer or size;
    // -1 when the connection reports an error or (stream) its end. For the
    // receive thread, or for a caller when none runs.
    int ReceiveBytes(std::uint8_t* buffer, int size, std::uint32_t timeoutMs);

    // Writes all bytes, waiting for room at most timeoutMs in all. The count
    // written: count when everything went out, less on time-out (0 also without
    // a socket), -1 on an error. Anything short of count is a failed write.
    // A datagram written while a DatagramSendBatch is open on the thread is
    // queued in it and counts as written.
    int SendBytes(const std::uint8_t* bytes, int count, std::uint32_t timeoutMs);

    // Closes the socket and ends its reading (the receive thread joined, the
    // shared reader left). Not from a stream socket's receive thread itself.
    void Stop();
    // Closes the socket; a running receive thread notices and ends, a datagram
    // socket leaves the shared reader. Not from a stream socket's receive
    // thread itself.
    void CloseSocket();

    bool HasSocket() const;
    // True while the socket is read: by its receive thread, or in the shared
    // reader's wait.
    bool HasReceiveThread() const;
    bool QueryLocalAddress(sockaddr_in& address) const;
    bool QueryPeerAddress(sockaddr_in& address) const;

    // Writes that did not go out whole.
    std::uint64_t GetFailedWrites() const { return m_failedWrites.load(); }
    // Rounds of reading since construction: each round of the receive loop, or
    // the datagram socket's joining the shared wait and each time the shared
    // reader finds it ready (a spinning reader shows here).
    std::uint64_t GetReceiveRounds() const { return m_receiveRounds.load(); }

    // For DatagramSendBatch: a datagram it queued did not go out whole (result:
    // the system's, negative for an error); the write lock is still held. It is
    // written the ordinary way when there was no room, else counted as failed.
    void FinishBatchedWrite(int socket, const std::uint8_t* bytes, int count, int result);

protected:
    virtual void OnDataReceived(const std::uint8_t* bytes, int count);
    virtual void OnSocketEvent(int event, const sockaddr_in& peer);
    // On the receive thread, after it closed a stream socket whose connection
    // ended; the thread ends right after.
    virtual void OnConnectionLost();
    // A stream socket's receive thread.
    virtual void ReceiveLoop(std::stop_token stop);

private:
    // Writes all bytes with the write lock held (SendBytes).
    int WriteLocked(int socket, const std::uint8_t* bytes, int count, std::uint32_t timeoutMs);
    platform::UniqueFd TakeSocketForClose();
    void ReleaseHandle(platform::UniqueFd socket);
    void CloseOwnSocket(int socket);
    int CurrentSocket() const;
    // Waits up to timeoutMs for the socket to be readable: the handle then, else -1.
    int WaitReadable(std::uint32_t timeoutMs) const;
    // The receive loop's step for each kind of socket: what it read was handed
    // on (> 0), nothing came (0), or the socket reported an error (-1).
    int ReceiveStreamStep();
    int ReceiveDatagramStep(int socket);
    // Takes up to kDatagramsPerRead datagrams queued on socket without waiting.
    int TakeDatagrams(int socket, std::uint8_t (&buffers)[kDatagramsPerRead][kReceiveBufferSize],
                      int (&lengths)[kDatagramsPerRead]);
    bool JoinSharedReader();
    void LeaveSharedReader();
    // The shared reader's handler: reads what is queued and hands it on; how
    // long to leave the socket out of the wait.
    std::chrono::milliseconds ReadReadyDatagrams();
    // The shared reader's handler for a datagram it read itself (a negative
    // result: the system's error); how long to leave the socket out of the wait.
    std::chrono::milliseconds TakeReadDatagram(const std::uint8_t* bytes, int result);
    // An error the socket reported: told, and a run of them paused.
    std::chrono::milliseconds NoteDatagramError();

    mutable std::mutex m_lock;          // the socket lock: the handle and its short calls
    std::mutex m_writeLock;             // held for one whole write, at most its time-out
    mutable std::mutex m_lifecycleLock; // create, start, close, stop; never taken by the receive thread
    platform::UniqueFd m_socket;
    sockaddr_in m_connectedPeer{}; // where the socket was connected to; under the lifecycle lock
    int m_type = 0;
    platform::UniqueFd m_deferredClose; // shut down, released once the receive thread is joined
    platform::Thread m_receiveThread;
    std::shared_ptr<SharedDatagramReader> m_datagramReader; // set while a datagram socket is read
    std::uint64_t m_datagramReaderId = 0;
    // The shared reader's own: the peer for error reports, and the run of errors.
    sockaddr_in m_datagramPeer{};
    int m_errorsInARow = 0;
    std::chrono::steady_clock::time_point m_lastError{};
    std::atomic<std::uint64_t> m_failedWrites{0};
    std::atomic<std::uint64_t> m_receiveRounds{0};
};
