// deps: qx4_platform
// One save into a folder of 200,000 names: the sweep of interrupted writes
// that comes before every save must stay bounded. The names are temporary
// files of other files (hidden, of the same pattern), leftovers of the save's
// own file, or plain files; the save's own file is small, so the time is the
// sweep's and the write's (with its flush to the disk).
#include <benchmark/benchmark.h>

#include "platform/file_io.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kNames = 200000;

// A folder of kNames empty files, named by `name`; removed at the end.
class CrowdedFolder {
public:
    template <class Name>
    explicit CrowdedFolder(Name name)
    {
        char pattern[] = "/tmp/qx4-bench-sweep-XXXXXX";
        m_path = ::mkdtemp(pattern);
        for (int i = 0; i < kNames; ++i) {
            const int fd = ::open((m_path / name(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
    }
    ~CrowdedFolder()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    CrowdedFolder(const CrowdedFolder&) = delete;
    CrowdedFolder& operator=(const CrowdedFolder&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

void SaveAmong(benchmark::State& state, const CrowdedFolder& folder)
{
    const fs::path target = folder.Path() / "export.QX4";
    for (auto _ : state)
        if (!platform::WriteFileAtomically(target, "export"))
            state.SkipWithError("the save failed");
}

// Temporary files of other files, as killed saves of a process that is gone left them.
void BM_SaveAmongOtherFilesTemporaryFiles(benchmark::State& state)
{
    const CrowdedFolder folder([](int i) { return ".f" + std::to_string(i) + ".tmp-4194305-0"; });
    SaveAmong(state, folder);
}
BENCHMARK(BM_SaveAmongOtherFilesTemporaryFiles)->Unit(benchmark::kMillisecond);

// Leftovers of the save's own file: each save removes a bounded share of them.
void BM_SaveAmongOwnLeftovers(benchmark::State& state)
{
    const fs::path target = "export.QX4";
    const CrowdedFolder folder(
        [&](int i) { return platform::TemporaryPrefix(target) + "4194305-" + std::to_string(i); });
    SaveAmong(state, folder);
}
BENCHMARK(BM_SaveAmongOwnLeftovers)->Unit(benchmark::kMillisecond);

void BM_SaveAmongPlainFiles(benchmark::State& state)
{
    const CrowdedFolder folder([](int i) { return "file" + std::to_string(i); });
    SaveAmong(state, folder);
}
BENCHMARK(BM_SaveAmongPlainFiles)->Unit(benchmark::kMillisecond);

} // namespace
