#pragma once
// Names of the files a PC reads from the unit when the link comes up. The three
// files the unit generates on its RAM drive carry the PC's UDP port in upper-case
// hexadecimal when that port is neither 0 nor 10000, so that PCs on different
// ports do not read each other's copies:
//   "R:FILESYS.FSI"   "R:FILESYS2711.FSI"   the file-system listing
//   "R:INFOBASE.INF"  "R:INFOBASE2711.INF"  the information base
//   "R:CFGBASE.CFS"   "R:CFGBASE2711.CFS"   the configuration base
// The other files have one name only.
#include <cstdint>
#include <optional>
#include <string>

namespace unitsim {

inline constexpr const char* kListingFile = "R:FILESYS.FSI";
inline constexpr const char* kInfoBaseFile = "R:INFOBASE.INF";
inline constexpr const char* kConfigBaseFile = "R:CFGBASE.CFS";
inline constexpr const char* kMainBoardFile = "H:PCB.PCB";
inline constexpr const char* kSlotBoardFile = "K:PCB.PCB";
inline constexpr const char* kPhoneBookFile = "A:CONTACTS.DAT";
// The port whose PCs use the plain names.
inline constexpr std::uint16_t kPlainNamesPort = 10000;

// The name a PC on UDP port `port` uses for one of the three generated files
// (plainName is one of kListingFile, kInfoBaseFile, kConfigBaseFile); port 0
// stands for a link that is not UDP.
std::string PortFileName(const std::string& plainName, std::uint16_t port);

// The plain name behind a port form of the three generated files: "R:INFOBASE2711.INF"
// gives "R:INFOBASE.INF" when the hexadecimal is `port`, or any well-formed port
// (upper-case digits, no leading zero, at most 4) when `port` is 0. nullopt for
// every other name, plain names included.
std::optional<std::string> PlainFileNameOf(const std::string& name, std::uint16_t port);

} // namespace unitsim
