#include "link/network_adapters.h"

#include "link/ip_address.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

constexpr const char* kNoAddress = "0.0.0.0";

std::string AddressText(const sockaddr* address)
{
    if (address == nullptr || address->sa_family != AF_INET)
        return kNoAddress;
    sockaddr_in ipv4{};
    std::memcpy(&ipv4, address, sizeof ipv4);
    return FormatIPv4Address(ntohl(ipv4.sin_addr.s_addr));
}

// getifaddrs returns a separate entry for each address of an interface; looking up by name merges
// them into one record. The returned reference holds only until the next call, since emplace_back
// may move the records.
NetworkAdapterInfo& RecordFor(std::vector<NetworkAdapterInfo>& records, const char* name)
{
    const auto found = std::find_if(records.begin(), records.end(),
                                    [name](const NetworkAdapterInfo& record) { return record.name == name; });
    if (found != records.end())
        return *found;
    NetworkAdapterInfo& record = records.emplace_back();
    record.name = name;
    record.description = name;
    record.index = if_nametoindex(name);
    return record;
}

// The interfaces in the order the system lists them, each with its IPv4 addresses.
bool ReadInterfaces(std::vector<NetworkAdapterInfo>& records)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_name == nullptr)
            continue;
        // The record is made before the address is checked, so an interface without any address is
        // listed too.
        NetworkAdapterInfo& record = RecordFor(records, entry->ifa_name);
        if (entry->ifa_addr == nullptr)
            continue;
        // The packet entry carries the hardware type; the IPv4 entries add to the addresses. Other
        // families, such as IPv6, leave the record as it is.
        if (entry->ifa_addr->sa_family == AF_PACKET) {
            sockaddr_ll link{};
            std::memcpy(&link, entry->ifa_addr, sizeof link);
            record.type = link.sll_hatype;
        } else if (entry->ifa_addr->sa_family == AF_INET) {
            record.addresses.push_back({AddressText(entry->ifa_addr), AddressText(entry->ifa_netmask)});
        }
    }
    // Nothing in the records points into the list: names and addresses were copied as strings.
    freeifaddrs(list);
    for (NetworkAdapterInfo& record : records) {
        if (record.addresses.empty())
            record.addresses.push_back({kNoAddress, kNoAddress});
        record.currentAddress = record.addresses.front().address;
        record.currentMask = record.addresses.front().mask;
    }
    return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // The size test comes first because std::equal reads as many characters from b as a has. Only
    // A to Z are folded; other bytes must match exactly.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

std::string Joined(const std::string& first, const std::string& second)
{
    // Keys are built and compared through this one function, so a change to the separator makes
    // previously stored keys of adapters with several addresses unfindable.
    return first + " / " + second;
}

} // namespace

int ReadAdapterRecords(NetworkAdapterInfo* records, std::size_t capacity, std::size_t& needed)
{
    std::vector<NetworkAdapterInfo> found;
    if (!ReadInterfaces(found)) {
        needed = 0;
        return kAdapterReadFailed;
    }
    // Set before the capacity check, so a caller learns the size from a failed call: with 3
    // interfaces and capacity 0, needed becomes 3 and the result is kAdapterBufferTooSmall.
    needed = found.size();
    if (capacity < found.size())
        return kAdapterBufferTooSmall;
    if (records != nullptr)
        std::move(found.begin(), found.end(), records);
    return kAdapterReadSuccess;
}

bool NetworkAdapterList::Build()
{
    std::size_t needed = 0;
    // With no room offered, "too small" is the answer that means there are adapters to fetch; on
    // any other result the stored list stays as it was.
    if (ReadAdapterRecords(nullptr, 0, needed) != kAdapterBufferTooSmall)
        return false;
    std::vector<NetworkAdapterInfo> records(needed);
    // The adapters may have changed in between; take what is there now.
    if (ReadAdapterRecords(records.data(), records.size(), needed) == kAdapterReadSuccess)
        records.resize(needed);
    else
        records.clear();
    m_adapters = std::move(records);
    return true;
}

void NetworkAdapterList::Assign(std::vector<NetworkAdapterInfo> adapters)
{
    for (NetworkAdapterInfo& adapter : adapters) {
        // Keeps the rule that an adapter has at least one address, as ReadInterfaces does for the
        // system's own.
        if (adapter.addresses.empty())
            adapter.addresses.push_back({kNoAddress, kNoAddress});
    }
    m_adapters = std::move(adapters);
}

const NetworkAdapterInfo* NetworkAdapterList::GetAdapter(int position) const
{
    if (position < 0 || position >= GetCount())
        return nullptr;
    // The pointer leads into the stored list and is good only until Build or Assign replaces it.
    return &m_adapters[static_cast<std::size_t>(position)];
}

void NetworkAdapterList::FillAdapterCombo(AdapterComboBox& combo, std::string_view selectedKey, bool rebuild,
                                          std::string_view noAdapterText)
{
    // If the rebuild fails, the combo is filled from the list held before.
    if (rebuild)
        Build();
    combo.ResetContent();
    // The "no adapter" entry stays selected unless a later entry matches selectedKey.
    int toSelect = combo.AddItem(std::string(noAdapterText), kNoAdapterData);
    // Entry data holds 16-bit positions; adapters or addresses beyond cannot be told apart.
    const std::size_t adapters = std::min<std::size_t>(m_adapters.size(), 0xFFFF);
    for (std::size_t position = 0; position < adapters; ++position) {
        const NetworkAdapterInfo& adapter = m_adapters[position];
        if (adapter.addresses.size() < 2) {
            const int index = combo.AddItem(Joined(adapter.description, adapter.addresses.front().address),
                                            static_cast<std::uint32_t>(position));
            if (EqualsIgnoringCase(adapter.name, selectedKey))
                toSelect = index;
            continue;
        }
        const std::size_t addresses = std::min<std::size_t>(adapter.addresses.size(), 0xFFFF);
        for (std::size_t j = 0; j < addresses; ++j) {
            const std::string& address = adapter.addresses[j].address;
            // The address index goes into the upper 16 bits and the adapter position into the
            // lower: address 1 of adapter 2 gives 65536 + 2 = 65538. GetSelectedAdapterKey splits
            // it the same way.
            const int index =
                combo.AddItem(Joined(adapter.description, address), static_cast<std::uint32_t>((j << 16) + position));
            if (EqualsIgnoringCase(Joined(adapter.name, address), selectedKey))
                toSelect = index;
        }
    }
    combo.SetCurSel(toSelect);
    combo.FitDroppedWidth();
}

std::string NetworkAdapterList::GetSelectedAdapterKey(const AdapterComboBox& combo,
                                                      std::string_view noAdapterText) const
{
    const std::uint32_t data = combo.GetSelectedData();
    if (data == kNoAdapterData)
        return std::string(noAdapterText);
    // Undoes the packing: 65538 & 0xFFFF is adapter 2, and 65538 >> 16 is address 1. A position
    // outside the list counts as no adapter.
    const NetworkAdapterInfo* adapter = GetAdapter(static_cast<int>(data & 0xFFFF));
    if (adapter == nullptr)
        return std::string(noAdapterText);
    const std::size_t address = data >> 16;
    // The bare name is the key of an adapter with one address, and also the fallback when the
    // address index is out of range.
    if (adapter->addresses.size() < 2 || address >= adapter->addresses.size())
        return adapter->name;
    return Joined(adapter->name, adapter->addresses[address].address);
}

std::string NetworkAdapterList::GetAdapterAddress(std::string_view key) const
{
    for (const NetworkAdapterInfo& adapter : m_adapters) {
        // Here the key must match exactly, including case, unlike the selection in
        // FillAdapterCombo. For an adapter with several addresses the bare name finds nothing; no
        // match gives an empty string.
        if (adapter.addresses.size() < 2) {
            if (adapter.name == key)
                return adapter.addresses.front().address;
            continue;
        }
        for (const NetworkAdapterAddress& address : adapter.addresses) {
            if (Joined(adapter.name, address.address) == key)
                return address.address;
        }
    }
    return {};
}

std::string LookUpAdapterAddress(std::string_view key)
{
    if (key.empty())
        return {};
    NetworkAdapterList list;
    // The result can be ignored: after a failed Build this new list is empty, and the lookup
    // returns an empty string.
    list.Build();
    return list.GetAdapterAddress(key);
}
