#pragma once
// The PC's network adapters, for binding a UDP or TCP link to the address of
// one of them. The user picks an adapter in the TCP/IP settings; the choice is
// stored as the link's "Adapter" key:
// - the adapter's name when it has one IPv4 address ("eth0");
// - the name, " / " and the chosen address when it has several
//   ("eth0 / 10.0.0.5");
// - the no-adapter text ("<Default>") for no adapter, which matches none, so
//   the link binds to no particular address.
// Adapters are the system's network interfaces (getifaddrs), in the order the
// system lists them. Interfaces have no description of their own here; the
// name stands in for it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct NetworkAdapterAddress {
    std::string address; // dotted IPv4 text
    std::string mask;
};

struct NetworkAdapterInfo {
    std::string name;
    std::string description;
    std::string primaryWinsServer;
    std::string secondaryWinsServer;
    std::string dhcpServer;
    std::string currentAddress = "0.0.0.0";
    std::string currentMask = "0.0.0.0";
    std::uint32_t index = 0; // interface index
    std::uint32_t type = 0;  // hardware type of the interface (ARPHRD_*)
    bool dhcpEnabled = false;
    bool hasWins = false;
    std::int64_t leaseObtained = 0;
    std::int64_t leaseExpires = 0;
    // Never empty: an adapter without an IPv4 address lists "0.0.0.0".
    std::vector<NetworkAdapterAddress> addresses;
    std::vector<std::string> gateways;
    std::vector<std::string> dnsServers;
};

// Results of ReadAdapterRecords.
constexpr int kAdapterReadSuccess = 0;
constexpr int kAdapterBufferTooSmall = 111; // `needed` says how many records it takes
constexpr int kAdapterReadFailed = 1;

// Reads the system's adapters into records[0 .. needed). needed is always set
// to the number of adapters; when capacity is below it nothing is filled and
// the result is kAdapterBufferTooSmall. With no adapters at all: success, 0.
int ReadAdapterRecords(NetworkAdapterInfo* records, std::size_t capacity, std::size_t& needed);

// The adapter choice of the TCP/IP settings, as this module drives it. The
// settings dialog adapts its combo box to it.
class AdapterComboBox {
public:
    virtual ~AdapterComboBox() = default;
    virtual void ResetContent() = 0;
    // Appends an entry and returns its index.
    virtual int AddItem(const std::string& text, std::uint32_t data) = 0;
    virtual void SetCurSel(int index) = 0;
    // The data of the selected entry; 0 when nothing is selected.
    virtual std::uint32_t GetSelectedData() const = 0;
    // Widens the drop-down list to its widest entry.
    virtual void FitDroppedWidth() = 0;
};

class NetworkAdapterList {
public:
    // Entry data: the adapter's position in the low 16 bits, the address
    // position in the high 16 bits; the no-adapter entry has all bits set.
    static constexpr std::uint32_t kNoAdapterData = 0xFFFFFFFF;

    // Reads the system's adapters. False, leaving the list as it was, when
    // there are none.
    bool Build();
    // Puts the given adapters in place of the list (another source, tests).
    void Assign(std::vector<NetworkAdapterInfo> adapters);

    int GetCount() const { return static_cast<int>(m_adapters.size()); }
    // The adapter at the position, or null past the end.
    const NetworkAdapterInfo* GetAdapter(int position) const;

    // Fills the combo box: the no-adapter text first, then "<description> /
    // <address>" per adapter and, for adapters with several, per address.
    // Selects the entry of selectedKey (compared without case), else the
    // no-adapter entry. With rebuild set, Build runs first.
    void FillAdapterCombo(AdapterComboBox& combo, std::string_view selectedKey, bool rebuild,
                          std::string_view noAdapterText);
    // The key of the combo box's selection (see the top of this file).
    std::string GetSelectedAdapterKey(const AdapterComboBox& combo, std::string_view noAdapterText) const;
    // The address to bind to for a stored key (compared with case); empty when
    // no adapter matches.
    std::string GetAdapterAddress(std::string_view key) const;

private:
    std::vector<NetworkAdapterInfo> m_adapters;
};

// What a link binds to for its "Adapter" setting: the address of the key in a
// freshly read adapter list; empty for no key or no match.
std::string LookUpAdapterAddress(std::string_view key);
