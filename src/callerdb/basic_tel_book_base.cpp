/*
 * Keeps the phone book as a name-ordered map behind a shared pointer and converts it to and from
 * the unit's file image. Reading builds a new map and swaps it in at the end. Single changes go
 * through Writable, which copies the map first while a snapshot still shares it. GetImageSize and
 * WriteImage skip the same entries, so the size fits the image exactly.
 */
#include "callerdb/basic_tel_book_base.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

CBasicTelBookBase::EntryMap& CBasicTelBookBase::Writable()
{
    // A count of 1 means that only this object holds the map, so changing it in place disturbs no
    // snapshot.
    if (m_entries.use_count() > 1)
        m_entries = std::make_shared<EntryMap>(*m_entries);
    return *m_entries;
}

void CBasicTelBookBase::ResetAll()
{
    ReplaceEntries({});
    UnitPhoneBook::Reset();
}

int CBasicTelBookBase::ReadImage(std::span<const std::uint8_t> file, std::uint32_t& consumed)
{
    consumed = 0;
    if (file.size() < kHeaderSize)
        return kResultOverrun;
    if (!IsAcceptedHeader(file))
        return kResultBadHeader;
    // The file is the unit's whole phone book: it replaces the mirror, so entries
    // the unit no longer has do not linger here.
    EntryMap entries;
    try {
        std::size_t offset = kHeaderSize;
        while (offset < file.size()) {
            // Skips bytes between the header and the first mark; after an entry, offset already
            // stands on the next mark or at the end.
            if (file[offset++] != kEntryMark)
                continue;
            const auto rest = file.subspan(offset);
            const auto length =
                static_cast<std::size_t>(std::find(rest.begin(), rest.end(), kEntryMark) - rest.begin());
            // Byte 2 of the header is the software type and byte 1 the version, the same pair
            // MakeEntry passes.
            CTelBookEntryData entry(file[2], file[1]);
            entry.Deserialize(rest.first(length));
            if (!entry.IsEmpty()) {
                // The name is copied out before the entry is moved. If a name occurs twice, the
                // later entry wins.
                std::string name = entry.GetName();
                entries.insert_or_assign(std::move(name), std::move(entry));
            }
            offset += length;
        }
    } catch (const std::bad_alloc&) {
        return kResultNoMemory;
    }
    // The early returns above leave the held entries and the type as they were.
    ReplaceEntries(std::move(entries));
    SetType(file[2]);
    consumed = static_cast<std::uint32_t>(file.size());
    return kResultOk;
}

std::size_t CBasicTelBookBase::GetImageSize() const
{
    std::size_t size = kHeaderSize;
    for (const auto& [name, entry] : *m_entries) {
        if (entry.HasStoredForm())
            size += 1 + entry.GetSerializedSize();
    }
    return size;
}

int CBasicTelBookBase::WriteImage(std::span<std::uint8_t> buffer, std::uint32_t& written) const
{
    written = 0;
    if (!WriteHeader(buffer))
        return kResultOverrun;
    std::size_t at = kHeaderSize;
    bool complete = true;
    for (const auto& [name, entry] : *m_entries) {
        if (!entry.HasStoredForm())
            continue;
        const std::string form = entry.GetStoredForm();
        // The extra byte is the entry mark. An entry that does not fit is left out whole, but
        // shorter ones after it are still tried; the result then reports the overrun while written
        // counts what is there.
        if (buffer.size() - at < form.size() + 1) {
            complete = false;
            continue;
        }
        buffer[at++] = kEntryMark;
        std::memcpy(buffer.data() + at, form.data(), form.size());
        at += form.size();
    }
    written = static_cast<std::uint32_t>(at);
    return complete ? kResultOk : kResultOverrun;
}

CTelBookEntryData CBasicTelBookBase::MakeEntry() const
{
    return CTelBookEntryData(static_cast<std::int32_t>(GetType()), kBlockVersion);
}

bool CBasicTelBookBase::SetEntry(const CTelBookEntryData& entry)
{
    try {
        Writable().insert_or_assign(entry.GetName(), entry);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The pointer leads into the current map, so it must not be kept across a change of the phone
// book.
const CTelBookEntryData* CBasicTelBookBase::Lookup(std::string_view name) const
{
    const auto found = m_entries->find(name);
    return found == m_entries->end() ? nullptr : &found->second;
}

bool CBasicTelBookBase::DeleteEntry(std::string_view name)
{
    // The search runs in the writable map because an iterator from the shared one could not be
    // used to erase here.
    EntryMap& entries = Writable();
    const auto found = entries.find(name);
    if (found == entries.end())
        return false;
    entries.erase(found);
    return true;
}
