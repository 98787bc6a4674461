#pragma once
// Files a person could pick in place of a real one: a FIFO without a writer,
// a link to /dev/zero and a sparse file larger than a reader's limit. A
// reader must come back from each within a bound, with a message.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct HostileFile {
    std::string kind; // "fifo", "dev-zero", "oversized"
    std::filesystem::path path;
};

// Makes the three files in folder, their names ending in extension (".SSW"),
// so that a reader that goes by the extension takes them. The sparse file has
// oversizedBytes and takes no disk space.
std::vector<HostileFile> MakeHostileFiles(const std::filesystem::path& folder, const std::string& extension,
                                          std::uintmax_t oversizedBytes);

// A file of bytes that takes no disk space (a hole); false when it could not be made.
bool MakeSparseFile(const std::filesystem::path& path, std::uintmax_t bytes);

// Generous for a loaded machine; a blocking open or an endless read never ends.
inline constexpr auto kHostileReadBound = std::chrono::seconds(20);

// Runs call on a thread of its own; nothing when it did not come back within
// the bound (the thread is left behind: the test has failed anyway). A call
// that came back has its thread ended before the answer is given: no thread
// of the test runs on into later tests (whose forked children would inherit
// the locks it holds).
template <class Call>
auto ReturnsWithinBound(Call call) -> std::optional<decltype(call())>
{
    auto task = std::make_shared<std::packaged_task<decltype(call())()>>(std::move(call));
    auto result = task->get_future();
    std::thread thread([task] { (*task)(); });
    if (result.wait_for(kHostileReadBound) != std::future_status::ready) {
        thread.detach();
        return std::nullopt;
    }
    thread.join();
    return result.get();
}

} // namespace testsupport
