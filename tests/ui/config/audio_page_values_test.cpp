// What the audio pages show of the copy and what storing writes, without windows.
#include "registers/qx4_config_base.h"
#include "ui/config/audio_interface_page_values.h"
#include "ui/config/audio_line_page_values.h"
#include "ui/config/signal_processing_page_values.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::uint32_t Word(const CQx4ConfigBase& c, int reg)
{
    return reg == 6 ? c.nominalLevel.GetValue() : c.handsetGain.GetValue();
}

TEST(AudioInterfacePageValues, SignedLevelBytesRoundTripAndOutOfRangeValuesAreClamped)
{
    struct Case {
        std::uint32_t levels; // register 6 as read from the unit
        std::uint32_t gains;  // register 51
        std::uint8_t headroom;
        std::array<int, 4> shownLevels;
        std::array<int, 4> shownGains;
        std::uint32_t storedLevels;
        std::uint32_t storedGains;
        std::uint8_t storedHeadroom;
    };
    const Case cases[] = {
        // -3 dBu (0xFD) in every byte shows as -3 and goes back as 0xFD.
        {0xFDFDFDFD, 0x00000000, 0, {-3, -3, -3, -3}, {0, 0, 0, 0}, 0xFDFDFDFD, 0, 0},
        // In range: 9, 6, 0, -1 dBu; gains 45, 30, 23, 3; headroom 15.
        {0xFF000609, 0x03171E2D, 15, {9, 6, 0, -1}, {45, 30, 23, 3}, 0xFF000609, 0x03171E2D, 15},
        // Out of range from the unit: 12 dBu and -4 dBu, gain 60 and 200, headroom 20.
        {0x00FC000C, 0x00C8003C, 20, {12, 0, -4, 0}, {60, 0, 200, 0}, 0x00FD0009, 0x002D002D, 15},
    };
    for (const Case& c : cases) {
        CQx4ConfigBase copy;
        copy.nominalLevel.GetValue() = c.levels;
        copy.handsetGain.GetValue() = c.gains;
        copy.headroom.GetValue() = c.headroom;
        const AudioInterfacePageValues values = LoadAudioInterfacePage(copy);
        EXPECT_EQ(values.nominalLevels, c.shownLevels) << std::hex << c.levels;
        EXPECT_EQ(values.handsetGains, c.shownGains) << std::hex << c.gains;
        StoreAudioInterfacePage(values, copy);
        EXPECT_EQ(Word(copy, 6), c.storedLevels) << std::hex << c.levels;
        EXPECT_EQ(Word(copy, 51), c.storedGains) << std::hex << c.gains;
        EXPECT_EQ(copy.headroom.GetValue(), c.storedHeadroom);
    }
}

TEST(AudioInterfacePageValues, ClockSourceFollowsTheLineInterfaceAndSurvivesUnlistedCodes)
{
    struct Case {
        std::uint32_t lineInterface;
        bool editable;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{5, false}, Case{6, true}}) {
        CQx4ConfigBase copy;
        copy.lineInterface.GetValue() = static_cast<LineInterfaceType>(c.lineInterface);
        EXPECT_EQ(IsClockSourceEditable(copy), c.editable) << c.lineInterface;
    }

    CQx4ConfigBase copy;
    copy.aesClockSource.GetValue() = 1;
    AudioInterfacePageValues values = LoadAudioInterfacePage(copy);
    EXPECT_EQ(values.clockSource, 1);
    values.clockSource = 2;
    StoreAudioInterfacePage(values, copy);
    EXPECT_EQ(copy.aesClockSource.GetValue(), 2);

    // A code the combo does not list shows no selection and is kept.
    copy.aesClockSource.GetValue() = 7;
    values = LoadAudioInterfacePage(copy);
    EXPECT_FALSE(values.clockSource.has_value());
    StoreAudioInterfacePage(values, copy);
    EXPECT_EQ(copy.aesClockSource.GetValue(), 7);
}

TEST(AudioInterfacePageValues, DefaultSettingsKeepTheClockSource)
{
    CQx4ConfigBase copy;
    copy.aesClockSource.GetValue() = 1;
    copy.nominalLevel.GetValue() = 0xFDFDFDFD;
    AudioInterfacePageValues values = LoadAudioInterfacePage(copy);
    SetAudioInterfaceDefaults(values);
    StoreAudioInterfacePage(values, copy);
    EXPECT_EQ(copy.aesClockSource.GetValue(), 1);
    EXPECT_EQ(copy.nominalLevel.GetValue(), 0x06060606u);
    EXPECT_EQ(copy.handsetGain.GetValue(), 0x171E171Eu); // in 30 dB, out 23 dB
    EXPECT_EQ(copy.headroom.GetValue(), 9);
}

// ---- signal processing ------------------------------------------------------------

TEST(SignalProcessingPageValues, StoringAppliesTheUnitsCorrectionsAndKeepsOtherBits)
{
    struct Case {
        const char* what;
        std::function<void(CQx4ConfigBase&)> unit;              // as read from the unit
        std::function<void(SignalProcessingPageValues&)> typed; // what the engineer does
        std::function<void(const CQx4ConfigBase&)> stored;
    };
    const Case cases[] = {
        {"level outside -30..-20 goes back as -25, threshold outside as -35",
         [](CQx4ConfigBase& c) { c.agcParameter.SetWord(0x0001DCEC); }, // -20 dBFS + -36, speed 1 -> changed below
         [](SignalProcessingPageValues& v) {
             v.agcLevel = -31;
             v.agcThreshold = -34;
         },
         [](const CQx4ConfigBase& c) {
             EXPECT_EQ(c.agcParameter.GetFirstLevel(), -25);
             EXPECT_EQ(c.agcParameter.GetSecondLevel(), -35);
         }},
        {"unlisted speed becomes Medium; inactive AGC writes bit 24 alone",
         [](CQx4ConfigBase& c) { c.agcParameter.SetWord(0x8203D9E2); }, // -30, -39, speed 3, bits 25 and 31
         [](SignalProcessingPageValues& v) { EXPECT_FALSE(v.agcActive); },
         [](const CQx4ConfigBase& c) {
             EXPECT_EQ(c.agcParameter.GetWord(), 0x8101D9E2u);
         }},
        {"a delay of 200 is stored as 120, an empty one as 0",
         [](CQx4ConfigBase& c) { c.lineBasisDelay.SetWord(0x1200 | 60); },
         [](SignalProcessingPageValues& v) { v.delay = "200"; },
         [](const CQx4ConfigBase& c) {
             EXPECT_EQ(c.lineBasisDelay.GetWord(), 0x1200u | 120u);
         }},
        {"an empty delay is 0", [](CQx4ConfigBase& c) { c.lineBasisDelay.SetWord(60); },
         [](SignalProcessingPageValues& v) { v.delay.clear(); },
         [](const CQx4ConfigBase& c) {
             EXPECT_EQ(c.lineBasisDelay.GetWord(), 0u);
         }},
        {"volume and send attenuation are clamped, the receive offset stays",
         [](CQx4ConfigBase& c) {
             c.defaultVolumeControl.SetVolume(4);
             c.lineLevelOffset.SetWord((0x2Cu << 6) | 0x38u); // send -20, receive -8
         },
         [](SignalProcessingPageValues& v) {
             EXPECT_EQ(v.sendAttenuation, -20);
             v.defaultVolume = -20;
         },
         [](const CQx4ConfigBase& c) {
             EXPECT_EQ(c.defaultVolumeControl.GetVolume(), -16);
             EXPECT_EQ(c.lineLevelOffset.GetOffset(1), -15);
             EXPECT_EQ(c.lineLevelOffset.GetOffset(0), -8);
         }},
        {"an unlisted ratio is kept, an unlisted ducking shows and stores Off",
         [](CQx4ConfigBase& c) {
             c.pitchSwitchParameter.SetWord(1 | (9 << 1));
             c.autoDucking.GetValue() = 9;
         },
         [](SignalProcessingPageValues& v) {
             EXPECT_FALSE(v.ratio.has_value());
             EXPECT_EQ(v.autoDucking, 0);
         },
         [](const CQx4ConfigBase& c) {
             EXPECT_EQ(c.pitchSwitchParameter.GetWord(), 1u | (9u << 1));
             EXPECT_EQ(c.autoDucking.GetValue(), 0u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQx4ConfigBase copy;
        c.unit(copy);
        SignalProcessingPageValues values = LoadSignalProcessingPage(copy);
        c.typed(values);
        StoreSignalProcessingPage(values, copy);
        c.stored(copy);
    }
}

TEST(SignalProcessingPageValues, LinesToggleTogetherFromLineOneAndInRangeValuesRoundTrip)
{
    CQx4ConfigBase copy;
    copy.agcEnable.SetWord(0x80 | 0x01);   // line 1 on, a bit above the lines
    copy.expanderEnable.SetWord(0x3E);     // line 1 off
    copy.agcParameter.SetWord(0x0002DAE7); // -25, -38, fast, active
    copy.pitchSwitchParameter.SetWord(1 | (6 << 1));
    copy.lineBasisDelay.SetWord(45);
    copy.lineLevelOffset.SetWord((0x37u << 6) | 0x3Au); // send -9
    copy.defaultVolumeControl.SetVolume(-4);
    copy.autoDucking.GetValue() = 3;
    CQx4ConfigBase before;
    before = copy;

    SignalProcessingPageValues values = LoadSignalProcessingPage(copy);
    EXPECT_EQ(values.agcLevel, -25);
    EXPECT_EQ(values.agcThreshold, -38);
    EXPECT_TRUE(values.agcActive);
    EXPECT_EQ(values.delay, "45");
    EXPECT_EQ(values.sendAttenuation, -9);
    StoreSignalProcessingPage(values, copy);
    for (std::uint32_t reg : {41u, 42u, 43u, 27u, 31u, 55u, 60u, 76u})
        EXPECT_TRUE(copy.FindEntry(reg)->IsEqual(*before.FindEntry(reg))) << "register " << reg;

    ToggleAllLines(values.agc);      // line 1 on: all off
    ToggleAllLines(values.expander); // line 1 off: all on
    StoreSignalProcessingPage(values, copy);
    EXPECT_EQ(copy.agcEnable.GetWord(), 0x80u);
    EXPECT_EQ(copy.expanderEnable.GetWord(), 0x3Fu);

    SetSignalProcessingDefaults(values);
    values.agcActive = false;
    StoreSignalProcessingPage(values, copy);
    EXPECT_EQ(copy.agcParameter.GetWord(), 0x0101DDE7u); // -25, -35, medium, off
    EXPECT_EQ(copy.expanderEnable.GetWord(), 0x3Fu);
    EXPECT_EQ(copy.agcEnable.GetWord(), 0x80u);
    EXPECT_EQ(copy.pitchSwitchParameter.GetWord(), 4u << 1);
    EXPECT_EQ(copy.lineBasisDelay.GetDelay(), 60u);
    EXPECT_EQ(copy.lineLevelOffset.GetOffset(1), -6);
    EXPECT_EQ(copy.autoDucking.GetValue(), 0u);
}

// ---- mode and audio line ---------------------------------------------------------------

std::array<std::uint8_t, 14> Interfaces(std::initializer_list<int> carried)
{
    std::array<std::uint8_t, 14> interfaces{};
    interfaces.fill(255);
    std::size_t k = 0;
    for (const int channel : carried)
        interfaces[k++] = static_cast<std::uint8_t>(channel);
    return interfaces;
}

TEST(ModePageValues, CountChoicesFitAfterTheFirstLineAndStoredRangesAreCut)
{
    struct Case {
        int first;
        std::size_t choices;
    };
    for (const Case c : {Case{0, 6}, Case{3, 3}, Case{5, 1}, Case{9, 1}}) {
        const auto choices = LineCountChoices(c.first);
        ASSERT_EQ(choices.size(), c.choices) << c.first;
        EXPECT_EQ(choices.front(), (std::pair<std::string, int>{"1 channel", 1}));
        EXPECT_EQ(choices.back().second, static_cast<int>(c.choices));
    }
    EXPECT_EQ(LineCountChoices(2)[1].first, "2 channels");

    struct Stored {
        std::uint8_t first, count; // studio 1 as read
        std::uint8_t storedFirst, storedCount;
    };
    for (const Stored c :
         {Stored{4, 4, 4, 2}, Stored{7, 2, 5, 1}, Stored{0, 9, 0, 0}, Stored{2, 0, 2, 0}, Stored{1, 5, 1, 5}}) {
        CQx4ConfigBase copy;
        copy.lineAssignment.SetRange(0, c.first, c.count);
        StoreModePage(LoadModePage(copy), copy);
        EXPECT_EQ(copy.lineAssignment.GetFirstLine(0), c.storedFirst) << int(c.first) << "/" << int(c.count);
        EXPECT_EQ(copy.lineAssignment.GetLineCount(0), c.storedCount) << int(c.first) << "/" << int(c.count);
    }
}

TEST(ModePageValues, VoiceDisguiseFollowsTheStudiosLinesAndModeFiveIsKept)
{
    CQx4ConfigBase copy;
    copy.operationMode.SetWord(0x100 | 0x40 | 4); // a bit above the fields, sharing, mode 4
    copy.lineAssignment.SetRange(0, 0, 3);
    copy.lineAssignment.SetRange(1, 3, 3);
    copy.register77.GetValue() = 0x40 | 0x08; // a bit above the lines, line 4 (studio 2)
    ModePageValues values = LoadModePage(copy);
    EXPECT_FALSE(values.voiceDisguise[0]);
    EXPECT_TRUE(values.voiceDisguise[1]);
    values.voiceDisguise[0] = true;
    values.anonymousCalling = true;
    values.screening[2] = true;
    StoreModePage(values, copy);
    EXPECT_EQ(copy.register77.GetValue(), 0x40u | 0x3Fu);
    EXPECT_EQ(copy.register75.GetValue(), 63u);
    EXPECT_EQ(copy.GetCustomOperationConfig().screeningFlags.GetValue(), 0x04u);
    EXPECT_EQ(copy.operationMode.GetWord(), 0x100u | 0x40u | 4u);

    // Overlapping ranges: the first switch stands for all six lines.
    copy.lineAssignment.SetRange(1, 2, 3);
    values = LoadModePage(copy);
    values.voiceDisguise = {false, true};
    StoreModePage(values, copy);
    EXPECT_EQ(copy.register77.GetValue(), 0x40u);

    // A mode the combo does not list stays.
    copy.operationMode.SetMode(5);
    values = LoadModePage(copy);
    EXPECT_FALSE(values.mode.has_value());
    StoreModePage(values, copy);
    EXPECT_EQ(copy.operationMode.GetMode(), 5u);
}

TEST(AudioLineRows, ChannelsOfTheModeSortedAndRedWhereInvalid)
{
    CQx4ConfigBase copy;
    copy.operationMode.SetMode(3);          // two studios, one fader: ON AIR 3 and 5
    copy.controlPorts[5].GetValue() = 5100; // station entry of PRE TALK 23
    // Channel 17 on two interfaces; ON AIR 4 (not in this mode) still carried; 250 unknown.
    copy.audioInterface.GetValue() = Interfaces({3, 5, 17, 17, 4, 250, 0, 255, 18});
    std::vector<int> channels;
    std::vector<int> red;
    for (const AudioLineRow& row : BuildAudioLineRows(copy)) {
        channels.push_back(row.channel);
        if (row.Red())
            red.push_back(row.channel);
    }
    // Studio 1 PRE TALK, studio 1 ON AIR, studio 2 PRE TALK, studio 2 ON AIR, HOLD.
    EXPECT_EQ(channels, (std::vector<int>{16, 18, 19, 3, 4, 17, 20, 21, 23, 5, 0}));
    EXPECT_EQ(red, (std::vector<int>{4, 17}));
    const auto rows = BuildAudioLineRows(copy);
    EXPECT_EQ(rows.back().studio, "1, 2");
    EXPECT_EQ(rows.back().line, "HOLD/Monitoring");
    EXPECT_EQ(rows.back().interfaceText, "Handset 1");     // HOLD on interface 6
    EXPECT_EQ(rows[1].interfaceText, "IP Audio Stream 1"); // channel 18 on interface 8
    EXPECT_EQ(rows[2].interfaceText, "not used");

    // Every mode's ON AIR channels; no channel at all in mode 5.
    struct Mode {
        unsigned mode;
        std::vector<int> onAir;
    };
    for (const Mode& m : {Mode{0, {3}}, Mode{1, {3, 4}}, Mode{2, {3, 4, 5, 6, 7, 8}}, Mode{3, {3, 5}},
                          Mode{4, {3, 4, 5, 6}}, Mode{5, {}}}) {
        CQx4ConfigBase plain;
        plain.operationMode.SetMode(m.mode);
        plain.audioInterface.GetValue() = Interfaces({});
        std::vector<int> onAir;
        for (const AudioLineRow& row : BuildAudioLineRows(plain))
            if (row.channel >= 3 && row.channel <= 14)
                onAir.push_back(row.channel);
        EXPECT_EQ(onAir, m.onAir) << m.mode;
        EXPECT_EQ(BuildAudioLineRows(plain).empty(), m.mode == 5);
    }
}

TEST(AudioLineAssignment, ChoosingAnInterfaceMovesTheChannelAndDynamicStreamsAreShared)
{
    CQx4ConfigBase copy;
    copy.operationMode.SetMode(2);
    copy.audioInterface.GetValue() = Interfaces({3, 4, 5, 6, 7, 8, 16, 0});
    // ON AIR 3 sees its own interface and the free ones, no IP stream, no "Dynamic".
    InterfaceChoices air = GetInterfaceChoices(copy, 3);
    EXPECT_EQ(air.selected, 0);
    std::vector<int> offered;
    for (const auto& item : air.items)
        offered.push_back(item.second);
    EXPECT_EQ(offered, (std::vector<int>{0, 255}));
    // PRE TALK 18 gets the IP streams and "Dynamic".
    offered.clear();
    for (const auto& item : GetInterfaceChoices(copy, 18).items)
        offered.push_back(item.second);
    EXPECT_EQ(offered, (std::vector<int>{8, 9, 10, 11, 12, 13, 256, 255}));

    // HOLD leaves interface 7 for interface 8? not offered: nothing changes.
    EXPECT_FALSE(AssignInterface(copy, 0, 8));
    EXPECT_EQ(copy.audioInterface.GetValue()[7], 0);
    // HOLD to "not used": the page states follow.
    EXPECT_TRUE(AssignInterface(copy, 0, 255));
    // PRE TALK 1 (16) moves from Handset 1 to Handset 2: its old interface is freed.
    EXPECT_FALSE(AssignInterface(copy, 16, 7));
    EXPECT_EQ(copy.audioInterface.GetValue(), Interfaces({3, 4, 5, 6, 7, 8, 255, 16}));

    // Two channels "Dynamic" and three free streams: 27 and 28 go to the first two.
    copy.audioInterface.GetValue()[8] = 19;
    AssignInterface(copy, 18, 256);
    AssignInterface(copy, 20, 256);
    copy.audioInterface.GetValue()[12] = 21;
    copy.audioInterface.GetValue()[13] = 22;
    PlaceDynamicChannelsOnStreams(copy);
    const auto& placed = copy.audioInterface.GetValue();
    EXPECT_EQ((std::vector<int>(placed.begin() + 8, placed.end())), (std::vector<int>{19, 27, 28, 255, 21, 22}));
    // Leaving again places them afresh, never twice.
    PlaceDynamicChannelsOnStreams(copy);
    EXPECT_EQ((std::vector<int>(placed.begin() + 8, placed.end())), (std::vector<int>{19, 27, 28, 255, 21, 22}));
    EXPECT_EQ(BuildAudioLineRows(copy)[2].interfaceText, "Dynamic"); // PRE 3 (18)
    // Opening the page takes them off the streams again.
    RemoveDynamicChannelsFromStreams(copy);
    EXPECT_EQ((std::vector<int>(placed.begin() + 8, placed.end())), (std::vector<int>{19, 255, 255, 255, 21, 22}));
    // A channel given an interface is no longer dynamic.
    EXPECT_FALSE(AssignInterface(copy, 18, 9));
    EXPECT_EQ(copy.switches244.GetWord(), 1u << 4);
}

TEST(AudioLineAssignment, OldMonitoringChannelBecomesHoldOnlyWithoutHold)
{
    CQx4ConfigBase copy;
    copy.audioInterface.GetValue() = Interfaces({3, 100, 100});
    EXPECT_TRUE(ReplaceOldMonitoringChannel(copy));
    EXPECT_EQ(copy.audioInterface.GetValue(), Interfaces({3, 0, 100}));
    EXPECT_FALSE(ReplaceOldMonitoringChannel(copy));
}

TEST(AudioLineAccess, OneChannelOfAGroupHoldsOnAirAccessUnlessConferenceOrRiredovo)
{
    struct Case {
        unsigned modeWord;    // register 50
        std::uint32_t before; // register 53
        int channel;          // clicked
        std::uint32_t after;
    };
    const Case cases[] = {
        {0, 0x01, 18, 0x04},               // one studio: access moves from PRE 1 to PRE 3
        {0, 0x04, 18, 0x00},               // clicking the holder takes access away
        {1u << 5, 0x01, 18, 0x05},         // ON AIR conference: free toggle
        {2, 0x01, 18, 0x05},               // Riredovo: free toggle
        {3, 0x02 | 0x01, 20, 0x10 | 0x01}, // two studios: studio 2's group only
        {3, 0x01 | 0x02, 22, 0x40 | 0x02}, // PRE TALK 22 belongs to studio 1
        {3, 0x02, 23, 0x80},               // PRE TALK 23 belongs to studio 2
        {5, 0x01, 18, 0x01},               // no ON AIR access in mode 5
        {0, 0x01, 3, 0x01},                // not a PRE TALK channel
    };
    for (const Case& c : cases) {
        CQx4ConfigBase copy;
        copy.operationMode.SetWord(c.modeWord);
        copy.audioLineBits53.SetWord(c.before);
        ToggleOnAirAccess(copy, c.channel);
        EXPECT_EQ(copy.audioLineBits53.GetWord(), c.after)
            << std::hex << c.modeWord << " " << c.before << " " << c.channel;
    }
    CQx4ConfigBase shared;
    shared.audioLineBits53.SetWord(0x03);
    EXPECT_EQ(OnAirAccessImage(shared, 16)->image, 5);
    EXPECT_TRUE(OnAirAccessImage(shared, 18)->red);
    EXPECT_FALSE(OnAirAccessImage(shared, 3).has_value());
}

TEST(AudioLineAlarmsAndLabels, AlarmBitsOfTheFirstFourInterfacesAndLabelsAgainstTheDefault)
{
    CQx4ConfigBase copy;
    copy.audioInterface.GetValue() = Interfaces({3, 4, 5, 6, 7, 8});
    copy.audioLineBits116.GetValue() = 1u << 4;
    ToggleNoInputAlarm(copy, 4);  // interface 1
    ToggleNoInputAlarm(copy, 7);  // interface 4: no alarm there, its bit is cleared
    ToggleNoInputAlarm(copy, 30); // on no interface: nothing
    EXPECT_EQ(copy.audioLineBits116.GetValue(), 1u << 1);
    EXPECT_EQ(NoInputAlarm(copy, 4), true);
    EXPECT_FALSE(NoInputAlarm(copy, 7).has_value());

    copy.operationMode.SetMode(2);
    const std::string standard = ChannelCaption(copy, 16);
    EXPECT_EQ(standard, DefaultChannelCaption(copy, 16));
    EXPECT_EQ(LabelDisplayText(standard), "Keypad 1");
    StoreChannelLabel(copy, 16, "custom");
    EXPECT_EQ(copy.textList54.GetValue().GetPart(16), "custom");
    StoreChannelLabel(copy, 16, standard); // the default caption is stored empty
    EXPECT_EQ(copy.textList54.GetValue().GetPart(16), "");
    EXPECT_TRUE(LabelFitsRegister(standard));
    EXPECT_FALSE(LabelFitsRegister(std::string(101, 'x')));
}

TEST(AudioLineDefaults, DefaultSettingsPutTheSixOnAirChannelsFirstAndKeepSharing)
{
    CQx4ConfigBase copy;
    copy.operationMode.SetWord(0x100 | 0x70 | 4);
    copy.audioInterface.GetValue() = Interfaces({16, 17, 0, 3, 4, 5, 6, 7, 8, 18, 19, 27});
    copy.register75.GetValue() = 63;
    copy.register77.GetValue() = 7;
    copy.audioLineBits116.GetValue() = 3;
    copy.switches244.SetWord(4);
    copy.audioLineBits53.SetWord(0x100);
    copy.lineAssignment.SetRange(1, 3, 3);
    StoreChannelLabel(copy, 3, "custom");
    SetAudioLineDefaults(copy);
    EXPECT_EQ(copy.audioInterface.GetValue(), Interfaces({3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(copy.operationMode.GetWord(), 0x100u | 0x40u | 2u); // Riredovo, sharing kept
    EXPECT_EQ(copy.register75.GetValue() | copy.register77.GetValue() | copy.audioLineBits116.GetValue(), 0u);
    EXPECT_EQ(copy.switches244.GetWord(), 0u);
    EXPECT_EQ(copy.audioLineBits53.GetWord(), 0x13Fu);
    EXPECT_EQ(copy.lineAssignment.GetFirstLine(0), 0);
    EXPECT_EQ(copy.lineAssignment.GetLineCount(0), 6);
    EXPECT_EQ(copy.lineAssignment.GetLineCount(1), 0);
    EXPECT_EQ(copy.textList54.GetValue().GetPart(3), "");
}

} // namespace
