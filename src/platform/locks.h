#pragma once
// Names for the locks the program's shared state is guarded with, so the code
// says what it means. A critical section may be entered again by the thread
// that holds it, as the program's lists and caches expect.
#include <mutex>

namespace platform {

using CriticalSection = std::recursive_mutex;
// Holds a critical section for the rest of the scope.
using CriticalSectionLock = std::lock_guard<CriticalSection>;
// Holds it, but can be released early or taken with try_to_lock.
using CriticalSectionUniqueLock = std::unique_lock<CriticalSection>;

// A plain, non-reentrant lock where re-entry would be a fault.
using Mutex = std::mutex;
using MutexLock = std::lock_guard<Mutex>;

} // namespace platform
