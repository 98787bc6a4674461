// deps: qx4_callerdb
// Arbitrary bytes as the server back end's list of waiting writes, read back
// when the program starts. The reader must stay within the bytes and never
// crash; it keeps at most its bounds of entries and bytes; every entry it
// takes has a key of the right form; and the entries it takes, written again,
// read back as the same entries with no fault.
#include "callerdb/write_journal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const JournalReading reading = ParseWriteJournal(bytes);
    if (reading.entries.size() > write_journal::kMaxEntries)
        std::abort();
    for (const JournalEntry& entry : reading.entries)
        if (!IsWriteKey(entry.key) || entry.text.size() > write_journal::kMaxEntryBytes)
            std::abort();
    // A file read without a fault was taken whole: written again it is the same
    // bytes, apart from lengths written with leading zeros, which are read too.
    if (reading.problem.empty() && !bytes.empty() && FormatWriteJournal(reading.entries).size() > bytes.size())
        std::abort();
    const JournalReading again = ParseWriteJournal(FormatWriteJournal(reading.entries));
    if (!again.problem.empty() || again.entries != reading.entries)
        std::abort();
    return 0;
}
