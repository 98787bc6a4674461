#pragma once
// What the network control interface pages (DHD audio matrix, Ember+ provider,
// remote light protocol) read and write besides their LAN binding: port numbers,
// which the unit keeps big-endian in its 16-bit words, the DHD reconnect time,
// and the read-only reports of the GPIO functions that use an interface.
#include "ui/config/lan_page_values.h" // kPortDigits

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CQx4ConfigBase;

inline constexpr std::string_view kDecimalDigits = "0123456789";
inline constexpr int kReconnectDigits = 2;
inline constexpr int kDhdAddressLimit = 127;
inline constexpr int kEmberPlusConsumers = 6;
inline constexpr int kRemoteLightDevices = 2;
// Each LAN interface offers three addresses to bind a service to.
inline constexpr int kAddressesPerLan = 3;

// A port as the unit keeps it in a 16-bit register word (most significant byte first).
std::uint16_t PortWord(std::uint16_t port);
std::uint16_t PortOfWord(std::uint16_t word);
// The decimal text of a port field: a text that is no number is 0 (the consumer
// or device is not used); a number above 65535 is stored as 65535.
std::uint16_t ParsePortText(std::string_view text);
// The reconnect time in seconds: 0, an empty field or no number is 1; above 255 is 255.
unsigned ParseReconnectText(std::string_view text);

// The names of a port's input functions: function 1's, function 2's, or both as
// "%s, %s"; empty when neither has one.
std::string InputFunctionsText(int code1, int code2, int kind);

// The frame every report piece is streamed in with.
inline constexpr std::string_view kReportFrame =
    "{\\rtf1\\deftab720{\\fonttbl{\\f0\\fnil\\fcharset0 Lucida Console;}}\\f0\\fs16 %s }";
// The pieces of a report, in order; names and identifiers are RTF-escaped so they
// show as written. The ports' function records are parsed from the copy first.
std::vector<std::string> DhdReportPieces(CQx4ConfigBase& copy);
std::vector<std::string> EmberPlusReportPieces(CQx4ConfigBase& copy);

// The identifier of Ember+ input or output n (0..95): name n % 32 of list n / 32.
std::string EmberPlusInputName(const CQx4ConfigBase& copy, std::size_t n);
std::string EmberPlusOutputName(const CQx4ConfigBase& copy, std::size_t n);
