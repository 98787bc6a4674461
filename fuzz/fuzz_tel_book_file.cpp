// deps: qx4_callerdb
// Arbitrary bytes as a phone-book text file ("*.csv") for the import. The
// reader must stay within the bytes and never crash; it reads as many lines as
// their count says; every entry it accepts has a name and a number the unit's
// file can hold; and what it accepts, written again by the export, reads back
// as the same entries (their texts as Windows-1252 keeps them).
#include "callerdb/tel_book_file.h"
#include "util/text_convert.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition, int line = __builtin_LINE())
{
    if (!condition) {
        std::fprintf(stderr, "check on line %d failed\n", line);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TelBookFileContent content = ParseTelBookFile(bytes, 50, 2);
    if (content.status != TelBookFileStatus::Ok) {
        Check(content.lines.empty());
        Check(!TelBookFileStatusMessage(content.status).empty());
        return 0;
    }
    // The count the import refuses an oversized file on is the lines it reads.
    Check(CountTelBookEntryLines(bytes) == content.lines.size());
    std::vector<const CTelBookEntryData*> accepted;
    int previousLine = 2;
    for (const TelBookFileLine& line : content.lines) {
        Check(line.lineNumber > previousLine);
        previousLine = line.lineNumber;
        if (line.wrong)
            continue;
        Check(!line.entry.GetName().empty() && !line.entry.GetNumberPart(1).empty());
        Check((line.entry.GetType() & 0xFF) != 0xFF);
        accepted.push_back(&line.entry);
    }
    const std::string written = FormatTelBookFile(accepted, 2);
    // The export names Windows-1252 as its character set, so the file reads
    // back as exactly what Windows-1252 keeps of each text, whatever set the
    // input was in and whatever its bytes look like.
    const auto kept = [](const std::string& text) {
        return AnsiToWide1252(WideToAnsi1252(text));
    };
    const TelBookFileContent again = ParseTelBookFile(written, 50, 2);
    Check(again.status == TelBookFileStatus::Ok && again.format == TelBookFileFormat::Current);
    Check(again.lines.size() == accepted.size());
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        const TelBookFileLine& line = again.lines[i];
        if (line.cut)
            continue; // the written line may be longer (flags "" are written as "0")
        Check(!line.wrong);
        Check(line.entry.GetName() == kept(accepted[i]->GetName()));
        Check(line.entry.GetNumberPart(1) == kept(accepted[i]->GetNumberPart(1)));
        Check(line.entry.GetType() == accepted[i]->GetType());
        Check(line.entry.GetFlags() == accepted[i]->GetFlags());
    }
    return 0;
}
