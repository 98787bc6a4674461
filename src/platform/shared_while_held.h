#pragma once
// One instance of T for the whole process while anybody holds it: the first
// caller makes it, the last holder that lets it go ends it (a thread it runs
// stops with it), and the next caller makes a new one.
#include <memory>
#include <mutex>

template <typename T, typename Make>
std::shared_ptr<T> SharedWhileHeld(Make make)
{
    static std::mutex lock;
    static std::weak_ptr<T> current;
    std::lock_guard guard(lock);
    std::shared_ptr<T> instance = current.lock();
    if (!instance) {
        instance = make();
        current = instance;
    }
    return instance;
}
