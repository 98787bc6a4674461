#pragma once
// The unit's phone book: its entries by name, read from and written to the unit
// file "A:CONTACTS.DAT" (header and entry layout: UnitPhoneBook and
// CTelBookEntryData). Names are compared exactly, so names that differ only in
// letter case are two entries. The entries are kept in name order; readers of
// the file do not rely on any order.
#include "callerdb/tel_book_entry_data.h"
#include "unit/unit_phone_book.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class CBasicTelBookBase : public UnitPhoneBook {
public:
    using EntryMap = std::map<std::string, CTelBookEntryData, std::less<>>;

    CBasicTelBookBase() = default;

    // No entries, software type 50.
    void ResetAll();
    void Reset() override { ResetAll(); }

    int ReadImage(std::span<const std::uint8_t> file, std::uint32_t& consumed) override;
    // Entries of a device type without a stored form take no room and are not
    // written: their bytes would be undefined.
    std::size_t GetImageSize() const override;
    int WriteImage(std::span<std::uint8_t> buffer, std::uint32_t& written) const override;
    std::size_t GetEntryCount() const override { return m_entries->size(); }

    // A new entry of this phone book's software type, as entries made on this PC are.
    CTelBookEntryData MakeEntry() const;
    // Stores a copy of the entry under its name, replacing the entry of that name;
    // false when memory ran out (the phone book is unchanged).
    bool SetEntry(const CTelBookEntryData& entry);
    // The entry of that name, or null.
    const CTelBookEntryData* Lookup(std::string_view name) const;
    // False when there was no entry of that name.
    bool DeleteEntry(std::string_view name);
    void DeleteAll() { Writable().clear(); }
    const EntryMap& GetEntries() const { return *m_entries; }

protected:
    // Puts the entries in place of all held ones, without copying them.
    void ReplaceEntries(EntryMap&& entries) { m_entries = std::make_shared<EntryMap>(std::move(entries)); }
    // The entries as they are now, unchanged for as long as the holder keeps
    // them: a change of the phone book meanwhile changes a copy of its own. A
    // thread of the import reads them while the window's thread goes on.
    std::shared_ptr<const EntryMap> EntriesSnapshot() const { return m_entries; }

private:
    // The entries to change; copied first while a snapshot of them is held.
    EntryMap& Writable();

    std::shared_ptr<EntryMap> m_entries = std::make_shared<EntryMap>();
};
