#pragma once
// Value types of the unit's number and bit-word information registers. The number
// types are enumerations of 32 bits (the codes the unit sends); the bit types name
// the layout of a bit word and add nothing to the register's behaviour.
#include <cstdint>

// Hardware type code of a unit (texts: GetHardwareTypeName).
enum HardwarePlatformType : std::uint32_t {
    kHardwareUndefined = 0,
    kHardwareQx4Pots = 50,
    kHardwareQx4Isdn = 54,
};
// Software type code (texts: GetSoftwareTypeName). This product runs 50 or 57.
enum SoftwareApplicationType : std::uint32_t {
    kSoftwareUndefined = 0,
    kSoftwareQx4Pots = 50,
    kSoftwareQx4Isdn = 57,
};
// Why the boot software runs; 0 means the firmware runs (texts: GetBootStatusText).
enum BootSoftwareStatusType : std::uint32_t { kBootFirmwareRunning = 0 };
enum HardwareModuleType : std::uint32_t { kHardwareModuleNone = 0 };
enum HardwareSubType : std::uint32_t { kHardwareSubTypeNone = 0 };
// DHCP client state (texts: GetDhcpStateName).
enum DhcpStateType : std::uint32_t { kDhcpIdle = 0, kDhcpBound = 10 };
// The line selected for the jitter display; 0 = none.
enum JitterInfoSelectionType : std::uint32_t { kJitterNoLine = 0 };

// Bit words. Bit n of the system alarm word is alarm n, of the application alarm
// word alarm 32 + n.
enum SystemAlarmType : std::uint32_t {};
enum ApplicationAlarmType : std::uint32_t {};
enum FlagType : std::uint32_t {};
enum AudioChannelIndex : std::uint32_t {};
enum LogInStatusBits : std::uint32_t {};
enum UserLogInStatusBits : std::uint32_t {};
enum SipFlagType : std::uint32_t {};
enum RhsAudioSourceType : std::uint32_t {};
// LAN state: bit 2 link up, bits 16..18 speed and duplex, bit 20 autonegotiation.
enum EthernetPhysicalStatusBits : std::uint32_t {
    kEthernetLinkUp = 1u << 2,
    kEthernetSpeedShift = 16,
    kEthernetSpeedMask = 7u << 16,
    kEthernetAutonegotiation = 1u << 20,
};
// AES/EBU input: bit 0 signal present, bit 1 professional (set) or consumer format,
// bits 2..3 the sample-rate code.
enum AesEbuSignalBits : std::uint8_t {
    kAesSignalPresent = 1u << 0,
    kAesProfessional = 1u << 1,
    kAesRateShift = 2,
    kAesRateMask = 3u << 2,
};
enum RecordHoldSignalBits : std::uint8_t {};
enum RecordedHoldSignalTestBits : std::uint8_t {};
