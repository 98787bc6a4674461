#pragma once
// The unit's phone book ("A:CONTACTS.DAT") as the unit object holds it. The
// caller-database layer derives the real phone book from it and hands it to
// the unit object through the factory below, so the unit layer never depends
// on that layer. This base keeps only what the unit object itself sets: the
// software type of the file.
#include <cstdint>
#include <functional>
#include <memory>

class UnitPhoneBook {
public:
    static constexpr const char* kFileName = "A:CONTACTS.DAT";

    UnitPhoneBook() = default;
    virtual ~UnitPhoneBook() = default;
    UnitPhoneBook(const UnitPhoneBook&) = delete;
    UnitPhoneBook& operator=(const UnitPhoneBook&) = delete;

    // Empties the phone book.
    virtual void Reset() {}
    // The software type written into the file's header.
    virtual void SetType(std::uint32_t softwareType) { m_type = softwareType; }
    std::uint32_t GetType() const { return m_type; }

private:
    std::uint32_t m_type = 50;
};

// Builds the phone book of a new unit object; null leaves the plain base.
using UnitPhoneBookFactory = std::function<std::unique_ptr<UnitPhoneBook>()>;

// Installs the factory and returns the one it replaces.
UnitPhoneBookFactory SetUnitPhoneBookFactory(UnitPhoneBookFactory factory);

// The factory's phone book, or a plain one.
std::unique_ptr<UnitPhoneBook> CreateUnitPhoneBook();
