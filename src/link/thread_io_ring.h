#pragma once
// The calling thread's submission ring: many reads or writes on many sockets
// handed to the system with one call (liburing). Made with the thread's first
// use and kept until the thread ends.
#include <cerrno>
#include <span>

struct io_uring;

class ThreadIoRing {
public:
    // Operations one submission may hold.
    static constexpr unsigned kCapacity = 64;
    // The result of an operation the system never took (the submission failed).
    static constexpr int kNotSubmitted = -EAGAIN;

    // This thread's ring; null when the system offers none (old or restricted).
    static io_uring* Get();

    // Submits what was prepared on `ring` (each operation's user data its
    // index in `results`, at most kCapacity of them) and waits until all have
    // completed; results gets each one's result, kNotSubmitted for any the
    // system did not take.
    static void SubmitAndCollect(io_uring& ring, std::span<int> results);
};
