#pragma once
// What a long piece of work shows while it runs on a thread of its own and
// the window's thread goes on answering: how far it got, and Cancel. The
// program hands in a window that shows it; the work closes it by destroying it.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    // Both on the window's thread.
    virtual void Show(std::size_t done, std::size_t total) = 0;
    // True once the person asked to cancel.
    virtual bool Cancelled() const = 0;
};

// Shows a progress window with the caption.
using MakeWorkProgress = std::function<std::unique_ptr<WorkProgress>(const std::string& caption)>;
