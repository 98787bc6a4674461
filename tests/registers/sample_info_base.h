#pragma once
// A small information base with registers of every section and form, for the tests
// and the information fuzz target.
#include "registers/info_base.h"
#include "registers/info_entries.h"
#include "registers/line_info_entries.h"

#include <cstdint>

namespace sample {

class SampleInfoBase : public CInfoBaseType {
public:
    CInfoNumberEntry<HardwarePlatformType, 19, policyReadOnly> hardwareType{this, InfoKey(0, 0)};
    CInfoBitsEntry<unsigned, SystemAlarmType, 22, policyReadOnly> systemAlarms{this, InfoKey(0, 5)};
    CInfoBitsEntry<unsigned char, RecordHoldSignalBits, 47, policyChangeableByUser> holdSignal{this, InfoKey(0, 66)};
    CInfoBitsEntry<unsigned, unsigned, 27, policyChangeableByUser> ttlOutputs{this, InfoKey(0, 0x123)};
    CInfoTextEntry<18, policyReadOnly> configurationName{this, InfoKey(1, 4)};
    CInfoTextEntry<26, policyReadOnly, policyZtUtf8StringEntry> callerText{this, InfoKey(1, 100)};
    CIpAddressEntry lanAddress{this, InfoKey(2, 3)};
    CInfoByteFieldEntry<unsigned short, unsigned short, 6, 26, policyReadOnly> causes{this, InfoKey(2, 23)};
    CInfoByteFieldEntry<unsigned char, unsigned char, 6, 26, policyChangeableByUser> lineStates{this, InfoKey(2, 10)};
    CPcDatabaseEntryInfo callerRecord{this, InfoKey(2, 64)};
    // Sections 2 and 6 share one index space: this one is refused and stays unregistered.
    CInfoByteFieldEntry<unsigned char, unsigned char, 6, 26, policyReadOnly> sameIndexAsSection6{this, InfoKey(6, 10)};
};

} // namespace sample
