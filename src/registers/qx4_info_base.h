#pragma once
// CQx4InfoBase: the information base of one unit of this product: the common
// registers, then the product's registers (lines and callers, TTL, DHD, Ember+, hold
// signal, jitter, IP audio streams). An index listed nowhere here has no entry, and
// its elements are skipped when the file or a telegram carries them.
#include "registers/basic_information_base.h"
#include "registers/line_info_entries.h"
#include "registers/update_object.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class CQx4InfoBase : public CBasicInformationBase {
public:
    CQx4InfoBase();

    // The line's own number text (section 1 index 32 + line); null for a line above 5.
    const std::string* GetLineNumberText(std::size_t line) const;
    // The line's caller state record; null for a line above 5.
    CPcDatabaseEntryInfo* GetPcDatabaseEntry(std::size_t line);
    // The line's preselection; for any other line the spare, emptied first.
    CPreselectionInfo& GetPreselectionEntry(std::size_t line);

    // Input words of the processing containers; 0 for a word that does not exist.
    // DHD: word n is index 112 + n (n = 0, 1).
    std::uint32_t GetDhdInputWord(std::size_t n) const;
    // Ember+: word 0 is index 38, word 1 index 39.
    std::uint32_t GetEmberInputWord(std::size_t n) const;
    // TTL: word 0 is index 87.
    std::uint32_t GetTtlInputWord(std::size_t n) const;

    // Section 0
    CInfoBitsEntry<unsigned, unsigned, kFlagLines, policyChangeableByUser> lineMarks{this, InfoKey(0, 64)};
    CInfoBitsEntry<unsigned, unsigned, kFlagLines, policyChangeableByUser> lineBits71{this, InfoKey(0, 71)};
    CInfoNumberEntry<JitterInfoSelectionType, kFlagSystemInfo, policyChangeableByUser> jitterLineSelection{this,
                                                                                                           InfoKey(0,
                                                                                                                   94)};
    CInfoNumberEntry<unsigned, kFlagSystemInfo, policyReadOnly> currentJitter{this, InfoKey(0, 95)}; // ms
    CInfoNumberEntry<unsigned, kFlagSystemInfo, policyReadOnly> maximumJitter{this, InfoKey(0, 96)}; // ms
    CInfoBitsEntry<unsigned char, RecordHoldSignalBits, kFlagHoldSignalRecording, policyChangeableByUser>
        recordHoldSignal{this, InfoKey(0, 66)};
    CRecordHoldSignalSource recordHoldSignalSource{this, InfoKey(0, 67)};
    CRecordedHoldSignalLength recordedHoldSignalLength{this, InfoKey(0, 68)};
    CInfoBitsEntry<unsigned char, RecordedHoldSignalTestBits, kFlagHoldSignalRecording, policyChangeableByUser>
        recordedHoldSignalTest{this, InfoKey(0, 69)};
    // The control station holding the configuration lock; 0 = none.
    CInfoNumberEntry<unsigned, kFlagSystemInfo, policyReadOnly> configurationLockStation{this, InfoKey(0, 10)};
    CInfoBitsEntry<unsigned, unsigned, kFlagDhdInputs, policyReadOnly> dhdState{this, InfoKey(0, 110)};
    std::array<CInfoBitsEntry<unsigned, unsigned, kFlagDhdInputs, policyReadOnly>, 3> dhdInputs; // 112, 113 + spare

    // Sections 2 and 6
    CInfoByteFieldEntry<unsigned char, unsigned char, 8, kFlagDhdInputs, policyChangeableByUser> dhdOutputs{
        this, InfoKey(2, 114)};

    // Section 1, one text per line + spare
    std::array<CInfoTextEntry<kFlagLines, policyReadOnly>, kUnitLineCount + 1> lineNumberTexts; // 32..37
    std::array<CInfoTextEntry<kFlagLines, policyReadOnly, policyZtUtf8StringEntry>, kUnitLineCount + 1>
        callerTexts;                                                 // 100..105
    std::array<CPreselectionInfo, kUnitLineCount + 1> preselections; // 116..121

    // Per-line registers (element n is line n)
    CInfoByteFieldEntry<unsigned char, LineConnectionStateType, kUnitLineCount, kFlagLines, policyChangeableByUser>
        connectionStates{this, InfoKey(2, 10)};
    CInfoByteFieldEntry<unsigned char, AudioLineType, kUnitLineCount, kFlagLines, policyChangeableByUser> audioTargets{
        this, InfoKey(2, 11)};
    CInfoByteFieldEntry<unsigned char, AudioLineType, kUnitLineCount, kFlagLines, policyChangeableByUser>
        audioTargets16{this, InfoKey(2, 16)};
    CInfoByteFieldEntry<unsigned char, LineOwnerType, kUnitLineCount, kFlagLines, policyChangeableByUser> lineOwners{
        this, InfoKey(2, 9)};
    CInfoByteFieldEntry<unsigned char, char, kUnitLineCount, kFlagLines, policyChangeableByUser> lineBytes17{
        this, InfoKey(2, 17)};
    CInfoByteFieldEntry<unsigned char, LineConnectionStateType, kUnitLineCount, kFlagLines, policyReadOnly>
        secondConnectionStates{this, InfoKey(2, 21)};
    CInfoByteFieldEntry<unsigned char, IsdnHoldStateType, kUnitLineCount, kFlagLines, policyReadOnly> networkStates{
        this, InfoKey(2, 22)};
    // Q.850 cause (ISDN) or SIP status code (VoIP) of the line's last call.
    CInfoByteFieldEntry<unsigned short, unsigned short, kUnitLineCount, kFlagLines, policyReadOnly> causeCodes{
        this, InfoKey(2, 23)};
    CInfoByteFieldEntry<unsigned short, unsigned short, kUnitLineCount, kFlagLines, policyReadOnly> lineWords24{
        this, InfoKey(2, 24)};
    CInfoByteFieldEntry<unsigned short, unsigned short, kUnitLineCount, kFlagNetworkState, policyReadOnly> lineCounters{
        this, InfoKey(2, 29)};
    CInfoBitsEntry<unsigned, unsigned, kFlagSystemInfo, policyReadOnly> ipStreamActivity{this, InfoKey(0, 170)};
    CIpAudioStreamOccupationInfo ipStreamOccupation{this, InfoKey(2, 33)};
    CInfoByteFieldEntry<unsigned char, unsigned char, kUnitLineCount, kFlagSystemInfo, policyChangeableByUser>
        busyToneLearning{this, InfoKey(2, 18)};
    CInfoByteFieldEntry<unsigned char, unsigned char, kUnitLineCount, kFlagSystemInfo, policyChangeableByUser>
        busyToneLearning2{this, InfoKey(2, 19)};
    CInfoByteFieldEntry<unsigned char, unsigned char, kUnitLineCount, kFlagLines, policyChangeableByUser> lineOnOff{
        this, InfoKey(2, 30)};
    // A line whose bit is clear counts as available.
    CInfoBitsEntry<unsigned, unsigned, kFlagLines, policyReadOnly> lineBusyBits{this, InfoKey(0, 171)};
    std::array<CPcDatabaseEntryInfo, kUnitLineCount> callerStates; // 64..69, no spare
    CInfoByteFieldEntry<unsigned char, AudioModeType, kUnitLineCount, kFlagLines, policyReadOnly> audioModes101{
        this, InfoKey(2, 101)};
    CInfoByteFieldEntry<unsigned char, AudioModeType, kUnitLineCount, kFlagLines, policyReadOnly> audioModes102{
        this, InfoKey(2, 102)};
    // Value 2 marks a streamed line.
    CInfoByteFieldEntry<unsigned char, AudioModeType, kUnitLineCount, kFlagLines, policyReadOnly> audioModes{
        this, InfoKey(2, 103)};
    CNightModeActivationInfo lineLocks{this, InfoKey(2, 31)};

    // Ember+
    std::array<CInfoBitsEntry<unsigned, unsigned, kFlagEmberInputs, policyReadOnly>, 4> emberWords;  // 37..39 + spare
    std::array<CInfoBitsEntry<unsigned, unsigned, kFlagEmberInputs, policyReadOnly>, 4> emberWords2; // 41..43 + spare
    CInfoByteFieldEntry<unsigned char, unsigned char, 8, kFlagEmberInputs, policyChangeableByUser> emberOutputs{
        this, InfoKey(2, 115)};
    CMultiIpAddressEntry<6, kFlagEmberInputs> emberConsumers{this, InfoKey(2, 36)};

    std::array<CInfoTextEntry<kFlagUnitTexts, policyReadOnly>, 8> texts30; // 132..138 + spare
    CMultiIpAddressEntry<2, kFlagSystemInfo> commandLightClients{this, InfoKey(2, 55)};
};
