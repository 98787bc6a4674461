#pragma once
// Lists the LAN interfaces, or their configured IP addresses, in a combo box of the
// configuration pages (a service of a LAN binding: which LAN, and which address on
// it, a service of the unit listens on).
//
// Item data: the LAN in the low byte, the address index in the high 16 bits.
#include "registers/common_config_classes.h"

#include <cstdint>
#include <string>

// What the filling needs of a combo box; the configuration pages' combo box offers it.
class ILanAddressCombo {
public:
    virtual void ResetContent() = 0;
    virtual void AddItem(const std::string& text, std::uint32_t itemData) = 0;
    // Widens the dropped list to its widest item.
    virtual void FitDroppedWidth() = 0;
    // Selects the first item with this data; false when there is none.
    virtual bool SelectItemByData(std::uint32_t itemData) = 0;

protected:
    ~ILanAddressCombo() = default;
};

struct LanAddressSelection {
    unsigned lan = 0;
    unsigned address = 0;
};

inline constexpr std::uint32_t MakeLanAddressItemData(unsigned lan, unsigned address)
{
    return (lan & 0xFFFF) | (static_cast<std::uint32_t>(address) << 16);
}

// The LAN (low byte) and the address index (high 16 bits) of an item.
inline constexpr LanAddressSelection SplitLanAddressItemData(std::uint32_t itemData)
{
    return {itemData & 0xFF, itemData >> 16};
}

// Empties the combo box and fills it. With the addresses: for each LAN i below
// lanCount (a negative count means 3; only the LANs the register set has) and
// address e below addressesPerLan, an item "LAN : %s" (one LAN) or "LAN %d : %s"
// (i + 1) with the address text, when part 3e of the LAN's list is not empty; item
// data i | e << 16. Without them: one item "LAN" (one LAN) or "LAN %d" per LAN,
// item data i. Then selects the item of selectedLan | selectedAddress << 16 and
// returns whether there was one.
bool FillLanAddressCombo(ILanAddressCombo& combo, const CLanIpAddresses* addresses, unsigned selectedLan,
                         unsigned selectedAddress, int lanCount, int addressesPerLan);
