#pragma once
// TryMake: a new object, or null when memory runs out. For parts that the
// program can do without (a unit's data model, say) and that are not retried.
#include <memory>
#include <new>
#include <utility>

template <class T, class... Args>
std::unique_ptr<T> TryMake(Args&&... args)
{
    try {
        return std::make_unique<T>(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
