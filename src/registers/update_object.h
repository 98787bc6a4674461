#pragma once
// The unit's change flags. Register entries raise their change category here when a
// received value differs from the one they held; the unit object raises further
// flags of its own; views test the flags they care about and clear them once they
// have refreshed. The object only stores flags, it notifies nobody.
#include <array>
#include <cstdint>

// The flag numbers. They are a contract between the register entries, the unit
// object and the views, so each number is defined here once. Register entries raise
// the flag of their change category; the unit object raises the others for events it
// detects. Numbers not listed here are raised by no code yet.
enum ChangeFlag : int {
    kFlagConnectionState = 1,       // the unit's connection state changed
    kFlagSyncPhases = 2,            // a sync phase, or whether all are done, changed
    kFlagConnectedStateChanged = 3, // the connection state changed while connected and synchronised
    kFlagFileTransfer = 4,          // a unit file transfer completed, was aborted or failed its CRC
    kFlagFileSystemInfo = 5,        // the file-system listing was read
    kFlagInfoData = 6,              // information data arrived; the information base file was read
    kFlagInfoAnswer = 7,            // information data arrived (waited for by requests)
    kFlagConfigFileRead = 8,        // a configuration file was read
    kFlagRegisterData = 9,          // register data arrived (waited for by register reads)
    kFlagTemporaryConfigWritten = 10,
    kFlagTemporaryConfigLoaded = 11,
    kFlagPresetWritten = 12,
    kFlagConfigBaseRead = 13,
    kFlagBoardRead = 14, // board identification: a board file was read or its entries changed
    kFlagPhoneBookRead = 16,
    kFlagPhoneBookWritten = 17,
    kFlagConfigurationName = 18, // information registers from here to kFlagSip, unless noted
    kFlagSystemInfo = 19,
    kFlagNetworkState = 20,
    kFlagSystemAlarms = 22,
    kFlagApplicationAlarms = 23,
    kFlagAlarmCounters = 24,
    kFlagLevels = 25, // the audio levels changed
    kFlagLines = 26,  // line or caller data changed
    kFlagTtlInputs = 27,
    kFlagDhdInputs = 28,
    kFlagEmberInputs = 29,
    kFlagUnitTexts = 30,
    kFlagSip = 32,
    kFlagSystemSettings = 33,    // configuration registers; a test of 33 also answers for 35 and 36
    kFlagOperationSettings = 34, // configuration registers, GPIO ports included
    kFlagSystemSubGroupA = 35,   // the two sub-groups of the system settings
    kFlagSystemSubGroupB = 36,
    kFlagConfigGroup37 = 37, // an image group of its own that no register has
    kFlagCdmWritten = 41,
    kFlagCustomOperation = 45,     // the custom operation registers
    kFlagHoldSignalRecording = 47, // the recorded hold signal's information registers
    kFlagHoldSignalRead = 48,      // the hold-signal file was read from the unit
    kFlagHoldSignalStored = 49,    // the unit reports the hold signal as loaded
    kFlagUnitDateTime = 52,        // the unit's date and time arrived (waited for)
    kFlagRecordingStarted = 53,    // streaming window: a PRE TALK recording started
    kFlagRecordingStopped = 54,    // streaming window: the recording stopped
    kFlagStreamChannel0 = 55,      // streaming window: the client reported a channel value
    kFlagStreamChannel1 = 56,
    kFlagUnitDateTimeShown = 58,  // the same, for the windows
    kFlagConfigLock = 59,         // the configuration lock answer arrived
    kFlagLineKeys = 60,           // a line state value arrived; all line states were reset
    kFlagIpStreamOccupation = 61, // information register; shares its number with the next
    kFlagDynamicPreTalkIndexSet = 61,
    kFlagDynamicPreTalk = 62,     // the dynamic PRE TALK answer for this PC arrived
    kFlagCallHistoryStored = 63,  // this PC wrote a call-history record of a line
    kFlagCallHistoryWritten = 64, // another station wrote a call-history record
};

class CUpdateObject {
public:
    static constexpr int kWordCount = 6;
    static constexpr int kFlagCount = kWordCount * 16;

    // Sets or clears flag n. Flag 0 exists in storage but is never changed; numbers
    // outside 1..95 change nothing.
    void SetFlag(int n, bool on);
    // Flag n is set. kFlagSystemSettings also answers for its two sub-groups, so a
    // view that refreshes on it catches changes that raised only those.
    bool IsFlagSet(int n) const;

    // Flag word i (flag n lives in word n / 16, bit n % 16); 0 outside 0..5.
    std::uint16_t GetWord(int i) const;

private:
    bool IsBitSet(int n) const;

    std::array<std::uint16_t, kWordCount> m_words{};
};
