/*
 * Supplies the plain phone book used when the factory is empty or returns null. Its file is the
 * three header bytes alone, and reading takes over just the software type.
 */
#include "unit/unit_phone_book.h"

std::unique_ptr<UnitPhoneBook> CreateUnitPhoneBook(const UnitPhoneBookFactory& factory)
{
    if (factory) {
        if (auto book = factory())
            return book;
    }
    return std::make_unique<UnitPhoneBook>();
}

bool UnitPhoneBook::IsAcceptedHeader(std::span<const std::uint8_t> file)
{
    // The size test comes first because it guards both index accesses; the version byte is not
    // compared.
    return file.size() >= kHeaderSize && file[0] == kBlockKind && IsReadableType(file[2]);
}

int UnitPhoneBook::ReadImage(std::span<const std::uint8_t> file, std::uint32_t& consumed)
{
    consumed = 0;
    // Tested separately so that a short file gives -16 and not -17.
    if (file.size() < kHeaderSize)
        return kResultOverrun;
    if (!IsAcceptedHeader(file))
        return kResultBadHeader;
    // An empty phone book keeps no entries.
    SetType(file[2]);
    consumed = static_cast<std::uint32_t>(file.size());
    return kResultOk;
}

int UnitPhoneBook::WriteImage(std::span<std::uint8_t> buffer, std::uint32_t& written) const
{
    written = 0;
    if (!WriteHeader(buffer))
        return kResultOverrun;
    written = kHeaderSize;
    return kResultOk;
}

bool UnitPhoneBook::WriteHeader(std::span<std::uint8_t> buffer)
{
    if (buffer.size() < kHeaderSize)
        return false;
    buffer[0] = kBlockKind;
    buffer[1] = kBlockVersion;
    // Stays 50 even when the type held is 57.
    buffer[2] = kWrittenType;
    return true;
}
