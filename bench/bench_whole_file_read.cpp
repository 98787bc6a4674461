// deps: qx4_platform
// One whole-file read of a 64 MiB file (the largest a firmware image or a
// settings file may be), from the page cache: with a read lease (nobody has
// the file open for writing) and without one (another descriptor holds it open
// for writing, as an idle log writer or an editor does). The file is older
// than the time a file is given to settle, so neither read waits for it.
#include <benchmark/benchmark.h>

#include "platform/file_io.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileSize = std::size_t{64} << 20;

// A folder with one 64 MiB file of varied bytes, old enough to count as
// settled; removed at the end.
class LargeFile {
public:
    LargeFile()
    {
        char pattern[] = "/tmp/qx4-bench-read-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        m_path = m_folder / "firmware.SSW";
        std::string bytes(kFileSize, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        if (!platform::WriteFileAtomically(m_path, bytes))
            std::abort();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    ~LargeFile()
    {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    LargeFile(const LargeFile&) = delete;
    LargeFile& operator=(const LargeFile&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_folder;
    fs::path m_path;
};

const LargeFile& TheFile()
{
    static const LargeFile file;
    return file;
}

void ReadIt(benchmark::State& state)
{
    const fs::path& path = TheFile().Path();
    std::string bytes;
    for (auto _ : state) {
        if (platform::ReadWholeFile(path, bytes) != platform::ReadStatus::Ok)
            state.SkipWithError("the read failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_ReadWholeFileWithLease(benchmark::State& state)
{
    ReadIt(state);
}
BENCHMARK(BM_ReadWholeFileWithLease)->Unit(benchmark::kMillisecond);

void BM_ReadWholeFileHeldOpenForWriting(benchmark::State& state)
{
    const int writer = ::open(TheFile().Path().c_str(), O_WRONLY | O_CLOEXEC);
    if (writer < 0) {
        state.SkipWithError("cannot open the file for writing");
        return;
    }
    ReadIt(state);
    ::close(writer);
}
BENCHMARK(BM_ReadWholeFileHeldOpenForWriting)->Unit(benchmark::kMillisecond);

} // namespace
