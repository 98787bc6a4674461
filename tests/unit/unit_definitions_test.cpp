/*
 * Pins down lookup functions that turn numeric codes of the unit into names, index values and file
 * names. Each test calls them with literal codes and compares against literal expectations, so no
 * state passes between tests and their order does not matter. Modes 3 and 4 run through several
 * tests: they pair sources and stations across two studios, which changes both index and name.
 * Codes just outside a range are tried as well, since the functions answer them with a fallback
 * value or text.
 */
#include "unit/unit_definitions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UnitDefinitions, OnAirAccessIndexAndTwoStudioModes)
{
    EXPECT_TRUE(IsOnAirAccessIndex(0));
    EXPECT_TRUE(IsOnAirAccessIndex(3));
    EXPECT_FALSE(IsOnAirAccessIndex(4));
    EXPECT_FALSE(IsOnAirAccessIndex(-1));
    // Running past both ends of the pair 3 and 4 makes the neighbours 2 and 5 and the negative
    // mode come out false.
    for (int mode = -1; mode <= 6; ++mode)
        EXPECT_EQ(IsTwoStudioMode(mode), mode == 3 || mode == 4) << mode;
}

TEST(UnitDefinitions, StationAndSourceMappings)
{
    // Stations 1 to 10 and sources 16 to 25 map one to one with an offset of 15: station 3 gives
    // source 18, and source 18 gives station 3.
    for (int station = 1; station <= 10; ++station) {
        EXPECT_EQ(GetPreTalkSourceOfStation(station), station + 15);
        EXPECT_EQ(GetStationOfPreTalkSource(station + 15), station);
    }
    // 0 means no counterpart in both directions; 11 here and 15 and 26 below lie directly beside
    // the mapped ranges.
    for (const int other : {0, 11, -1})
        EXPECT_EQ(GetPreTalkSourceOfStation(other), 0);
    for (const int other : {15, 26, 0})
        EXPECT_EQ(GetStationOfPreTalkSource(other), 0);

    // Partners carry the same PC number in the other studio, so the relation works both ways:
    // stations 3 and 5 are each PC 1 of their studio.
    EXPECT_EQ(GetOtherStudioStation(3), 5);
    EXPECT_EQ(GetOtherStudioStation(5), 3);
    EXPECT_EQ(GetOtherStudioStation(4), 6);
    EXPECT_EQ(GetOtherStudioStation(6), 4);
    EXPECT_EQ(GetOtherStudioStation(7), 0);

    // Two-studio mode: pairs of sources share a PC index.
    const std::pair<int, int> twoStudio[] = {{18, 0}, {20, 0}, {19, 1}, {21, 1},  {22, 2},
                                             {23, 2}, {24, 3}, {25, 3}, {26, -1}, {16, -1}};
    // The last argument sets the base of the result: true counts from 0, false from 1. Source 23
    // therefore gives 2 in the first check and 3 in the second, while -1 stays -1 in both.
    for (const auto& [source, index] : twoStudio) {
        EXPECT_EQ(GetPcIndexOfSource(3, source, true), index) << source;
        EXPECT_EQ(GetPcIndexOfSource(4, source, false), index < 0 ? -1 : index + 1) << source;
    }
    // In mode 0 the sources do not share an index but count straight through, so source 25 gives
    // 25 - 18 + 1 = 8.
    EXPECT_EQ(GetPcIndexOfSource(0, 18, true), 0);
    EXPECT_EQ(GetPcIndexOfSource(0, 25, false), 8);
}

TEST(UnitDefinitions, AudioSourceNamesPerMode)
{
    struct Case {
        int source;
        int mode;
        const char* name;
    };
    // Source 20 is PC 3 in mode 0 but shares PC 1 with source 18 in mode 3. Source 26 lies past
    // the pairs and keeps the straight count, 26 - 17 = 9, even in mode 3. Source 15 falls between
    // two named ranges and gets a text with its number.
    const Case cases[] = {
        {0, 2, "HOLD"},
        {1, 0, "Any PRETALK"},
        {2, 0, "Any ON AIR"},
        {3, -1, "ON AIR/ON AIR 1"},
        {3, 0, "ON AIR"},
        {3, 3, "ON AIR"},
        {3, 1, "ON AIR 1"},
        {3, 4, "ON AIR 1"},
        {3, 2, "ON AIR 1"},
        {4, 4, "ON AIR 2"},
        {4, 0, "ON AIR 2"},
        {5, 3, "ON AIR"},
        {5, 4, "ON AIR 1"},
        {5, 1, "ON AIR 3"},
        {6, 3, "ON AIR 2"},
        {6, 1, "ON AIR 4"},
        {7, 3, "ON AIR 5"},
        {14, 0, "ON AIR 12"},
        {15, 0, "Audio 15"},
        {16, 0, "PRE TALK Keypad 1"},
        {17, 3, "PRE TALK Keypad 2"},
        {18, 3, "PRE TALK PC 1"},
        {20, 3, "PRE TALK PC 1"},
        {20, 0, "PRE TALK PC 3"},
        {21, 4, "PRE TALK PC 2"},
        {22, 3, "PRE TALK PC 3"},
        {23, 3, "PRE TALK PC 3"},
        {23, 0, "PRE TALK PC 6"},
        {24, 4, "PRE TALK PC 4"},
        {25, 4, "PRE TALK PC 4"},
        {25, 1, "PRE TALK PC 8"},
        {26, 3, "PRE TALK PC 9"},
        {27, 0, "DYN. PRE TALK 1"},
        {32, 0, "DYN. PRE TALK 6"},
        {100, 0, "Monitoring"},
        {247, 0, "Any PRETALK and ON AIR"},
        {251, 0, "ON AIR (Associated to Line)"},
        {255, 0, "not used"},
        {253, 0, "Audio 253"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetAudioSourceNameForMode(c.source, c.mode), c.name) << c.source << " mode " << c.mode;
    // Without a mode, source 3 gets the same combined name as with mode -1, and source 22 is
    // counted straight: 22 - 17 = 5.
    EXPECT_EQ(GetAudioSourceName(3), "ON AIR/ON AIR 1");
    EXPECT_EQ(GetAudioSourceName(22), "PRE TALK PC 5");
}

TEST(UnitDefinitions, StationNamesPerMode)
{
    // The first name belongs to the two-studio modes, the second to the others. Station 5 is PC 1
    // of studio 2, or PC 3 when counted straight.
    const std::pair<int, std::pair<const char*, const char*>> cases[] = {
        {1, {"Studio 1/Keypad", "Keypad 1"}},
        {2, {"Studio 2/Keypad", "Keypad 2"}},
        {3, {"Studio 1/PC 1", "PC 1"}},
        {5, {"Studio 2/PC 1", "PC 3"}},
        {8, {"Studio 2/PC 3", "PC 6"}},
        {10, {"Studio 2/PC 4", "PC 8"}},
        {11, {"Ventrix", "Ventrix"}},
        {0, {"?", "?"}},
        {12, {"?", "?"}},
    };
    for (const auto& [station, names] : cases) {
        EXPECT_EQ(GetStationName(station, 3), names.first) << station;
        EXPECT_EQ(GetStationName(station, 4), names.first) << station;
        EXPECT_EQ(GetStationName(station, 0), names.second) << station;
        EXPECT_EQ(GetStationName(station, -1), names.second) << station;
    }
}

TEST(UnitDefinitions, AudioInterfacesAndChannels)
{
    EXPECT_EQ(GetAudioInterfaceName(0), "AES/EBU 1 Left");
    EXPECT_EQ(GetAudioInterfaceName(5), "XLR Analogue 2");
    EXPECT_EQ(GetAudioInterfaceName(7), "Handset 2");
    EXPECT_EQ(GetAudioInterfaceName(13), "IP Audio Stream 6");
    EXPECT_EQ(GetAudioInterfaceName(14), "Audio 14");
    EXPECT_EQ(GetAudioInterfaceName(255), "not used");
    EXPECT_EQ(GetAudioInterfaceNameCb(8, nullptr), "IP Audio Stream 1");
    EXPECT_TRUE(IsValidAudioInterface(13));
    EXPECT_TRUE(IsValidAudioInterface(256));
    // 255 has a name, "not used", but is no valid interface, so a readable name says nothing about
    // validity.
    EXPECT_FALSE(IsValidAudioInterface(14));
    EXPECT_FALSE(IsValidAudioInterface(255));
    EXPECT_FALSE(IsValidAudioInterfaceCb(-1, nullptr));

    // A channel is an interface number plus an offset: 6 for inputs, 26 for outputs. Channel 39 is
    // thus interface 13, IP Audio Stream 6. Passing true drops the direction suffix.
    EXPECT_EQ(GetAudioChannelName(6, true), "AES/EBU 1 Left");
    EXPECT_EQ(GetAudioChannelName(6, false), "AES/EBU 1 Left In");
    EXPECT_EQ(GetAudioChannelName(19, false), "IP Audio Stream 6 In");
    EXPECT_EQ(GetAudioChannelName(26, false), "AES/EBU 1 Left Out");
    EXPECT_EQ(GetAudioChannelName(39, false), "IP Audio Stream 6 Out");
    EXPECT_EQ(GetAudioChannelName(39, true), "IP Audio Stream 6");
    for (const int other : {5, 20, 25, 40})
        EXPECT_EQ(GetAudioChannelName(other, false), "Channel " + std::to_string(other));
}

TEST(UnitDefinitions, UnitTexts)
{
    const char* const connection[] = {"No Connection",       "PC Online",
                                      "PC Offline",          "BOOT MODE",
                                      "ISDN Remote Control", "ISDN Remote Control Alarm",
                                      "PC Online Alarm",     "FACTORY",
                                      "Wrong Application",   "PC Synchronising"};
    for (int state = 0; state < 10; ++state)
        EXPECT_EQ(GetConnectionStateName(state), connection[state]) << state;
    EXPECT_EQ(GetConnectionStateName(10), "?");
    EXPECT_EQ(GetConnectionStateName(-1), "?");

    // Negative phases -1 and -2 have names of their own, so the fallback starts at -3 on the lower
    // side.
    EXPECT_EQ(GetSyncPhaseName(-2), "Factory Sync");
    EXPECT_EQ(GetSyncPhaseName(-1), "All Sync");
    EXPECT_EQ(GetSyncPhaseName(0), "Configs Sync");
    EXPECT_EQ(GetSyncPhaseName(5), "PCB Slot 1 Sync");
    EXPECT_EQ(GetSyncPhaseName(6), "?");
    EXPECT_EQ(GetSyncPhaseName(-3), "?");

    EXPECT_EQ(FormatRs232Text(4, 0), "9600 Baud, 8N1");
    EXPECT_EQ(FormatRs232Text(6, 1), "38400 Baud, 8E1");
    // An index without a table entry leaves its part of the text empty while the fixed parts
    // remain.
    EXPECT_EQ(FormatRs232Text(7, 3), " Baud, 81");
    EXPECT_EQ(GetParityName(2, false), "Odd");
    EXPECT_EQ(GetBaudRateName(0), "300");

    EXPECT_EQ(GetSipRegistrationStateText(0), "No Registration done at all");
    EXPECT_EQ(GetSipRegistrationStateText(9), "Registration rejected by SIP server due to User not found");
    EXPECT_EQ(GetSipRegistrationStateText(10), "Unknown error 10");

    EXPECT_EQ(GetDialPadKeyName(3, true), "Dial Pad");
    // Key numbers count from 0 in keypad order, so 0 is the key '1' and 9 is the key '0'.
    EXPECT_EQ(GetDialPadKeyName(0, false), "Key '1'");
    EXPECT_EQ(GetDialPadKeyName(9, false), "Key '0'");
    EXPECT_EQ(GetDialPadKeyName(11, false), "Key '#'");
    EXPECT_EQ(GetDialPadKeyName(14, false), "Last Number");
    EXPECT_EQ(GetDialPadKeyName(15, false), "?");
}

TEST(UnitDefinitions, FirmwareFileNamePerHardwareType)
{
    // Types 49, 56 and 0 get the same name as type 50: an unlisted type yields a file name, not an
    // error.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {5, "zrp.ssw"},  {6, "zrp.ssw"},  {51, "qx1plus.ssw"}, {54, "qx4isdn.ssw"},
        {50, "qx4.ssw"}, {49, "qx4.ssw"}, {56, "qx4.ssw"},     {0, "qx4.ssw"},
    };
    for (const auto& [type, name] : cases)
        EXPECT_EQ(GetFirmwareFileName(type), name) << type;
}

} // namespace
