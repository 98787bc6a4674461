#pragma once
// How long the user-interface thread was away at most: a 20 ms ticker runs
// while `work` pumps the event loop; the longest gap between its ticks.
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace testsupport {

inline qint64 LongestEventLoopGap(const std::function<void()>& work)
{
    QElapsedTimer gap;
    gap.start();
    qint64 longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, gap.restart()); });
    ticker.start(20);
    work();
    ticker.stop();
    return longest;
}

} // namespace testsupport
