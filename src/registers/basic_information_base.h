#pragma once
// The information registers common to the unit family, and the unit's software
// type. Entries are public members: the unit object and the views read their values
// directly and write the changeable ones back through the unit's information writes.
//
// Register arrays are built with one element more than they register: the last
// element is a spare that is never registered and so keeps its default.
#include "registers/info_entries.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

// Change categories of the information registers (the flag number equals the category).
namespace info_category {
inline constexpr int kConfigurationName = 18;
inline constexpr int kSystemInfo = 19;
inline constexpr int kNetworkState = 20;
inline constexpr int kSystemAlarms = 22;
inline constexpr int kApplicationAlarms = 23;
inline constexpr int kAlarmCounters = 24;
inline constexpr int kLines = 26;
inline constexpr int kTtl = 27;
inline constexpr int kDhd = 28;
inline constexpr int kEmber = 29;
inline constexpr int kTexts30 = 30;
inline constexpr int kSip = 32;
inline constexpr int kHoldSignal = 47;
inline constexpr int kIpStreamOccupation = 61;
} // namespace info_category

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
    CInfoBitsEntry<unsigned, EthernetPhysicalStatusBits, info_category::kNetworkState, policyReadOnly>&
    GetEthernetStatusEntry(std::size_t n);

    // Section 0
    CInfoNumberEntry<HardwarePlatformType, info_category::kSystemInfo, policyReadOnly> hardwareType{this, InfoKey(0, 0)};
    CInfoNumberEntry<SoftwareApplicationType, info_category::kSystemInfo, policyReadOnly> softwareApplication{
        this, InfoKey(0, 1)};
    CSoftwareVersionEntry softwareVersion{this, InfoKey(0, 2)};
    CInfoNumberEntry<BootSoftwareStatusType, info_category::kSystemInfo, policyReadOnly> bootStatus{this,
                                                                                                    InfoKey(0, 3)};
    CSoftwareVersionEntry secondSoftwareVersion{this, InfoKey(0, 4)};
    CInfoBitsEntry<unsigned, SystemAlarmType, info_category::kSystemAlarms, policyReadOnly> systemAlarms{
        this, InfoKey(0, 5)};
    CInfoBitsEntry<unsigned, ApplicationAlarmType, info_category::kApplicationAlarms, policyReadOnly>
        applicationAlarms{this, InfoKey(0, 6)};
    CInfoBitsEntry<unsigned, FlagType, info_category::kSystemInfo, policyChangeableByUser> flags{this, InfoKey(0, 7)};
    CInfoNumberEntry<unsigned, info_category::kSystemInfo, policyReadOnly> dspLoad{this, InfoKey(0, 8)}; // 1/10 %
    CInfoNumberEntry<unsigned, info_category::kSystemInfo, policyReadOnly> temperature{this, InfoKey(0, 9)}; // °C
    // Built without a key: no telegram reaches it, it stays 0.
    CInfoNumberEntry<HardwareModuleType, info_category::kSystemInfo, policyReadOnly> hardwareModule;
    CInfoNumberEntry<HardwareSubType, info_category::kSystemInfo, policyReadOnly> hardwareSubType{this,
                                                                                                  InfoKey(0, 14)};
    std::array<CAesInputStatusEntry, 3> aesInputStatus; // indexes 89, 90 + spare
    CInfoBitsEntry<unsigned, AudioChannelIndex, info_category::kSystemInfo, policyReadOnly> audioChannels{
        this, InfoKey(0, 35)};
    CInfoBitsEntry<unsigned, AudioChannelIndex, info_category::kApplicationAlarms, policyReadOnly>
        alarmAudioChannels{this, InfoKey(0, 33)};
    CInfoBitsEntry<unsigned, unsigned, info_category::kTtl, policyChangeableByUser> ttlOutputs{this, InfoKey(0, 85)};
    CInfoBitsEntry<unsigned, unsigned, info_category::kTtl, policyReadOnly> ttlInputs{this, InfoKey(0, 87)};
    CInfoBitsEntry<unsigned, LogInStatusBits, info_category::kSystemInfo, policyReadOnly> logInStatus{
        this, InfoKey(0, 27)};
    CInfoBitsEntry<unsigned, UserLogInStatusBits, info_category::kSystemInfo, policyReadOnly> userLogInStatus{
        this, InfoKey(0, 97)};
    CInfoNumberEntry<int, info_category::kSystemInfo, policyReadOnly> signedValue98{this, InfoKey(0, 98)};
    std::array<CInfoBitsEntry<unsigned, EthernetPhysicalStatusBits, info_category::kNetworkState, policyReadOnly>, 2>
        ethernetStatus;                                                                          // 74 + spare
    std::array<CInfoNumberEntry<unsigned, info_category::kNetworkState, policyReadOnly>, 2> lanReceiveRate;  // 75 + spare
    std::array<CInfoNumberEntry<unsigned, info_category::kNetworkState, policyReadOnly>, 2> lanTransmitRate; // 76 + spare
    CInfoNumberEntry<DhcpStateType, info_category::kSystemInfo, policyReadOnly> dhcpState{this, InfoKey(0, 81)};
    CInfoBitsEntry<unsigned, SipFlagType, info_category::kSip, policyReadOnly> sipFlags{this, InfoKey(0, 116)};

    // Section 1
    CInfoTextEntry<info_category::kConfigurationName, policyReadOnly> configurationName{this, InfoKey(1, 4)};
    CInfoTextEntry<info_category::kSip, policyChangeableByUser> sipText{this, InfoKey(1, 5)};

    // Sections 2 and 6
    CInfoByteFieldEntry<unsigned char, AlarmType, 64, info_category::kAlarmCounters, policyChangeableByUser>
        alarmCounters{this, InfoKey(2, 0)};
    CKplDateTimeEntry unitDateTime{this, InfoKey(2, 1)};
    CPortAndIpAddressEntry portAndIpAddress{this, InfoKey(2, 2)};
    std::array<CIpAddressEntry, 2> lanIpAddress;     // 3 + spare (LAN 2)
    std::array<CIpAddressEntry, 2> lanIpAddress4;    // 4 + spare
    std::array<CIpAddressEntry, 2> lanIpAddress5;    // 5 + spare
    CIpAddressEntry ipAddress6{this, InfoKey(2, 6)};
    CInfoByteFieldEntry<unsigned char, unsigned char, 6, info_category::kLines, policyReadOnly> voipAccountUsable{
        this, InfoKey(2, 8)};
    CInfoByteFieldEntry<unsigned short, unsigned short, 1, info_category::kNetworkState, policyChangeableByUser>
        lanLinkLostCounter{this, InfoKey(2, 119)};
    CGmtTimeEntry lastCounterReset{this, InfoKey(2, 120)};
    CInfoByteFieldEntry<unsigned char, unsigned char, 1, info_category::kSip, policyReadOnly> mainRegistrarResults{
        this, InfoKey(2, 121)};
    CInfoByteFieldEntry<unsigned char, unsigned char, 1, info_category::kSip, policyReadOnly> backupRegistrarResults{
        this, InfoKey(2, 122)};
    CInfoByteFieldEntry<unsigned char, SipRegistrationTestRequestType, 6, info_category::kSip, policyChangeableByUser>
        sipRegistrationTestRequests{this, InfoKey(2, 123)};
    CInfoByteFieldEntry<unsigned char, SipRegistrationTestResultType, 6, info_category::kSip, policyReadOnly>
        mainRegistrarTestResults{this, InfoKey(2, 124)};
    CInfoByteFieldEntry<unsigned char, SipRegistrationTestResultType, 6, info_category::kSip, policyReadOnly>
        backupRegistrarTestResults{this, InfoKey(2, 125)};
    std::array<CIpAddressEntry, 10> connectedPcAddresses; // 40..48 (PCs 1..9) + spare

protected:
    // Registers elements 0..registered-1 with the first keys; keys beyond those are
    // ignored and the remaining elements (the spare) stay unregistered.
    template <typename Entry, std::size_t N>
    void RegisterArray(std::array<Entry, N>& entries, std::size_t registered,
                       std::initializer_list<std::uint32_t> keys)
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
