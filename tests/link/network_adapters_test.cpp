/*
 * Checks how network adapters are offered in a combo box, stored as text keys and turned back into
 * an address to bind to. Most tests give a NetworkAdapterList fixed adapters and let it fill and
 * read a fake combo box, so the results do not depend on the machine. Each entry carries a number
 * that names adapter and address, and the key is rebuilt from that number, not from the entry's
 * text. The last test reads the real interfaces and therefore checks only what holds on any
 * machine.
 */
#include "link/network_adapters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A combo box as the settings dialog has it.
class FakeCombo : public AdapterComboBox {
public:
    void ResetContent() override
    {
        items.clear();
        selected = -1;
    }
    int AddItem(const std::string& text, std::uint32_t data) override
    {
        items.push_back({text, data});
        return static_cast<int>(items.size()) - 1;
    }
    void SetCurSel(int index) override { selected = index; }
    // With nothing selected this returns 0, which is also the number of the first adapter's first
    // address, so the caller cannot tell the two cases apart.
    std::uint32_t GetSelectedData() const override
    {
        return selected < 0 ? 0 : items[static_cast<std::size_t>(selected)].second;
    }
    // Only counts the calls, so a test can check that one fill adjusts the width once.
    void FitDroppedWidth() override { ++fitted; }

    std::string SelectedText() const { return selected < 0 ? "" : items[static_cast<std::size_t>(selected)].first; }

    std::vector<std::pair<std::string, std::uint32_t>> items;
    int selected = -1;
    int fitted = 0;
};

// Leaves currentAddress unset; every address gets the same mask.
NetworkAdapterInfo Adapter(const std::string& name, const std::string& description, std::vector<std::string> addresses)
{
    NetworkAdapterInfo adapter;
    adapter.name = name;
    adapter.description = description;
    for (const auto& address : addresses)
        adapter.addresses.push_back({address, "255.255.255.0"});
    return adapter;
}

class AdapterListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two addresses, one and none: the number of addresses decides what an adapter's key looks
        // like and how many entries it gets.
        list.Assign({Adapter("eth0", "Wired", {"192.168.1.5", "10.0.0.5"}), Adapter("wlan0", "Radio", {"172.16.0.9"}),
                     Adapter("tun0", "Tunnel", {})});
    }
    NetworkAdapterList list;
    FakeCombo combo;
};

TEST_F(AdapterListTest, ComboListsEveryAddressOfMultiAddressAdapters)
{
    list.FillAdapterCombo(combo, "", false, "<Default>");
    // The low 16 bits hold the adapter's index and the bits above them the address's index within
    // that adapter: 0x10000 is address 1 of adapter 0, and 1 is address 0 of adapter 1.
    const std::vector<std::pair<std::string, std::uint32_t>> expected = {
        {"<Default>", NetworkAdapterList::kNoAdapterData},
        {"Wired / 192.168.1.5", 0x00000},
        {"Wired / 10.0.0.5", 0x10000},
        {"Radio / 172.16.0.9", 1},
        {"Tunnel / 0.0.0.0", 2}, // an adapter without an address still has its entry
    };
    EXPECT_EQ(combo.items, expected);
    EXPECT_EQ(combo.selected, 0);
    EXPECT_EQ(combo.fitted, 1);
}

TEST_F(AdapterListTest, KeysRoundTripThroughComboAndAddressLookup)
{
    // The storedKey selects an entry, keyBack is read from that entry, and bindAddress is looked
    // up from storedKey directly. Where keyBack differs from storedKey, filling the box and
    // reading it back changes the key.
    struct Case {
        const char* storedKey;
        const char* selectedText;
        const char* keyBack;
        const char* bindAddress;
    };
    const Case cases[] = {
        {"<Default>", "<Default>", "<Default>", ""},
        {"wlan0", "Radio / 172.16.0.9", "wlan0", "172.16.0.9"},
        {"eth0 / 10.0.0.5", "Wired / 10.0.0.5", "eth0 / 10.0.0.5", "10.0.0.5"},
        {"eth0 / 192.168.1.5", "Wired / 192.168.1.5", "eth0 / 192.168.1.5", "192.168.1.5"},
        {"tun0", "Tunnel / 0.0.0.0", "tun0", "0.0.0.0"},
        // The combo box matches without case, the lookup does not: such a key
        // selects the adapter but the link binds to no particular address.
        {"WLAN0", "Radio / 172.16.0.9", "wlan0", ""},
        // An adapter that is gone: the no-adapter entry.
        {"eth9", "<Default>", "<Default>", ""},
        {"eth0", "<Default>", "<Default>", ""}, // a multi-address adapter needs its address in the key
    };
    for (const auto& c : cases) {
        list.FillAdapterCombo(combo, c.storedKey, false, "<Default>");
        EXPECT_EQ(combo.SelectedText(), c.selectedText) << c.storedKey;
        EXPECT_EQ(list.GetSelectedAdapterKey(combo, "<Default>"), c.keyBack) << c.storedKey;
        EXPECT_EQ(list.GetAdapterAddress(c.storedKey), c.bindAddress) << c.storedKey;
    }
}

TEST_F(AdapterListTest, SelectionDataOutsideTheListGivesTheNoAdapterText)
{
    // 7 means address 0 of adapter 7, while (5 << 16) + 1 means address 5 of adapter 1. That
    // adapter has a single address, so its key is the name alone and the excess address index does
    // not matter.
    combo.items = {{"x", 7}, {"y", (5u << 16) + 1}};
    combo.selected = 0;
    EXPECT_EQ(list.GetSelectedAdapterKey(combo, "<Default>"), "<Default>"); // no adapter 7
    combo.selected = 1;
    EXPECT_EQ(list.GetSelectedAdapterKey(combo, "<Default>"), "wlan0"); // single address: the name
    combo.selected = -1;                                                // nothing selected reads as the first adapter
    EXPECT_EQ(list.GetSelectedAdapterKey(combo, "<Default>"), "eth0 / 192.168.1.5");

    NetworkAdapterList empty;
    EXPECT_EQ(empty.GetAdapterAddress("eth0"), "");
    EXPECT_EQ(empty.GetAdapter(0), nullptr);
    // The three adapters have indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(list.GetAdapter(3), nullptr);
    EXPECT_EQ(list.GetAdapter(-1), nullptr);
}

TEST(SystemAdapterTest, ReadsTheInterfacesOfThisMachine)
{
    std::size_t needed = 0;
    // A null buffer of size zero only asks how much room is needed. Zero bytes needed counts as
    // success, anything more as a buffer that is too small.
    const int status = ReadAdapterRecords(nullptr, 0, needed);
    if (needed == 0) {
        EXPECT_EQ(status, kAdapterReadSuccess);
        GTEST_SKIP() << "no network interfaces";
    }
    EXPECT_EQ(status, kAdapterBufferTooSmall);

    NetworkAdapterList list;
    ASSERT_TRUE(list.Build());
    ASSERT_GT(list.GetCount(), 0);
    for (int i = 0; i < list.GetCount(); ++i) {
        const NetworkAdapterInfo* adapter = list.GetAdapter(i);
        ASSERT_NE(adapter, nullptr);
        EXPECT_FALSE(adapter->name.empty());
        // Unlike the fixture's "Tunnel", an adapter read from the system is expected to have at
        // least one address entry; front() below relies on it.
        ASSERT_FALSE(adapter->addresses.empty());
        EXPECT_EQ(adapter->currentAddress, adapter->addresses.front().address);
    }
    // The loopback interface, where there is one, carries 127.0.0.1.
    for (int i = 0; i < list.GetCount(); ++i) {
        const NetworkAdapterInfo* adapter = list.GetAdapter(i);
        const bool loopback = std::any_of(adapter->addresses.begin(), adapter->addresses.end(),
                                          [](const auto& a) { return a.address == "127.0.0.1"; });
        // An adapter with several addresses is not found by its name alone, so only a loopback
        // with a single address can be looked up this way.
        if (loopback && adapter->addresses.size() == 1) {
            EXPECT_EQ(LookUpAdapterAddress(adapter->name), "127.0.0.1");
        }
    }
    // An empty result means no particular address to bind to.
    EXPECT_EQ(LookUpAdapterAddress("<Default>"), "");
    EXPECT_EQ(LookUpAdapterAddress(""), "");
}

} // namespace
