#include "util/path_cache.h"

#include "platform/tick.h"
#include "util/tick_math.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>

namespace {

constexpr std::uint32_t kMissingValidMs = 9999;
constexpr std::size_t kMaxEntries = 25;

struct CacheEntry {
    std::uint32_t tick = 0;
    bool exists = false;
};

struct PathCache {
    std::mutex mutex;
    std::map<std::string, CacheEntry, std::less<>> entries;
};

PathCache& Cache()
{
    static PathCache cache;
    return cache;
}

void StoreLocked(PathCache& cache, std::string_view path, bool exists, std::uint32_t tick)
{
    if (cache.entries.size() > kMaxEntries)
        cache.entries.clear();
    cache.entries.insert_or_assign(std::string(path), CacheEntry{tick, exists});
}

bool LookAtPath(const std::string& path)
{
    // A name with a NUL in it cannot exist; the system call would see a shorter one.
    if (path.find('\0') != std::string::npos)
        return false;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0)
        return true;
    // Refused attributes mean something is there that we may not look into.
    return errno == EACCES;
}

} // namespace

bool PathExistsCached(std::string_view path)
{
    if (path.empty())
        return false;
    const std::uint32_t now = platform::GetTickCount();
    auto& cache = Cache();
    {
        std::lock_guard lock(cache.mutex);
        const auto it = cache.entries.find(path);
        if (it != cache.entries.end() && !it->second.exists && TickDiff(it->second.tick, now) <= kMissingValidMs)
            return false;
    }
    // Looking may block on a slow file system; the cache is not held meanwhile.
    const std::string key(path);
    const bool exists = LookAtPath(key);
    std::lock_guard lock(cache.mutex);
    StoreLocked(cache, key, exists, now);
    return exists;
}

void NotePathExists(std::string_view path)
{
    if (path.empty())
        return;
    auto& cache = Cache();
    std::lock_guard lock(cache.mutex);
    StoreLocked(cache, path, true, platform::GetTickCount());
}

void ClearPathCache()
{
    auto& cache = Cache();
    std::lock_guard lock(cache.mutex);
    cache.entries.clear();
}
