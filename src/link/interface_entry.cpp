/*
 * Builds, takes apart and stores the text entries that describe links. The format functions put a
 * name and a type word in front of parameter text made elsewhere, and the parse functions split at
 * the same marks and pass the rest to the matching parameter parser. The list functions keep
 * entries under numbered keys through the interface profile accessors, where a null storage reads
 * as an empty list.
 */
#include "link/interface_entry.h"

#include "app/profile_storage.h"
#include "link/comm_interface.h"
#include "platform/format.h"
#include "platform/trim.h"

#include <algorithm>

namespace {

constexpr std::string_view kParameterMark = ": ";
// A damaged "Entries" value must not keep the program reading keys for ever.
constexpr int kMaxInterfaceListEntries = 1000;

// The parameter text of an entry from the blank of ": " on, or nothing.
bool EntryParts(std::string_view entry, std::string& name, std::string_view& parameters)
{
    const std::size_t bar = entry.find('|');
    const std::size_t mark = entry.find(kParameterMark);
    if (bar == std::string_view::npos || mark == std::string_view::npos)
        return false;
    name = std::string(entry.substr(0, bar));
    parameters = entry.substr(mark + 1);
    return true;
}

} // namespace

std::string FormatRs232InterfaceEntry(std::string_view name, std::string_view port, int baudRate)
{
    return platform::Format("%s|RS232: %s", std::string(name), FormatRs232Parameter(port, baudRate));
}

std::string FormatTcpIpInterfaceEntry(std::string_view name, std::string_view adapter, std::string_view address,
                                      int port)
{
    // The adapter comes before the address in this function's arguments but goes last into the
    // parameter text.
    return platform::Format("%s|TCPIP: %s", std::string(name), FormatIpParameter(address, port, adapter));
}

std::string FormatUdpInterfaceEntry(std::string_view name, std::string_view adapter, std::string_view address, int port)
{
    return platform::Format("%s|UDP: %s", std::string(name), FormatIpParameter(address, port, adapter));
}

std::string GetInterfaceEntryName(std::string_view entry)
{
    const std::size_t bar = entry.find('|');
    if (bar == std::string_view::npos || bar == 0)
        return {};
    return std::string(entry.substr(0, bar));
}

std::string GetInterfaceEntryParameters(std::string_view entry)
{
    const std::size_t mark = entry.find(kParameterMark);
    if (mark == std::string_view::npos || mark == 0)
        return {};
    return std::string(entry.substr(mark + 1));
}

int GetInterfaceEntryType(std::string_view entry)
{
    // The whole entry is searched, name included, so the order of these tests decides when more
    // than one word occurs.
    if (entry.find("RS232") != std::string_view::npos)
        return 1;
    if (entry.find("UDP") != std::string_view::npos)
        return 4;
    if (entry.find("TCPIP") != std::string_view::npos)
        return 3;
    return -1;
}

std::string GetInterfaceEntryDescription(std::string_view entry)
{
    const std::size_t bar = entry.find('|');
    return bar == std::string_view::npos ? std::string() : std::string(entry.substr(bar + 1));
}

bool InterfaceEntriesShareLink(std::string_view first, std::string_view second)
{
    // Two entries of unknown type both give -1 and so count as the same type; their parameters
    // then decide.
    return GetInterfaceEntryType(first) == GetInterfaceEntryType(second) &&
           TrimBlanks(GetInterfaceEntryParameters(first)) == TrimBlanks(GetInterfaceEntryParameters(second));
}

bool ParseRs232InterfaceEntry(std::string_view entry, std::string& name, Rs232Parameter& parameter)
{
    std::string_view parameters;
    if (!EntryParts(entry, name, parameters))
        return false;
    // name is already set at this point, so it has changed even when the parameters fail to parse.
    return ParseRs232Parameter(parameters, parameter);
}

bool ParseIpInterfaceEntry(std::string_view entry, std::string& name, IpParameter& parameter)
{
    std::string_view parameters;
    if (!EntryParts(entry, name, parameters))
        return false;
    return ParseIpParameter(parameters, parameter);
}

std::vector<std::string> LoadInterfaceList(std::string_view section, CProfileStorage* storage)
{
    std::vector<std::string> entries;
    // A missing storage gives the default 0, and a zero or negative count skips the loop, so the
    // list comes back empty.
    const int count = std::min(GetInterfaceProfileInt(section, "Entries", 0, storage), kMaxInterfaceListEntries);
    for (int key = 0; key < count; ++key) {
        std::string entry = GetInterfaceProfileString(section, platform::Format("%d", key), "", storage);
        // Skipping empty values moves later entries up: with keys 0 to 2 and key 1 empty, the
        // entry of key 2 gets index 1. An index in the result is thus not necessarily its key.
        if (!entry.empty())
            entries.push_back(std::move(entry));
    }
    return entries;
}

void SetInterfaceList(std::string_view section, const std::vector<std::string>& entries, CProfileStorage* storage)
{
    // The old count must be read before it is overwritten below, as it tells which keys to blank.
    // Going from 5 entries to 3 leaves keys 3 and 4 empty and "Entries" at 3.
    const int stored = std::min(GetInterfaceProfileInt(section, "Entries", 0, storage), kMaxInterfaceListEntries);
    for (int key = 0; key < stored; ++key)
        WriteInterfaceProfileString(section, platform::Format("%d", key), "", false, storage);
    int key = 0;
    for (const std::string& entry : entries)
        WriteInterfaceProfileString(section, platform::Format("%d", key++), entry, false, storage);
    WriteInterfaceProfileInt(section, "Entries", key, false, storage);
}

bool SaveInterfaceList(std::string_view section, const std::vector<std::string>& entries, CProfileStorage* storage)
{
    // Checked here because SetInterfaceList reports no failure of its own.
    if (storage == nullptr)
        return false;
    SetInterfaceList(section, entries, storage);
    return storage->Save(true);
}

int FindInterfaceEntry(const std::vector<std::string>& entries, std::string_view text)
{
    // Matches part of an entry, so an empty text finds the first entry of a non-empty list.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].find(text) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}
