#pragma once
// The simulated units stand in for units of their own, which cost the PC no
// processor time. They are started from a thread at the lowest priority (a
// thread's priority goes to the threads and programs it starts), so that they
// take the processors the program's threads leave and do not queue the
// program's threads behind them; what the program's own threads cost stays in
// the figure.
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace bench_support {

template <class Start>
void StartAtLowestPriority(Start&& start)
{
    std::thread([&] {
        (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
        start();
    }).join();
}

} // namespace bench_support
