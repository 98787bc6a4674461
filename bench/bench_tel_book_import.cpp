// deps: qx4_callerdb
// The phone-book import of files just under the size the import reads at
// all (three bytes of file for each byte of the unit's block): one of lines
// that all lack their number, one of entries that fill the block long before
// their end, and beside them a phone book of 10,000 entries, the size a
// studio keeps. The first two end in a refusal or a count of wrong lines;
// what they cost is the time the unit window is held before its answer.
#include "callerdb/ly_tel_book_base.h"
#include "platform/file_io.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>

namespace {

// The largest file the import reads before it looks at its lines.
constexpr std::size_t kReadBound = 3 * kTelBookMaxImageBytes + 64;

class ScratchFolder {
public:
    ScratchFolder()
    {
        char pattern[] = "/tmp/qx4-bench-telbook-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            std::abort();
        path = pattern;
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::filesystem::path path;
};

ScratchFolder& Scratch()
{
    static ScratchFolder folder;
    return folder;
}

// A file of the header and numbered lines made by line(i), filled up to at
// most maxBytes.
template <class Line>
std::string WriteFile(const char* name, std::size_t maxBytes, Line line)
{
    std::string text = "LY;1;2\r\nName;Flags;Type;Number\r\n";
    for (int i = 0;; ++i) {
        const std::string next = line(i);
        if (text.size() + next.size() > maxBytes)
            break;
        text += next;
    }
    const std::string path = Scratch().path / name;
    if (!platform::WriteFileAtomically(path, text))
        std::abort();
    return path;
}

std::string Numbered(int i)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08d", i);
    return digits;
}

void RunImport(benchmark::State& state, const std::string& path, bool expected)
{
    int shown = 0;
    for (auto _ : state) {
        CLyTelBookBase book([&shown](const UnitMessage&) {
            ++shown;
            return CLyTelBookBase::kAnswerYes;
        });
        if (book.Import(path) != expected)
            state.SkipWithError("the import ended otherwise than expected");
        benchmark::DoNotOptimize(book.GetEntryCount());
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["messages"] = benchmark::Counter(shown, benchmark::Counter::kAvgIterations);
    // The process's peak so far: the benchmarks run in the order written, the
    // one that needs the most memory last but the small one.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

void BM_ImportLinesWithoutNumbers(benchmark::State& state)
{
    static const std::string path =
        WriteFile("wrong.csv", kReadBound, [](int i) { return "Wrong entry " + Numbered(i) + ";0;1;\r\n"; });
    RunImport(state, path, true);
}
BENCHMARK(BM_ImportLinesWithoutNumbers)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportMoreEntriesThanFit(benchmark::State& state)
{
    static const std::string path = WriteFile("full.csv", kReadBound, [](int i) {
        return "Entry " + Numbered(i) + ";0;1;0301" + Numbered(i) + "\r\n";
    });
    RunImport(state, path, false);
}
BENCHMARK(BM_ImportMoreEntriesThanFit)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportStudioPhoneBook(benchmark::State& state)
{
    static const std::string path = WriteFile("studio.csv", kReadBound, [](int i) {
        return i < 10000 ? "Entry " + Numbered(i) + ";0;1;0301" + Numbered(i) + "\r\n" : std::string(kReadBound, 'x');
    });
    RunImport(state, path, true);
}
BENCHMARK(BM_ImportStudioPhoneBook)->Unit(benchmark::kMillisecond);

} // namespace
