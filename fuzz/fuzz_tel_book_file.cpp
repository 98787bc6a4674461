// deps: qx4_callerdb
// Arbitrary bytes as a phone-book text file ("*.csv") for the import. The
// reader must stay within the bytes and never crash; every entry it accepts
// has a name and a number the unit's file can hold; and what it accepts,
// written again by the export, reads back as the same entries.
#include "callerdb/tel_book_file.h"
#include "platform/utf.h"

#include <algorithm>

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
    // The file is written in Windows-1252. Texts read from UTF-8 may hold what
    // Windows-1252 cannot, and a written file whose bytes beyond ASCII also
    // read as UTF-8 is taken for UTF-8 when read back: then texts may differ.
    const auto readsAsUtf8 = [](std::string_view file) {
        return file.starts_with("\xEF\xBB\xBF") ||
               (std::any_of(file.begin(), file.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
                platform::IsValidUtf8(file));
    };
    const bool textsComparable = !readsAsUtf8(bytes) && !readsAsUtf8(written);
    const TelBookFileContent again = ParseTelBookFile(written, 50, 2);
    Check(again.status == TelBookFileStatus::Ok && again.format == TelBookFileFormat::Current);
    Check(again.lines.size() == accepted.size());
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        const TelBookFileLine& line = again.lines[i];
        if (line.cut)
            continue; // the written line may be longer (flags "" are written as "0")
        Check(!line.wrong);
        Check(!textsComparable || line.entry.GetName() == accepted[i]->GetName());
        Check(!textsComparable || line.entry.GetNumberPart(1) == accepted[i]->GetNumberPart(1));
        Check(line.entry.GetType() == accepted[i]->GetType());
        Check(line.entry.GetFlags() == accepted[i]->GetFlags());
    }
    return 0;
}
