#include "registers/basic_configuration_base.h"
#include "registers/lan_address_combo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

class RecordingCombo : public ILanAddressCombo {
public:
    void ResetContent() override
    {
        items.clear();
        selected = -1;
    }
    void AddItem(const std::string& text, std::uint32_t itemData) override { items.emplace_back(text, itemData); }
    void FitDroppedWidth() override { ++fits; }
    // Takes the first item with a matching number. Without a match the selection is cleared to -1,
    // so an earlier selection never survives a failed search.
    bool SelectItemByData(std::uint32_t itemData) override
    {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].second == itemData) {
                selected = static_cast<int>(i);
                return true;
            }
        }
        selected = -1;
        return false;
    }

    std::vector<std::pair<std::string, std::uint32_t>> items;
    int selected = -1;
    int fits = 0;
};

using Items = std::vector<std::pair<std::string, std::uint32_t>>;

TEST(LanAddressCombo, ListsTheConfiguredAddressesOfEachLan)
{
    CBasicConfigurationBase set(50);
    // The parts come in steps of three per address: part 0 is address 0, part 3 is address 1 and
    // part 6 is address 2.
    auto& lan1 = set.lanAddresses.GetLanEntry(0)->GetValue();
    lan1.SetPart(0, "192.168.1.10");
    lan1.SetPart(1, "255.255.255.0"); // the mask is no address
    lan1.SetPart(6, "192.168.1.12");
    set.lanAddresses.GetLanEntry(2)->GetValue().SetPart(3, "10.0.0.2");

    RecordingCombo combo;
    // The fill must empty the list first, or this item would show up in the comparison.
    combo.AddItem("stale", 99);
    EXPECT_TRUE(FillLanAddressCombo(combo, &set.lanAddresses, 2, 1, 3, 3));
    EXPECT_EQ(combo.items, (Items{{"LAN 1 : 192.168.1.10", 0},
                                  {"LAN 1 : 192.168.1.12", 2u << 16},
                                  {"LAN 3 : 10.0.0.2", 2 | 1u << 16}}));
    EXPECT_EQ(combo.selected, 2);
    EXPECT_EQ(combo.fits, 1);

    // One LAN; a negative count means 3; the LANs the set does not have are left out.
    EXPECT_FALSE(FillLanAddressCombo(combo, &set.lanAddresses, 0, 1, 1, 3));
    EXPECT_EQ(combo.items, (Items{{"LAN : 192.168.1.10", 0}, {"LAN : 192.168.1.12", 2u << 16}}));
    EXPECT_EQ(combo.selected, -1);
    // With 2 instead of 3 as the last argument one item drops out, but LAN 3's address 1 is still
    // found and selected.
    EXPECT_TRUE(FillLanAddressCombo(combo, &set.lanAddresses, 2, 1, -1, 2));
    EXPECT_EQ(combo.items.size(), 2u);
    EXPECT_TRUE(FillLanAddressCombo(combo, &set.lanAddresses, 2, 1, 8, 3));
    EXPECT_EQ(combo.items.size(), 3u);

    // The last item holds 0x10002, which splits into LAN 2 and address 1.
    const LanAddressSelection split = SplitLanAddressItemData(combo.items[2].second);
    EXPECT_EQ(split.lan, 2u);
    EXPECT_EQ(split.address, 1u);
}

TEST(LanAddressCombo, ListsTheLansWithoutAddresses)
{
    RecordingCombo combo;
    EXPECT_TRUE(FillLanAddressCombo(combo, nullptr, 1, 0, 2, 3));
    EXPECT_EQ(combo.items, (Items{{"LAN 1", 0}, {"LAN 2", 1}}));
    EXPECT_EQ(combo.selected, 1);
    EXPECT_FALSE(FillLanAddressCombo(combo, nullptr, 1, 2, 1, 3)); // no item carries an address
    EXPECT_EQ(combo.items, (Items{{"LAN", 0}}));
}

} // namespace
