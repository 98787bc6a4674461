#pragma once
// How long the user-interface thread was away at most: a 20 ms ticker runs
// while `work` pumps the event loop; the longest gap between its ticks.
//
// A gap counts the time the thread ran or waited for something (a blocking
// call, a lock), not the time it stood ready while other processes had the
// cores: the kernel's scheduling statistics of the thread tell that share, and
// it is taken off. A window that holds its thread is seen however loaded the
// machine is, and a loaded machine does not make a free window look held.
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>

namespace testsupport {

// Nanoseconds the calling thread has stood ready to run without a core so
// far (the second field of /proc/thread-self/schedstat); 0 where the kernel
// does not tell it.
inline std::int64_t RunQueueWaitNs()
{
    std::ifstream stats("/proc/thread-self/schedstat");
    std::int64_t running = 0;
    std::int64_t waiting = 0;
    if (!(stats >> running >> waiting))
        return 0;
    return waiting;
}

inline qint64 LongestEventLoopGap(const std::function<void()>& work)
{
    QElapsedTimer gap;
    gap.start();
    std::int64_t waitedBefore = RunQueueWaitNs();
    qint64 longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const std::int64_t waited = RunQueueWaitNs();
        const qint64 wall = gap.restart();
        longest = std::max(longest, wall - static_cast<qint64>((waited - waitedBefore) / 1000000));
        waitedBefore = waited;
    });
    ticker.start(20);
    work();
    ticker.stop();
    return longest;
}

} // namespace testsupport
