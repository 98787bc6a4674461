// The LAN interface, VLAN and SNMP pages' values without windows: what each page
// shows of the copy, what storing writes, and what it leaves alone.
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "ui/config/lan_page_values.h"
#include "ui/config/page_texts.h"
#include "ui/config/snmp_page_values.h"
#include "ui/config/vlan_page_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

CMultiStringW& Addresses(CQx4ConfigBase& c)
{
    // Returns a reference into the configuration, so SetPart on the result changes the copy under
    // test itself.
    return c.lanAddresses.GetLanEntry(0)->GetValue();
}

TEST(PageTexts, DecimalNumbersAreHeldToTheirLimit)
{
    struct Case {
        const char* text;
        std::uint32_t max;
        std::uint32_t expected;
    };
    // Reading stops at the first character that is not a digit, so "12x4" gives 12. The longest
    // number does not fit in 64 bits, so the limit has to hold while digits are still being added
    // up, not just on the finished result. There is no lower limit here: 0 stays 0.
    const Case cases[] = {
        {"", 65535, 0},          {"abc", 65535, 0},
        {"161", 65535, 161},     {"65535", 65535, 65535},
        {"65536", 65535, 65535}, {"99999", 65535, 65535},
        {"0", 4094, 0},          {"5000", 4094, 4094},
        {"12x4", 65535, 12},     {"999999999999999999999", 65535, 65535},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadDecimalUpTo(c.text, c.max), c.expected) << c.text;
}

TEST(PageTexts, PartsGoInWholeOrNotAtAll)
{
    // Parts 0 and 4 stand on either side of the range written below, so a store that shifts or
    // overwrites its neighbours is noticed.
    CMultiStringW list;
    list.SetPart(0, "keep");
    list.SetPart(4, "after");
    const std::vector<std::string> fitting{"a", "bb", "ccc"};
    EXPECT_TRUE(StorePartsIfTheyFit(list, 1, fitting));
    for (const auto& [part, text] :
         std::vector<std::pair<int, std::string>>{{0, "keep"}, {1, "a"}, {2, "bb"}, {3, "ccc"}, {4, "after"}})
        EXPECT_EQ(list.GetPart(part), text) << part;

    // 127 characters hold at most that much: the list stays as it was.
    const CMultiStringW before(list);
    // Three texts of 50 characters make 150. The first two alone would fit, so this also catches a
    // store that writes parts until the space runs out.
    const std::vector<std::string> tooLong(3, std::string(50, 'x'));
    EXPECT_FALSE(StorePartsIfTheyFit(list, 1, tooLong));
    EXPECT_TRUE(list.IsEqual(before));
}

TEST(LanPageValues, LoadAndStoreRoundTripAndKeepUnknownBits)
{
    CQx4ConfigBase copy;
    const std::vector<std::string> texts{"192.168.1.20", "255.255.255.0", "192.168.1.1", "", "", "", "10.0.0.9"};
    for (std::size_t k = 0; k < texts.size(); ++k)
        Addresses(copy).SetPart(static_cast<int>(k), texts[k]);
    copy.dnsServer.GetValue() = "192.168.1.2";
    copy.controlPorts[0].GetValue() = 10000;
    copy.controlPorts[8].GetValue() = 70000; // out of range in the register
    copy.audioStreamPorts[5].GetValue() = 5004;
    // DHCP, speed and duplex 3 (bits 1-3, not shown), LAN 0 setting 2, link type 3 (not listed), alarm off.
    const std::uint32_t flags = 1u | (3u << 1) | (2u << 4) | (3u << 7) | (1u << 16) | (1u << 28);
    copy.ipFlags.GetValue() = flags;

    LanPageValues values = LoadLanPage(copy);
    EXPECT_TRUE(values.dhcp);
    EXPECT_EQ(values.addresses[6], "10.0.0.9");
    // An item carries the LAN index in its low half and the setting in its high half. The register
    // holds the LAN index plus one in bits 28-30, so the 1 there means LAN 0, and 0 is left free
    // for "all".
    EXPECT_EQ(values.accessibleFrom, 0u | (2u << 16));
    // A link type that the page cannot show is loaded as no value. Storing then leaves its bits
    // alone, so opening and saving the page does not change the unit's setting.
    EXPECT_FALSE(values.linkType.has_value());
    EXPECT_TRUE(values.lanAlarmOff);

    // Snapshot of the copy before the first store; both address comparisons below refer to it.
    CQx4ConfigBase before;
    before = copy;
    EXPECT_TRUE(StoreLanPage(values, copy));
    EXPECT_EQ(copy.ipFlags.GetValue(), flags); // the unlisted link type and bits 1-3 stay
    EXPECT_TRUE(Addresses(copy).IsEqual(Addresses(before)));
    EXPECT_EQ(copy.controlPorts[8].GetValue(), 65535u); // held to the port range

    values.dhcp = false;
    values.linkType = 2;
    values.lanAlarmOff = false;
    values.accessibleFrom = kAccessibleFromAll;
    values.controlPorts[1] = 99999;
    EXPECT_TRUE(StoreLanPage(values, copy));
    // DHCP (bit 0), the alarm bit 16 and both accessible-from fields are now clear. What remains
    // is the 3 in bits 1-3, which the page never shows, and the new link type 2 at bit 7: 0x006 +
    // 0x100 = 0x106.
    EXPECT_EQ(copy.ipFlags.GetValue(), (3u << 1) | (2u << 7));
    EXPECT_EQ(copy.controlPorts[1].GetValue(), 65535u);

    // Nine long texts do not fit: register 17 keeps what it holds, the rest is stored.
    values.addresses.fill(std::string(20, '1'));
    values.dnsServer = "dns";
    // Nine texts of 20 characters make 180, more than the 127 the list can hold. The false result
    // reports only the addresses; it does not mean that nothing was written, as the DNS server
    // shows.
    EXPECT_FALSE(StoreLanPage(values, copy));
    EXPECT_TRUE(Addresses(copy).IsEqual(Addresses(before)));
    EXPECT_EQ(copy.dnsServer.GetValue(), "dns");
}

TEST(LanPageValues, AccessibleFromItemsAndBits)
{
    struct Case {
        std::uint32_t lanBits;     // 28-30
        std::uint32_t settingBits; // 4-6
        std::uint32_t item;
    };
    // With LAN bits 0 the setting bits do not count, so {0, 5} is still "all". In the last case
    // LAN bits 3 stand for LAN 2, and setting 1 goes to the high half.
    const Case cases[] = {
        {0, 0, kAccessibleFromAll}, {0, 5, kAccessibleFromAll}, {1, 0, 0}, {1, 2, 2u << 16}, {3, 1, 2 | (1u << 16)},
    };
    for (const Case& c : cases) {
        // 0x81 sets bits 0 and 7, which belong to other fields. Bit 7 lies directly above the
        // setting bits 4-6, so a mask that is one bit too wide would show.
        const std::uint32_t flags = (c.lanBits << 28) | (c.settingBits << 4) | 0x81u;
        EXPECT_EQ(AccessibleFromItem(flags), c.item) << c.lanBits << "/" << c.settingBits;
        // Entries for "all" cannot make the round trip: writing that item also clears the setting
        // bits, so {0, 5} would come back as 0x81 and not as 0xD1.
        if (c.lanBits != 0) {
            EXPECT_EQ(WithAccessibleFrom(0x81u, c.item), flags);
        }
    }
    // "All IP Addresses" clears both fields when chosen.
    EXPECT_EQ(WithAccessibleFrom((2u << 28) | (1u << 4) | 1u, kAccessibleFromAll), 1u);
}

TEST(LanPageValues, DefaultPortsAndTheUnitsCurrentAddresses)
{
    LanPageValues values;
    // Both fills differ from every default port, so a port that is missed, or a streaming port
    // that is overwritten, stands out.
    values.controlPorts.fill(1);
    values.streamPorts.fill(7);
    SetDefaultControlPorts(values);
    // The ninth port does not continue the row: it is 10100, not 10008.
    const std::array<std::uint32_t, kControlPortCount> expected{10000, 10001, 10002, 10003, 10004,
                                                                10005, 10006, 10007, 10100};
    EXPECT_EQ(values.controlPorts, expected);
    EXPECT_EQ(values.streamPorts[0], 7u); // the streaming ports stay

    CQx4InfoBase info;
    // The address and its mask come from two separate registers, and the texts place them next to
    // each other as 0 and 1.
    info.lanIpAddress[0].GetBytes() = {192, 168, 1, 20};
    info.lanIpAddress4[0].GetBytes() = {255, 255, 255, 0};
    const auto texts = CurrentLanAddressTexts(info);
    EXPECT_EQ(texts[0], "192.168.1.20");
    EXPECT_EQ(texts[1], "255.255.255.0");
    EXPECT_EQ(texts[2], ""); // the unit reports 0
    EXPECT_EQ(texts[3], "");
}

TEST(VlanPageValues, TagsTravelInNetworkOrder)
{
    CQx4ConfigBase copy;
    // The tag control information is 0xC000 + 0x1000 + 0x64 = 0xD064. In memory the tag is 81 00
    // D0 64, which reads as 0x64D00081 when the lowest byte comes first.
    SetVlanTag(copy, 1, {kVlanTpidTag, static_cast<std::uint16_t>((6u << 13) | (1u << 12) | 100u)});
    // Bytes lowest first: 81 00, then the tag control information high byte first.
    EXPECT_EQ(copy.vlan.GetValue()[1], 0x64D00081u);
    const VlanTag tag = GetVlanTag(copy, 1);
    EXPECT_EQ(tag.tpid, kVlanTpidTag);
    EXPECT_EQ(tag.Priority(), 6);
    EXPECT_EQ(tag.VlanId(), 100u);
    EXPECT_EQ(GetVlanTag(copy, 7), VlanTag{}); // beyond the register
    // No value is checked after this call; the point is that an index outside the register writes
    // nothing and does no harm.
    SetVlanTag(copy, 7, tag);                  // ignored

    // Priority and identifier keep bit 12 and each other.
    const VlanTag changed = WithVlanId(WithVlanPriority(tag, 3), 4094);
    // 0x6000 + 0x1000 + 0xFFE = 0x7FFE. The old priority 6 and identifier 100 must be cleared
    // first, since merely setting bits would leave parts of them behind.
    EXPECT_EQ(changed.tci, (3u << 13) | (1u << 12) | 4094u);
}

TEST(VlanPageValues, IdentifiersAndRowTexts)
{
    struct Case {
        const char* typed;
        std::uint32_t stored;
    };
    // 802.1Q reserves identifier 4095, and 0 marks a frame that carries only a priority, so typed
    // values are held to 1 through 4094. A 0 already in the register is still displayed, as the
    // row texts below show.
    for (const Case& c : {Case{"0", 1}, Case{"", 1}, Case{"1", 1}, Case{"4094", 4094}, Case{"4095", 4094},
                          Case{"5000", 4094}, Case{"99999", 4094}})
        EXPECT_EQ(VlanIdFromText(c.typed), c.stored) << c.typed;

    struct Row {
        VlanTag tag;
        VlanRowTexts texts;
    };
    // Only a tag type of 0 blanks the other two columns, even though the first row has priority 5
    // and identifier 7 set. The unlisted type 0x88A8 is also named "none", but its priority and
    // identifier still appear.
    const Row rows[] = {
        {{0, static_cast<std::uint16_t>((5u << 13) | 7u)}, {"none", "", ""}},
        {{kVlanTpidTag, 0}, {"802.1QTag", "0 (Default, Best Effort)", "0 (Priority only)"}},
        {{kVlanTpidTag, static_cast<std::uint16_t>((7u << 13) | 12u)}, {"802.1QTag", "7 (Network Control)", "12"}},
        {{0x88A8, static_cast<std::uint16_t>(2u << 13)}, {"none", "2 (Spare)", "0 (Priority only)"}},
    };
    for (const Row& r : rows) {
        const VlanRowTexts texts = VlanRowTextsOf(r.tag);
        EXPECT_EQ(texts.tpid, r.texts.tpid);
        EXPECT_EQ(texts.priority, r.texts.priority);
        EXPECT_EQ(texts.vlanId, r.texts.vlanId);
    }
    // Three bits hold priorities 0 to 7, so 8 can only come from a caller and gets a placeholder.
    EXPECT_EQ(VlanPriorityName(8), "?");
}

TEST(SnmpPageValues, TrapTableTexts)
{
    const SnmpTrapTable& table = Qx4SnmpTrapTable();
    std::vector<std::string> texts;
    for (const SnmpTrapRecord& record : table.records)
        texts.push_back(SnmpTrapText(record));
    // The comparison covers order as well as wording, so inserting or moving a record in the table
    // requires the same change here.
    const std::vector<std::string> expected{"System Alarms",
                                            "LCA",
                                            "Time Keeper",
                                            "Temperature Sensor",
                                            "FLASH EPROM",
                                            "Overheated",
                                            "MAIN EEPROM",
                                            "Display Contrast DAC",
                                            "VCXO",
                                            "LED Driver",
                                            "Ethernet MAC",
                                            "Application Alarms",
                                            "AES/EBU Framing Input 1",
                                            "AES/EBU Framing Input 2",
                                            "AES/EBU Format/Clk Input 1",
                                            "AES/EBU Format/Clk Input 2",
                                            "AES/EBU External Clock",
                                            "DHD Audio Matrix",
                                            "SIP Registration",
                                            "Insufficient Ethernet",
                                            "Miscellaneous",
                                            "Cold Start",
                                            "Authentification failure",
                                            "Categories",
                                            "Category A",
                                            "Category B",
                                            "Category C",
                                            "Category D"};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(SnmpTrapText({77, 1, "", 0}), "Trap 77");
    // Category 0 means none assigned and 1 to 4 are A to D; a number outside that range gives "?"
    // and not a neighbouring name.
    EXPECT_EQ(SnmpCategoryText(0), "-");
    EXPECT_EQ(SnmpCategoryText(4), "Category D");
    EXPECT_EQ(SnmpCategoryText(9), "?");
}

TEST(SnmpPageValues, StoringTrapsRebuildsTheEnablesAndDropsForeignCategories)
{
    const SnmpTrapTable& table = Qx4SnmpTrapTable();
    CQx4ConfigBase copy;
    // 0 and 129 are checked again below, while 8 and 159 are not. Both must disappear, which shows
    // that storing rebuilds the enables and does not merely add to them.
    for (const unsigned trap : {0u, 8u, 129u, 159u})
        copy.snmpTrapEnables.EnableTrap(trap, true);
    copy.snmpCategories.SetAlarmCategory(128, 2); // "Cold Start" has no category
    copy.snmpCategories.SetAlarmCategory(8, 1);   // not in the table
    copy.snmpCategories.SetAlarmCategory(46, 3);  // "SIP Registration" keeps its own

    // 46 is newly enabled here. 128 is left out on purpose: storing has to switch it on by itself.
    const int checked[] = {0, 129, 46};
    StoreSnmpTraps(table, checked, copy);
    // Goes through all 160 enables, so a bit set by mistake for a trap outside the table is found
    // too.
    for (unsigned trap = 0; trap < 160; ++trap) {
        const bool on = trap == 0 || trap == 129 || trap == 46 || trap == 128; // 128 always
        EXPECT_EQ(copy.snmpTrapEnables.IsTrapEnabled(trap), on) << trap;
    }
    EXPECT_EQ(copy.snmpCategories.GetAlarmCategory(128), 0u);
    EXPECT_EQ(copy.snmpCategories.GetAlarmCategory(8), 0u);
    EXPECT_EQ(copy.snmpCategories.GetAlarmCategory(46), 3u);

    EnableAllSnmpTraps(table, copy);
    for (const SnmpTrapRecord& record : table.records) {
        // Records with a negative trap number have no enable bit. Without this check the cast to
        // unsigned would turn -1 into 4294967295.
        if (record.trap >= 0) {
            EXPECT_TRUE(copy.snmpTrapEnables.IsTrapEnabled(static_cast<unsigned>(record.trap))) << record.trap;
        }
    }
    // Enabling all means all traps of the table, not all bits of the register.
    EXPECT_FALSE(copy.snmpTrapEnables.IsTrapEnabled(8));

    ClearAllSnmpTraps(table, copy);
    // Clearing all leaves 128 on, the same exception that storing makes.
    for (unsigned trap = 0; trap < 160; ++trap)
        EXPECT_EQ(copy.snmpTrapEnables.IsTrapEnabled(trap), trap == 128) << trap;
}

TEST(SnmpPageValues, FlagsAndNmsAssignmentsRoundTrip)
{
    CQx4ConfigBase copy;
    // On, startup, v2c, NMS 2 on setting 2 of LAN 1, NMS 4 on setting 1 of LAN 2, a bit the page does not use (20).
    copy.snmpFlags.GetValue() = 1u | (1u << 2) | (1u << 4) | (2u << 9) | (1u << 15) | (1u << 20);
    // The LAN numbers take two bits per NMS from bit 22 on, so NMS 1 straddles no byte but ends
    // byte 2, and the other three share byte 3. The 0x11 in byte 0 belongs to other users of the
    // register.
    copy.lanInterfaceAssignment.GetValue() = {0x11, 0x00, 0x00,
                                              0x20 | 0x01}; // NMS 2 LAN 1 (bit 24), NMS 4 LAN 2 (bit 29)
    copy.nmsAddresses.GetValue().SetPart(1, "10.1.1.1");
    copy.nmsPorts[1].GetValue() = 162;

    SnmpPageValues values = LoadSnmpPage(copy);
    EXPECT_TRUE(values.enabled);
    EXPECT_TRUE(values.sendAllAtStartup);
    EXPECT_FALSE(values.sendOnEnabling);
    EXPECT_EQ(values.version, 1);
    EXPECT_EQ(values.nms[0].lanItem, 0u);
    // Unlike the accessible-from field of the LAN page, the LAN number is stored here as it is,
    // without adding one. The item joins two registers: the LAN from the assignment, the setting
    // from the flags.
    EXPECT_EQ(values.nms[1].lanItem, 1u | (2u << 16));
    EXPECT_EQ(values.nms[3].lanItem, 2u | (1u << 16));
    EXPECT_EQ(values.nms[1].address, "10.1.1.1");

    CQx4ConfigBase before;
    before = copy;
    EXPECT_TRUE(StoreSnmpPage(values, copy));
    // Comparing the whole word also covers bit 20, which the page has to carry through unchanged.
    EXPECT_EQ(copy.snmpFlags.GetValue(), before.snmpFlags.GetValue());
    EXPECT_EQ(copy.lanInterfaceAssignment.GetValue(), before.lanInterfaceAssignment.GetValue());

    // A chosen address moves both fields; no selection keeps them; only two LAN bits fit.
    values.nms[0].lanItem = 3u | (7u << 16);
    values.nms[1].lanItem.reset();
    // 5 is binary 101. Unmasked at bit 26 it would also set bit 28, which lies in the field of NMS
    // 4.
    values.nms[2].lanItem = 0x105u; // LAN 5: its two low bits (1)
    values.version.reset();
    values.enabled = false;
    values.port = 70000;
    EXPECT_TRUE(StoreSnmpPage(values, copy));
    const std::uint32_t flags = copy.snmpFlags.GetValue();
    EXPECT_EQ(flags & 1u, 0u);
    // Version 1 survives because resetting the selection means "leave the bits", not "write 0".
    EXPECT_EQ((flags >> 4) & 3u, 1u);
    EXPECT_EQ((flags >> 6) & 7u, 7u);
    EXPECT_EQ((flags >> 9) & 7u, 2u);
    EXPECT_EQ(flags & (1u << 20), 1u << 20);
    const auto& bytes = copy.lanInterfaceAssignment.GetValue();
    // Puts the four bytes together lowest first. The last one is widened before the shift, because
    // a byte of 0x80 or more shifted by 24 would not fit in a signed int.
    const std::uint32_t word =
        bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    EXPECT_EQ((word >> 22) & 3u, 3u);
    EXPECT_EQ((word >> 24) & 3u, 1u);
    EXPECT_EQ((word >> 26) & 3u, 1u);
    EXPECT_EQ(word & 0xFFu, 0x11u); // bits below 22 stay
    EXPECT_EQ(copy.snmpPort.GetValue(), 65535u);

    // Four aliases of 32 characters do not fit the list's 127 together.
    values.aliases.fill(std::string(32, 'a'));
    // 4 * 32 = 128, just one character too many even before any separators are counted.
    EXPECT_FALSE(StoreSnmpPage(values, copy));
    // The list was empty before, and no alias may be stored on its own when the four do not fit
    // together.
    EXPECT_TRUE(copy.nmsAliases.GetValue().IsEmpty());
}

} // namespace
