// deps: qx4_platform
// One whole-file read of a 64 MiB file (the largest a firmware image or a
// settings file may be), from the page cache, and what the reader does beside
// a process that holds the file open for writing:
// - with a read lease (nobody has the file open for writing): the read itself;
// - beside a writer that stays: the read waits kWriterCloseWait for the close
//   and then refuses the file (bound: that wait);
// - the next read of the same unchanged file while the writer still stays:
//   refused at once, without a second wait (bound: 1 ms);
// - beside a writer that closes 100 ms into the wait: the read is taken as
//   soon as the writer has closed (bound: those 100 ms; this one reads a
//   settings file of 64 KiB, so that the read itself adds little);
// - once a writer that outlasted a wait has closed: the read is taken at once.
// The file is older than the time a file is given to settle, so no read waits
// for it to settle.
#include <benchmark/benchmark.h>

#include "platform/file_io.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t kFileSize = std::size_t{64} << 20;
constexpr std::size_t kSmallFileSize = std::size_t{64} << 10;
constexpr auto kWriterCloses = 100ms; // into the read, for the writer that closes

// A folder with one 64 MiB file of varied bytes and one 64 KiB file, old
// enough to count as settled; removed at the end.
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
        if (!platform::WriteFileAtomically(m_path, bytes) ||
            !platform::WriteFileAtomically(SmallPath(), std::string_view(bytes).substr(0, kSmallFileSize)))
            std::abort();
        std::this_thread::sleep_for(1500ms);
    }
    ~LargeFile()
    {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    LargeFile(const LargeFile&) = delete;
    LargeFile& operator=(const LargeFile&) = delete;
    const fs::path& Path() const { return m_path; }
    fs::path SmallPath() const { return m_folder / "settings.data"; }

private:
    fs::path m_folder;
    fs::path m_path;
};

const LargeFile& TheFile()
{
    static const LargeFile file;
    return file;
}

// A descriptor of the file open for writing, as an idle log writer or an
// editor holds it; closed with the object or by Close().
class Writer {
public:
    explicit Writer(const fs::path& path = TheFile().Path()) : m_fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC)) {}
    ~Writer() { Close(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    bool IsOpen() const { return m_fd >= 0; }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// Sets the file's change time anew, so that no earlier refusal of it counts.
void Touch(const fs::path& path = TheFile().Path())
{
    ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
}

// A first read of the file beside the writer, refused as one that outlasted
// the wait is (given no wait, so that it costs no time): later reads of the
// file in this state are given none either.
bool RefusedBeside(const Writer& writer)
{
    Touch();
    std::string bytes;
    return writer.IsOpen() && platform::ReadWholeFile(TheFile().Path(), bytes, platform::kMaxReadFileSize,
                                                      platform::kWriteSettleTime, 0ms) == platform::ReadStatus::Changed;
}

// Reads the file in every iteration; the read must end as `expected` says.
void ReadIt(benchmark::State& state, platform::ReadStatus expected, const char* error)
{
    const fs::path& path = TheFile().Path();
    std::string bytes;
    for (auto _ : state) {
        if (platform::ReadWholeFile(path, bytes) != expected)
            state.SkipWithError(error);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BM_ReadWholeFileWithLease(benchmark::State& state)
{
    ReadIt(state, platform::ReadStatus::Ok, "the read failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_ReadWholeFileWithLease)->Unit(benchmark::kMillisecond);

// The first read beside a writer that stays: the whole wait, then the refusal.
// The file's change time is set anew before each read (outside the time
// measured), so that each is the first read of the file in that state.
void BM_ReadWholeFileHeldOpenForWriting(benchmark::State& state)
{
    const Writer writer;
    if (!writer.IsOpen()) {
        state.SkipWithError("cannot open the file for writing");
        return;
    }
    const fs::path& path = TheFile().Path();
    std::string bytes;
    for (auto _ : state) {
        state.PauseTiming();
        Touch();
        state.ResumeTiming();
        if (platform::ReadWholeFile(path, bytes) != platform::ReadStatus::Changed)
            state.SkipWithError("the read was not refused");
    }
    state.counters["bound_us"] = std::chrono::duration<double, std::micro>(platform::kWriterCloseWait).count();
}
BENCHMARK(BM_ReadWholeFileHeldOpenForWriting)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The reads after such a wait, of the same unchanged file beside the same
// writer: refused at once.
void BM_ReadWholeFileHeldOpenForWritingAgain(benchmark::State& state)
{
    const Writer writer;
    if (!RefusedBeside(writer)) {
        state.SkipWithError("the first read was not refused");
        return;
    }
    ReadIt(state, platform::ReadStatus::Changed, "a later read was not refused");
    state.counters["bound_us"] = 1000;
}
BENCHMARK(BM_ReadWholeFileHeldOpenForWritingAgain)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A writer that closes the file 100 ms into the read: the read is taken once
// it has closed, not at the end of the wait.
void BM_ReadWholeFileWhoseWriterClosesAfter100ms(benchmark::State& state)
{
    const fs::path path = TheFile().SmallPath();
    std::string bytes;
    Touch(path);
    for (auto _ : state) {
        Writer writer(path);
        if (!writer.IsOpen()) {
            state.SkipWithError("cannot open the file for writing");
            break;
        }
        std::jthread closer([&writer] {
            std::this_thread::sleep_for(kWriterCloses);
            writer.Close();
        });
        if (platform::ReadWholeFile(path, bytes) != platform::ReadStatus::Ok || bytes.size() != kSmallFileSize)
            state.SkipWithError("the read after the close failed");
    }
    state.counters["bound_us"] = std::chrono::duration<double, std::micro>(kWriterCloses).count();
}
BENCHMARK(BM_ReadWholeFileWhoseWriterClosesAfter100ms)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reads once a writer that outlasted a read's wait has closed the file:
// taken at once, as with a lease.
void BM_ReadWholeFileAfterItsWriterClosed(benchmark::State& state)
{
    if (!RefusedBeside(Writer())) {
        state.SkipWithError("the read beside the writer was not refused");
        return;
    }
    ReadIt(state, platform::ReadStatus::Ok, "the read after the close failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_ReadWholeFileAfterItsWriterClosed)->Unit(benchmark::kMillisecond);

} // namespace
