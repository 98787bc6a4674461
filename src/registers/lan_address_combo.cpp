/*
 * Fills a combo box with one row per LAN, or, when addresses are given, one row per address that
 * has a text. Each row carries a number as item data, and the final selection goes by that number,
 * not by the row's position, since empty addresses leave no row.
 */
#include "registers/lan_address_combo.h"

#include "platform/format.h"

namespace {

constexpr int kDefaultLanCount = 3;

std::string LanLabel(int lanCount, int lan)
{
    return lanCount == 1 ? std::string("LAN") : platform::Format("LAN %d", lan + 1);
}

std::string LanAddressLabel(int lanCount, int lan, const std::string& address)
{
    return lanCount == 1 ? platform::Format("LAN : %s", address) : platform::Format("LAN %d : %s", lan + 1, address);
}

} // namespace

bool FillLanAddressCombo(ILanAddressCombo& combo, const CLanIpAddresses* addresses, unsigned selectedLan,
                         unsigned selectedAddress, int lanCount, int addressesPerLan)
{
    // Only a negative count means the default; 0 stays 0 and leaves the list empty.
    if (lanCount < 0)
        lanCount = kDefaultLanCount;
    combo.ResetContent();
    for (int lan = 0; lan < lanCount; ++lan) {
        if (addresses == nullptr) {
            combo.AddItem(LanLabel(lanCount, lan), static_cast<std::uint32_t>(lan));
            continue;
        }
        const CLanIpAddressEntry* entry = addresses->GetLanEntry(static_cast<std::size_t>(lan));
        if (entry == nullptr)
            break;
        for (int address = 0; address < addressesPerLan; ++address) {
            // An address takes kPartsPerAddress consecutive parts, and its text is the first of
            // them. A skipped empty address does not renumber the later ones.
            const std::string text = entry->GetValue().GetPart(address * CLanIpAddresses::kPartsPerAddress);
            if (!text.empty())
                combo.AddItem(LanAddressLabel(lanCount, lan, text),
                              MakeLanAddressItemData(static_cast<unsigned>(lan), static_cast<unsigned>(address)));
        }
    }
    combo.FitDroppedWidth();
    return combo.SelectItemByData(MakeLanAddressItemData(selectedLan, selectedAddress));
}
