// deps: qx4_callerdb
// Arbitrary bytes as a unit's phone-book file "A:CONTACTS.DAT". The read must stay
// within the bytes; whatever it keeps must write back as a file that holds no
// 0xFF inside an entry, that reads again with every entry, and that is stable
// from then on.
#include "callerdb/ly_tel_book_base.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<std::uint8_t> WriteAll(const CLyTelBookBase& book)
{
    std::vector<std::uint8_t> file(book.GetImageSize());
    std::uint32_t written = 0;
    Check(book.WriteImage(file, written) == 0 && written == file.size());
    // One mark per entry, none inside an entry.
    Check(static_cast<std::size_t>(std::count(file.begin(), file.end(), UnitPhoneBook::kEntryMark)) ==
          book.GetEntryCount());
    // A buffer one byte short is refused without writing past it.
    if (!file.empty()) {
        std::vector<std::uint8_t> shorter(file.size() - 1);
        Check(book.WriteImage(shorter, written) == UnitPhoneBook::kResultOverrun && written <= shorter.size());
    }
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    CLyTelBookBase book;
    std::uint32_t consumed = 0;
    const int result = book.ReadImage(input, consumed);
    if (result != 0) {
        Check(consumed == 0 && book.GetEntryCount() == 0);
        return 0;
    }
    Check(consumed == size);

    // Numbers cut to the file's room and trailing separators settle after one
    // more pass; from then on the file is written byte for byte as read.
    const std::vector<std::uint8_t> first = WriteAll(book);
    CLyTelBookBase second;
    Check(second.ReadImage(first, consumed) == 0 && second.GetEntryCount() == book.GetEntryCount());
    const std::vector<std::uint8_t> settled = WriteAll(second);
    CLyTelBookBase third;
    Check(third.ReadImage(settled, consumed) == 0);
    Check(WriteAll(third) == settled);
    return 0;
}
