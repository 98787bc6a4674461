// This PC's studio, lines and sources.
#include "unit/own_station.h"
#include "unit_test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace {

StationFacts TwoStudios(int clientIndex)
{
    StationFacts facts;
    facts.clientIndex = clientIndex;
    facts.operationMode = 3;
    facts.studio1 = {0, 3};
    facts.studio2 = {3, 3};
    return facts;
}

TEST(OwnStation, OnAirSourcesByStudioAndLine)
{
    // Client 2 without its studio-2 mask bit: studio 2's sources on every line.
    StationFacts facts = TwoStudios(2);
    for (int line = 0; line < 6; ++line) {
        EXPECT_EQ(GetFirstOnAirSource(facts, line), 5) << line;
        EXPECT_EQ(GetSecondOnAirSource(facts, line), 6) << line;
    }
    // With the mask bit: only on studio 2's lines.
    facts.studio2ClientMask = 1u << 2;
    EXPECT_EQ(GetFirstOnAirSource(facts, 1), 3);
    EXPECT_EQ(GetSecondOnAirSource(facts, 1), 4);
    EXPECT_EQ(GetFirstOnAirSource(facts, 4), 5);
    EXPECT_EQ(GetSecondOnAirSource(facts, 4), 6);
    EXPECT_EQ(GetFirstOnAirSource(facts, -1), 3);
    // Client 1 is a studio-1 PC; outside the two-studio modes everyone uses 3 and 4.
    EXPECT_EQ(GetFirstOnAirSource(TwoStudios(1), 4), 3);
    facts.operationMode = 2;
    EXPECT_EQ(GetFirstOnAirSource(facts, 4), 3);
    EXPECT_EQ(GetSecondOnAirSource(facts, 4), 4);
    // Station 11 has none.
    EXPECT_EQ(GetFirstOnAirSource(TwoStudios(8), 0), 255);
}

TEST(OwnStation, OwnLines)
{
    EXPECT_EQ(GetOwnLineMask(TwoStudios(1), false), 0x07u);
    EXPECT_EQ(GetOwnLineMask(TwoStudios(3), false), 0x38u);
    StationFacts masked = TwoStudios(1);
    masked.studio2ClientMask = 1u << 1;
    EXPECT_EQ(GetOwnLineMask(masked, false), 0x3Fu);
    StationFacts overlapping = TwoStudios(1);
    overlapping.studio2 = {2, 4};
    EXPECT_EQ(GetOwnLineMask(overlapping, false), 0x07u);
    EXPECT_EQ(GetOwnLineMask(overlapping, true), 0x3Fu);
    // A range running past line 5 keeps lines 0..5 only; outside the two-studio modes studio 1 counts.
    StationFacts single;
    single.studio1 = {4, 5};
    EXPECT_EQ(GetOwnLineMask(single, false), 0x30u);
    EXPECT_FALSE(IsOwnClientInStudio2(single));
}

TEST(OwnStation, PreTalkSources)
{
    StationFacts facts;
    facts.clientIndex = 1;
    EXPECT_EQ(GetOwnPreTalkSource(facts), 19); // PRE TALK PC 2
    facts.dynamicPreTalkMask = 1u << (19 - 16);
    EXPECT_EQ(GetOwnPreTalkSource(facts), 253);
    facts.dynamicPreTalkIndex = 2;
    facts.audioTable[10] = 27;
    EXPECT_EQ(GetOwnPreTalkSource(facts), 27);
    facts.dynamicPreTalkRefused = true;
    EXPECT_EQ(GetOwnPreTalkSource(facts), 253);
    facts.dynamicPreTalkRefused = false;
    facts.dynamicPreTalkIndex = 6;
    EXPECT_EQ(GetOwnPreTalkSource(facts), 0);
    facts.clientIndex = 8;
    EXPECT_EQ(GetOwnPreTalkSource(facts), 255);
}

TEST(OwnStation, MasterClientIsTheFirstListedOrAnyWhenNoneIs)
{
    StationFacts facts;
    facts.clientIndex = 4;
    EXPECT_TRUE(IsMasterClient(facts));
    facts.clientAddresses[4] = 0x0A000005;
    EXPECT_TRUE(IsMasterClient(facts));
    facts.clientAddresses[2] = 0x0A000003;
    EXPECT_FALSE(IsMasterClient(facts));
}

TEST(OwnStation, StationsInStudio2)
{
    StationFacts facts = TwoStudios(0);
    facts.studio2ClientMask = 1u << 6;
    EXPECT_TRUE(IsStationInStudio2(facts, 6));
    EXPECT_FALSE(IsStationInStudio2(facts, 0x8000));        // this PC, client 0
    EXPECT_TRUE(IsStationInStudio2(TwoStudios(8), 0x8000)); // station 11
    facts.operationMode = 1;
    EXPECT_FALSE(IsStationInStudio2(facts, 6));
}

TEST(OwnStation, PreTalkPositionAndFreeChannels)
{
    StationFacts facts;
    facts.clientIndex = 1; // fixed PRE TALK PC 2, source 19
    EXPECT_EQ(GetOwnPreTalkPosition(facts, false), 255);
    facts.audioTable[12] = 19;
    EXPECT_EQ(GetOwnPreTalkPosition(facts, false), 12);
    EXPECT_EQ(GetOwnPreTalkPosition(facts, true), 12);
    facts.dynamicPreTalkMask = 1u << 3; // now dynamic: the assigned channel counts, never with dynamicOnly
    facts.dynamicPreTalkIndex = 1;
    facts.audioTable[9] = 28;
    EXPECT_EQ(GetOwnPreTalkPosition(facts, false), 9);
    EXPECT_EQ(GetOwnPreTalkPosition(facts, true), 255);

    facts.audioTable = {};
    facts.audioTable[8] = 27;
    facts.audioTable[9] = 28;
    facts.audioTable[10] = 29;
    facts.audioTable[11] = 19; // fixed PRE TALK: not a dynamic channel
    facts.dynamicChannelEnable = 0b1111;
    facts.dynamicChannelBusy[1] = 1;
    EXPECT_EQ(CountFreeDynamicPreTalkChannels(facts), 2);
}

TEST(OwnStation, RelevantAlarms)
{
    StationFacts facts;
    facts.clientIndex = 0; // ON AIR 3 and 4, PRE TALK 18
    facts.audioTable.fill(100);
    facts.audioTable[2] = 3; // position 2 (alarm 33) carries this PC's ON AIR
    facts.audioTable[5] = 0; // HOLD, outside 0..3
    std::set<int> active{5, 32, 33, 34, 35, 37, 41, 50};
    const auto isActive = [&active](int n) {
        return active.count(n) != 0;
    };
    auto relevant = [&] {
        std::vector<int> found;
        for (int n = 0; FindNextRelevantAlarm(facts, isActive, n); ++n)
            found.push_back(n);
        return found;
    };
    // Only 33 of the interface alarms: its position carries an own source.
    EXPECT_EQ(relevant(), (std::vector<int>{5, 33, 50}));

    facts.audioInputMask = 1u << 2; // position 2 masked
    EXPECT_EQ(relevant(), (std::vector<int>{5, 50}));
    facts.audioInputMask = 0;

    // HOLD on position 0 while the hold signal comes from the interface: alarm 32
    // (position 0) and the alarms whose partner is position 0 (34, 35).
    facts.audioTable[5] = 100;
    facts.audioTable[0] = 0;
    facts.holdSignalSource = 2;
    EXPECT_EQ(relevant(), (std::vector<int>{5, 32, 33, 34, 35, 50}));
    // 37 with the AES clock from the interface; 41..44 on a non-ISDN interface with any AES clock.
    facts.aesClockSource = 1;
    EXPECT_EQ(relevant(), (std::vector<int>{5, 32, 33, 34, 35, 37, 41, 50}));
    facts.isdnLineInterface = true;
    EXPECT_EQ(relevant(), (std::vector<int>{5, 32, 33, 34, 35, 37, 50}));
    int none = 51;
    EXPECT_FALSE(FindNextRelevantAlarm(facts, isActive, none));
}

TEST(OwnStation, UnitReadsTheFactsFromItsConfiguration)
{
    unittest::ScriptedUnit unit;
    unit.CreateDataModel();
    CQx4ConfigBase* config = unit.GetQx4ConfigBase();
    ASSERT_NE(config, nullptr);
    config->operationMode.SetMode(4);
    config->lineAssignment.SetRange(0, 0, 2);
    config->lineAssignment.SetRange(1, 2, 4);
    config->audioInterface.GetValue()[9] = 28;
    config->holdSignalSource.SetSource(2);
    const StationFacts facts = unit.GetStationFacts();
    EXPECT_EQ(facts.clientIndex, 0);
    EXPECT_EQ(facts.operationMode, 4u);
    EXPECT_EQ(facts.studio1.lineCount, 2);
    EXPECT_EQ(facts.studio2.firstLine, 2);
    EXPECT_EQ(facts.studio2.lineCount, 4);
    EXPECT_EQ(facts.audioTable[9], 28);
    EXPECT_EQ(facts.holdSignalSource, 2u);
    EXPECT_EQ(GetOwnLineMask(facts, false), 0x03u);
}

TEST(OwnStation, LocksAndFreeLinesOfTheOwnRange)
{
    StationFacts facts = TwoStudios(3); // studio 2: lines 3..5
    EXPECT_FALSE(AreOwnLinesLocked(facts));
    EXPECT_EQ(GetOwnLockParameter(facts), -1);
    facts.lockBytes = {0x11, 0, 0, 0x21, 0x31, 0};
    EXPECT_FALSE(AreOwnLinesLocked(facts));
    EXPECT_EQ(GetOwnLockParameter(facts), 2);
    facts.lockBytes[5] = 0x01;
    EXPECT_TRUE(AreOwnLinesLocked(facts));
    facts.studio2.lineCount = 0;
    EXPECT_FALSE(AreOwnLinesLocked(facts)); // no own line

    facts = TwoStudios(3);
    const auto freeFrom = [](int first) {
        return [first](int line) {
            return line >= first;
        };
    };
    EXPECT_EQ(FindFreeOwnLine(facts, freeFrom(0)), 3);
    EXPECT_EQ(FindFreeOwnLine(TwoStudios(1), freeFrom(3)), -1);
    facts = TwoStudios(1);
    facts.studio2ClientMask = 1u << 1; // a studio-2 station by the mask may use every line
    EXPECT_EQ(FindFreeOwnLine(facts, freeFrom(4)), 4);
}

} // namespace
