/*
 * Runs the work on a second thread while the calling thread loops over window events, progress,
 * Cancel and questions. A question travels through a slot guarded by a mutex: the worker blocks in
 * it until the loop has put the answer there. Progress and the end of the work pass through
 * atomics.
 */
#include "callerdb/off_window_work.h"

#include "platform/window.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// The question the work waits on, handed between the two threads.
class QuestionSlot {
public:
    // The work's side: waits until answered, or until stop.
    std::optional<int> Ask(const std::string& question, std::stop_token stop)
    {
        std::unique_lock lock(m_mutex);
        m_question = question;
        // The previous answer must go first, or the wait would return at once with it.
        m_answer.reset();
        const bool answered = m_changed.wait(lock, stop, [this] { return m_answer.has_value(); });
        m_question.reset();
        return answered ? m_answer : std::nullopt;
    }
    // The window's side.
    std::optional<std::string> Pending()
    {
        std::lock_guard lock(m_mutex);
        // An answered question stays in the slot until the worker wakes; hiding it keeps the loop
        // from asking it twice.
        return m_answer ? std::nullopt : m_question;
    }
    void Answer(int answer)
    {
        {
            std::lock_guard lock(m_mutex);
            m_answer = answer;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::optional<std::string> m_question;
    std::optional<int> m_answer;
};

// How often the window's thread looks at the work between its events.
constexpr std::chrono::milliseconds kLookEvery{50};

} // namespace

bool OffWindowWork::Run(const std::function<void(const Context&)>& work)
{
    QuestionSlot questions;
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> total{0};
    std::atomic<bool> ended{false};
    bool cancelled = false;
    // Declared after everything the thread refers to, so that leaving this function early still
    // joins it before those locals are destroyed.
    std::jthread worker([&](std::stop_token stop) {
        const Context context{stop, done, total, [&](const std::string& question) {
                                  return questions.Ask(question, stop).value_or(m_cancelAnswer);
                              }};
        work(context);
        ended = true;
    });
    while (!ended) {
        platform::PumpFor(kLookEvery, [&] {
            // After a cancel only the end of the work counts here, as Cancelled() may stay true
            // for the rest of the run.
            return ended || (!cancelled && (m_progress.Cancelled() || questions.Pending().has_value()));
        });
        m_progress.Show(done, total);
        if (m_progress.Cancelled() && !cancelled) {
            cancelled = true;
            worker.request_stop();
        }
        // Cancel only requests a stop, so the loop goes on serving the window until the work
        // returns. A question still waiting gets the cancel answer through the stop token, not
        // from m_ask.
        if (cancelled)
            continue;
        if (const std::optional<std::string> question = questions.Pending())
            questions.Answer(m_ask(*question));
    }
    worker.join();
    return !cancelled;
}
