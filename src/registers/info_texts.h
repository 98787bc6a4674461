#pragma once
// Words for information values: ISDN causes (Q.850), SIP status codes, the boot
// status, sample rates, DHCP states, hardware and software types, the AES/EBU input
// status and data rates. The texts are fixed English, not taken from the language
// resources.
#include <cstdint>
#include <string>

class CAesInputStatusEntry;

// Causes 0, 16 and 31 (normal clearing) give an empty text; a cause in 1..127
// without a text gives "Fault: ISDN Error %d"; any other an empty text.
std::string GetIsdnErrorText(int cause);
// A code in 1..1000 without a text gives "SIP Error %d"; any other an empty text.
std::string GetSipErrorText(int code);
// A status without a text gives "Boot software status %d".
std::string GetBootStatusText(std::uint32_t status);
// 1 "48 kHz", 2 "44.1 kHz", 3 "32 kHz", anything else "unspecified".
std::string GetSampleRateName(unsigned code);
// An unknown state gives an empty text.
std::string GetDhcpStateName(std::uint32_t state);
std::string GetHardwareTypeName(std::uint32_t code);
std::string GetSoftwareTypeName(std::uint32_t code);

// The status word of an AES/EBU input (bit 0 present, bit 1 professional, bits 2..3
// the sample-rate code).
std::string FormatAesInputStatus(std::uint8_t status);
std::string FormatAesInputStatus(const CAesInputStatusEntry& entry);

// A LAN data rate in bit/s: "%d Bit/s" up to 999, "%2.1f kBit/s" up to 999,999,
// else "%2.1f MBit/s".
std::string FormatDataRate(std::uint32_t bitsPerSecond);
