#include "app/path_checked.h"

#include "app/run_program.h"
#include "platform/tick.h"
#include "util/path_cache.h"
#include "util/split_path.h"
#include "util/tick_math.h"

#include <cstdint>
#include <map>
#include <utility>

namespace {

constexpr std::size_t kMaxHosts = 25;

struct HostAnswer {
    std::uint32_t tick = 0;
    bool answered = false;
};

std::map<std::string, HostAnswer>& HostCache()
{
    static std::map<std::string, HostAnswer> cache;
    return cache;
}

// The echo time-out for a host with a cached answer of the given age, or 0 when
// the cached answer stands without asking again.
int EchoTimeoutFor(const HostAnswer& last, std::uint32_t age)
{
    if (last.answered) {
        if (age < 10000)
            return 0;
        return age > 29999 ? 500 : 50;
    }
    if (age < 1000)
        return 0;
    return age < 10000 ? 50 : 500;
}

} // namespace

int SystemPingProbe(const std::string& host, int timeoutMs)
{
    const int seconds = timeoutMs <= 1000 ? 1 : (timeoutMs + 999) / 1000;
    ProgramRunOptions options;
    // Name resolution comes before the echo; give ping a second beyond its own wait.
    options.timeoutMs = static_cast<std::uint32_t>(seconds) * 1000 + 1000;
    options.discardOutput = true;
    options.endAtTimeout = true;
    // "--" keeps a host text that starts with '-' from being taken as an option.
    const auto result = RunProgramWithResult("ping", {"-c", "1", "-W", std::to_string(seconds), "--", host}, options);
    return result.finished && result.exitCode == 0 ? 0 : -1;
}

bool PathExistsChecked(std::string_view path, const HostProbe& probe)
{
    std::string drive;
    std::string folder;
    SplitPath(path, &drive, &folder, nullptr, nullptr);
    if (!drive.empty() || !folder.starts_with("\\\\"))
        return PathExistsCached(path);

    const std::size_t hostEnd = folder.find_first_of("\\/", 2);
    const std::string host = folder.substr(2, hostEnd == std::string::npos ? std::string::npos : hostEnd - 2);
    if (host.empty())
        return false;

    auto& cache = HostCache();
    int timeoutMs = 500;
    if (const auto it = cache.find(host); it != cache.end()) {
        timeoutMs = EchoTimeoutFor(it->second, TickDiff(it->second.tick, platform::GetTickCount()));
        if (timeoutMs == 0)
            return it->second.answered;
    }

    const bool answered = (probe ? probe(host, timeoutMs) : SystemPingProbe(host, timeoutMs)) >= 0;
    if (cache.size() > kMaxHosts)
        cache.clear();
    cache.insert_or_assign(host, HostAnswer{platform::GetTickCount(), answered});
    return answered && PathExistsCached(path);
}

void ClearHostCache()
{
    HostCache().clear();
}
