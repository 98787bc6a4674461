#pragma once
// What the GPIO port dialogs and list pages do with the configuration copy, without
// widgets: the port titles, the DHD aliases and Ember+ identifiers that belong to a
// port, and the steps that take a port into a dialog's working entry and give it
// back on OK.
#include "registers/qx4_config_base.h"

#include <optional>
#include <string>

class CHardwareInformation;

namespace gpio_ports {

inline constexpr int kTtlPorts = 6;
inline constexpr int kRelays = 4;
inline constexpr int kDhdPorts = 64;
inline constexpr int kEmberPorts = 64;
// Characters of an Ember+ identifier and of a DHD alias.
inline constexpr int kIdentifierCharacters = 21;
inline constexpr int kDhdAliasCharacters = 14;
inline constexpr const char* kIdentifierCharacterSet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

// "TTL %d (Pin %d)", or "TTL %d" when the hardware names no pin.
std::string TtlTitle(int port, const CHardwareInformation* hardware);
// "Relay %d (Pins %d->%d+%d)" with the contact suffix, or "Relay %d".
std::string RelayTitle(int relay, const CHardwareInformation* hardware);
// "Relay is normaly closed." / "Relay is normaly open." / "" by the contact type.
std::string RelayContactText(const CHardwareInformation* hardware);
std::string DhdTitle(int port);
// "Ember+ Input %s %d" / "Ember+ Output %s %d" with path-name part port / 32 + 1.
std::string EmberTitle(const CQx4ConfigBase& config, bool output, int port);

// DHD aliases: ports 0..63 in register 398, 64..127 in register 397; none beyond.
std::string GetDhdAlias(const CQx4ConfigBase& config, int port);
void SetDhdAlias(CQx4ConfigBase& config, int port, const std::string& alias);
// Ember+ identifiers: 96 names in three lists of 32; none beyond.
std::string GetEmberName(const CQx4ConfigBase& config, bool output, int port);
void SetEmberName(CQx4ConfigBase& config, bool output, int port, const std::string& name);
std::string GetEmberPathName(const CQx4ConfigBase& config, int part);

// A port that carries a function gets a default identifier ("gpi%02d" / "gpo%02d")
// when it has none, and the Ember+ path names their defaults where they are empty.
void FillEmberDefaults(CQx4ConfigBase& config, bool output, int port);

// The working entries of the dialogs: the port copied in (an Ember+ input always as
// an input), and copied back on OK. False when the index names no port.
bool LoadTtlPort(CQx4ConfigBase& config, int port, CQx4TtlConfiguration& working);
bool ApplyTtlPort(CQx4ConfigBase& config, int port, const CQx4TtlConfiguration& working);
bool LoadRelay(CQx4ConfigBase& config, int relay, CQx4RelayConfiguration& working);
bool ApplyRelay(CQx4ConfigBase& config, int relay, const CQx4RelayConfiguration& working);
// DHD: the record from value byte 4 on, and the id.
bool LoadDhdPort(CQx4ConfigBase& config, int port, CQx4TtlConfiguration& working, std::uint32_t& id);
bool ApplyDhdPort(CQx4ConfigBase& config, int port, const CQx4TtlConfiguration& working, std::uint32_t id,
                  const std::string& alias);
bool LoadEmberInput(CQx4ConfigBase& config, int port, CQx4TtlConfiguration& working);
// Copies the port, sets its identifier, and with a function fills the defaults.
bool ApplyEmberInput(CQx4ConfigBase& config, int port, const CQx4TtlConfiguration& working,
                     const std::string& identifier);
bool LoadEmberOutput(CQx4ConfigBase& config, int port, CQx4RelayConfiguration& working);
bool ApplyEmberOutput(CQx4ConfigBase& config, int port, const CQx4RelayConfiguration& working,
                      const std::string& identifier);

// Makes the Ember+ input entry an input port (byte 0 bit 7 cleared): an Ember+
// input is never an output, whatever the entry held.
void ShowAsInput(CQx4TtlConfiguration& entry);

} // namespace gpio_ports
