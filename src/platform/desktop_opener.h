#pragma once
// Hands a file, folder or link to the desktop's opener, `xdg-open`, as a child
// process whose exit status says whether anything opened: an opener that is
// missing, or that ends with a complaint (no program for the type, a broken
// desktop), opened nothing, and the caller can say so.
#include <chrono>
#include <functional>
#include <string>

namespace platform {

// How long the opener's exit status is waited for. An opener without a desktop
// of its own runs the opening program in its place until that ends, so one
// still running then has opened something.
inline constexpr std::chrono::milliseconds kDesktopOpenerBound{5000};

// Starts the opener on `target` (an absolute path or a URL) and returns at
// once: the calling thread's event loop keeps turning while it runs. `opened`
// is called once, from that loop: false when the opener is missing or cannot
// start, or ends within `bound` with a non-zero status or by a signal; true
// when it ends with status 0 or still runs at `bound`. A target starting with
// '-', which the opener would take for an option, is refused the same way.
// The opener's output goes to the program's own.
void OpenWithDesktopOpener(const std::string& target, std::function<void(bool opened)> opened,
                           std::chrono::milliseconds bound = kDesktopOpenerBound);

} // namespace platform
