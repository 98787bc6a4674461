#pragma once
// The information registers common to the unit family, and the unit's software
// type. Entries are public members: the unit object and the views read their values
// directly and write the changeable ones back through the unit's information writes.
//
// Register arrays are built with one element more than they register: the last
// element is a spare that is never registered and so keeps its default.
#include "registers/info_entries.h"
#include "registers/update_object.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

// Meanings of byte-field elements.
enum AlarmType : std::uint8_t {}; // alarm counter n counts alarm n
// A SIP account's registration test request: 1 main registrar, 2 backup registrar.
enum SipRegistrationTestRequestType : std::uint8_t { kSipTestNone = 0, kSipTestMain = 1, kSipTestBackup = 2 };
// A test result: 1 success, above 1 failure.
enum SipRegistrationTestResultType : std::uint8_t { kSipTestNoResult = 0, kSipTestSuccess = 1 };

class CBasicInformationBase : public CInfoBaseType {
public:
    CBasicInformationBase();

    // The unit's software type: 0 until the unit object takes it from the registers.
    std::uint32_t GetSoftwareType() const { return m_softwareType; }
    void SetSoftwareType(std::uint32_t type) { m_softwareType = type; }
    // What the unit object does after reading the information-base file: the
    // software type becomes section 0 index 1 when that is 50 or 57, else 50.
    void TakeSoftwareTypeFromRegisters();

    // Element accessors. Those that hand out a spare for an index out of range reset
    // it first where noted, so a caller never sees what someone stored in it.
    // AES/EBU input n (0, 1); otherwise the spare, reset.
    CAesInputStatusEntry& GetAesInputStatusEntry(std::size_t n);
    // The LAN address in use (section 2 index 3) for n = 0; the spare for any other n.
    CIpAddressEntry& GetLanIpAddressEntry(std::size_t n);
    // Connected PC n (0..8); otherwise the spare, reset to 0.0.0.0.
    CIpAddressEntry& GetConnectedPcAddressEntry(std::size_t n);
    // The Ethernet state of LAN 1 for n = 0; the spare for any other n.
    CInfoBitsEntry<unsigned, EthernetPhysicalStatusBits, kFlagNetworkState, policyReadOnly>&
    GetEthernetStatusEntry(std::size_t n);

    // Section 0
    CInfoNumberEntry<HardwarePlatformType, kFlagSystemInfo, policyReadOnly> hardwareType{this, InfoKey(0, 0)};
    CInfoNumberEntry<SoftwareApplicationType, kFlagSystemInfo, policyReadOnly> softwareApplication{this, InfoKey(0, 1)};
    CSoftwareVersionEntry softwareVersion{this, InfoKey(0, 2)};
    CInfoNumberEntry<BootSoftwareStatusType, kFlagSystemInfo, policyReadOnly> bootStatus{this, InfoKey(0, 3)};
    CSoftwareVersionEntry secondSoftwareVersion{this, InfoKey(0, 4)};
    CInfoBitsEntry<unsigned, SystemAlarmType, kFlagSystemAlarms, policyReadOnly> systemAlarms{this, InfoKey(0, 5)};
    CInfoBitsEntry<unsigned, ApplicationAlarmType, kFlagApplicationAlarms, policyReadOnly> applicationAlarms{
        this, InfoKey(0, 6)};
    CInfoBitsEntry<unsigned, FlagType, kFlagSystemInfo, policyChangeableByUser> flags{this, InfoKey(0, 7)};
    CInfoNumberEntry<unsigned, kFlagSystemInfo, policyReadOnly> dspLoad{this, InfoKey(0, 8)};     // 1/10 %
    CInfoNumberEntry<unsigned, kFlagSystemInfo, policyReadOnly> temperature{this, InfoKey(0, 9)}; // °C
    // Built without a key: no telegram reaches it, it stays 0.
    CInfoNumberEntry<HardwareModuleType, kFlagSystemInfo, policyReadOnly> hardwareModule;
    CInfoNumberEntry<HardwareSubType, kFlagSystemInfo, policyReadOnly> hardwareSubType{this, InfoKey(0, 14)};
    std::array<CAesInputStatusEntry, 3> aesInputStatus; // indexes 89, 90 + spare
    CInfoBitsEntry<unsigned, AudioChannelIndex, kFlagSystemInfo, policyReadOnly> audioChannels{this, InfoKey(0, 35)};
    CInfoBitsEntry<unsigned, AudioChannelIndex, kFlagApplicationAlarms, policyReadOnly> alarmAudioChannels{this,
                                                                                                           InfoKey(0,
                                                                                                                   33)};
    CInfoBitsEntry<unsigned, unsigned, kFlagTtlInputs, policyChangeableByUser> ttlOutputs{this, InfoKey(0, 85)};
    CInfoBitsEntry<unsigned, unsigned, kFlagTtlInputs, policyReadOnly> ttlInputs{this, InfoKey(0, 87)};
    CInfoBitsEntry<unsigned, LogInStatusBits, kFlagSystemInfo, policyReadOnly> logInStatus{this, InfoKey(0, 27)};
    CInfoBitsEntry<unsigned, UserLogInStatusBits, kFlagSystemInfo, policyReadOnly> userLogInStatus{this,
                                                                                                   InfoKey(0, 97)};
    CInfoNumberEntry<int, kFlagSystemInfo, policyReadOnly> signedValue98{this, InfoKey(0, 98)};
    std::array<CInfoBitsEntry<unsigned, EthernetPhysicalStatusBits, kFlagNetworkState, policyReadOnly>, 2>
        ethernetStatus;                                                                           // 74 + spare
    std::array<CInfoNumberEntry<unsigned, kFlagNetworkState, policyReadOnly>, 2> lanReceiveRate;  // 75 + spare
    std::array<CInfoNumberEntry<unsigned, kFlagNetworkState, policyReadOnly>, 2> lanTransmitRate; // 76 + spare
    CInfoNumberEntry<DhcpStateType, kFlagSystemInfo, policyReadOnly> dhcpState{this, InfoKey(0, 81)};
    CInfoBitsEntry<unsigned, SipFlagType, kFlagSip, policyReadOnly> sipFlags{this, InfoKey(0, 116)};

    // Section 1
    CInfoTextEntry<kFlagConfigurationName, policyReadOnly> configurationName{this, InfoKey(1, 4)};
    CInfoTextEntry<kFlagSip, policyChangeableByUser> sipText{this, InfoKey(1, 5)};

    // Sections 2 and 6
    CInfoByteFieldEntry<unsigned char, AlarmType, 64, kFlagAlarmCounters, policyChangeableByUser> alarmCounters{
        this, InfoKey(2, 0)};
    CKplDateTimeEntry unitDateTime{this, InfoKey(2, 1)};
    CPortAndIpAddressEntry portAndIpAddress{this, InfoKey(2, 2)};
    std::array<CIpAddressEntry, 2> lanIpAddress;  // 3 + spare (LAN 2)
    std::array<CIpAddressEntry, 2> lanIpAddress4; // 4 + spare
    std::array<CIpAddressEntry, 2> lanIpAddress5; // 5 + spare
    CIpAddressEntry ipAddress6{this, InfoKey(2, 6)};
    CInfoByteFieldEntry<unsigned char, unsigned char, 6, kFlagLines, policyReadOnly> voipAccountUsable{this,
                                                                                                       InfoKey(2, 8)};
    CInfoByteFieldEntry<unsigned short, unsigned short, 1, kFlagNetworkState, policyChangeableByUser>
        lanLinkLostCounter{this, InfoKey(2, 119)};
    CGmtTimeEntry lastCounterReset{this, InfoKey(2, 120)};
    CInfoByteFieldEntry<unsigned char, unsigned char, 1, kFlagSip, policyReadOnly> mainRegistrarResults{this,
                                                                                                        InfoKey(2,
                                                                                                                121)};
    CInfoByteFieldEntry<unsigned char, unsigned char, 1, kFlagSip, policyReadOnly> backupRegistrarResults{this,
                                                                                                          InfoKey(2,
                                                                                                                  122)};
    CInfoByteFieldEntry<unsigned char, SipRegistrationTestRequestType, 6, kFlagSip, policyChangeableByUser>
        sipRegistrationTestRequests{this, InfoKey(2, 123)};
    CInfoByteFieldEntry<unsigned char, SipRegistrationTestResultType, 6, kFlagSip, policyReadOnly>
        mainRegistrarTestResults{this, InfoKey(2, 124)};
    CInfoByteFieldEntry<unsigned char, SipRegistrationTestResultType, 6, kFlagSip, policyReadOnly>
        backupRegistrarTestResults{this, InfoKey(2, 125)};
    std::array<CIpAddressEntry, 10> connectedPcAddresses; // 40..48 (PCs 1..9) + spare

protected:
    // Registers elements 0..registered-1 with the first keys; keys beyond those are
    // ignored and the remaining elements (the spare) stay unregistered.
    template <typename Entry, std::size_t N>
    void RegisterArray(std::array<Entry, N>& entries, std::size_t registered, std::initializer_list<std::uint32_t> keys)
    {
        std::size_t k = 0;
        for (const std::uint32_t key : keys) {
            if (k >= registered || k >= N)
                break;
            entries[k++].RegisterEntry(static_cast<CInfoBaseType*>(this), key);
        }
    }

private:
    std::uint32_t m_softwareType = 0;
};
