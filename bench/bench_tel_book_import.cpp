// deps: qx4_callerdb
// The phone-book import of files just under the size the import reads at
// all (three bytes of file for each byte of the unit's block): one of lines
// that all lack their number, one of entries that fill the block long before
// their end, one of a single line, and beside them a phone book of 10,000 entries, the size a
// studio keeps. The first two end in a refusal or a count of wrong lines;
// what they cost is the time the unit window is held before its answer.
#include "callerdb/ly_tel_book_base.h"
#include "platform/file_io.h"

#include <benchmark/benchmark.h>

#include <cstdint>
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
std::string WriteFile(const char* name, std::size_t maxBytes, Line line, std::size_t maxLines = SIZE_MAX)
{
    std::string text = "LY;1;2\r\nName;Flags;Type;Number\r\n";
    for (std::size_t i = 0; i < maxLines; ++i) {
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

std::string Numbered(std::size_t i)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "%08zu", i);
    return digits;
}

// imported: 1 when the import put the file's entries in place, 0 when it
// refused the file.
void RunImport(benchmark::State& state, const std::string& path)
{
    int shown = 0;
    bool imported = false;
    for (auto _ : state) {
        CLyTelBookBase book([&shown](const UnitMessage&) {
            ++shown;
            return CLyTelBookBase::kAnswerYes;
        });
        imported = book.Import(path);
        benchmark::DoNotOptimize(book.GetEntryCount());
    }
    state.counters["imported"] = imported ? 1 : 0;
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
        WriteFile("wrong.csv", kReadBound, [](std::size_t i) { return "No number " + Numbered(i) + ";0;1;\r\n"; });
    RunImport(state, path);
}
BENCHMARK(BM_ImportLinesWithoutNumbers)->Unit(benchmark::kMillisecond)->Iterations(1);

// As many lines as the block could hold of the smallest entries: the most
// lines the import reads one by one.
void BM_ImportMostLinesWithoutNumbers(benchmark::State& state)
{
    static const std::string path = WriteFile(
        "most.csv", kReadBound, [](std::size_t i) { return "No number " + Numbered(i) + ";0;1;\r\n"; },
        (kTelBookMaxImageBytes - kTelBookHeaderBytes) / kTelBookMinEntryBytes);
    RunImport(state, path);
}
BENCHMARK(BM_ImportMostLinesWithoutNumbers)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportMoreEntriesThanFit(benchmark::State& state)
{
    static const std::string path = WriteFile("full.csv", kReadBound, [](std::size_t i) {
        return "Entry " + Numbered(i) + ";0;1;0301" + Numbered(i) + "\r\n";
    });
    RunImport(state, path);
}
BENCHMARK(BM_ImportMoreEntriesThanFit)->Unit(benchmark::kMillisecond)->Iterations(1);

// As many entries as the block holds: the largest import that succeeds.
void BM_ImportEntriesThatFillTheBlock(benchmark::State& state)
{
    // Each takes 33 bytes of the block: its mark, "Entry 00000000" and its
    // zero, the flags, the empty AuxText's zero, the type, the numbers.
    constexpr std::size_t kEntryBytes = 33;
    static const std::string path = WriteFile(
        "fits.csv", kReadBound,
        [](std::size_t i) { return "Entry " + Numbered(i) + ";0;1;0301" + Numbered(i) + "\r\n"; },
        (kTelBookMaxImageBytes - kTelBookHeaderBytes) / kEntryBytes);
    RunImport(state, path);
}
BENCHMARK(BM_ImportEntriesThatFillTheBlock)->Unit(benchmark::kMillisecond)->Iterations(1);

// One line that fills the file: only its first 127 characters are kept.
void BM_ImportOneLongLine(benchmark::State& state)
{
    static const std::string path = WriteFile(
        "long.csv", kReadBound, [](std::size_t) { return "Long;0;1;0301" + std::string(kReadBound - 64, '5'); }, 1);
    RunImport(state, path);
}
BENCHMARK(BM_ImportOneLongLine)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportStudioPhoneBook(benchmark::State& state)
{
    static const std::string path = WriteFile("studio.csv", kReadBound, [](std::size_t i) {
        return i < 10000 ? "Entry " + Numbered(i) + ";0;1;0301" + Numbered(i) + "\r\n" : std::string(kReadBound, 'x');
    });
    RunImport(state, path);
}
BENCHMARK(BM_ImportStudioPhoneBook)->Unit(benchmark::kMillisecond);

} // namespace
