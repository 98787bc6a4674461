#pragma once
// Runs a piece of work on a thread of its own while the calling (window's)
// thread goes on answering: it runs its events, shows the work's progress,
// takes Cancel, and asks the questions the work has, one at a time, while the
// work waits for the answer. Nothing the work touches is touched by the
// window's thread until the work has ended.
#include "app/work_progress.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>

class OffWindowWork {
public:
    // What the work calls, from its thread.
    struct Context {
        std::stop_token stop;                                // requested by Cancel
        std::atomic<std::size_t>& done;                      // how far it got, of the total
        std::atomic<std::size_t>& total;                     // 0 until the work knows it
        std::function<int(const std::string& question)> ask; // waits for the answer; cancelAnswer after Cancel
    };

    // ask: shows a question on the window's thread and returns the answer.
    OffWindowWork(WorkProgress& progress, std::function<int(const std::string&)> ask, int cancelAnswer)
        : m_progress(progress), m_ask(std::move(ask)), m_cancelAnswer(cancelAnswer)
    {
    }

    // Runs work to its end; true unless the person cancelled it. The work
    // throws nothing (it would end the program on its thread).
    bool Run(const std::function<void(const Context&)>& work);

private:
    WorkProgress& m_progress;
    std::function<int(const std::string&)> m_ask;
    int m_cancelAnswer;
};
