#pragma once
// The first LAN interface of a simulated unit, filled in as a studio's unit
// has it: its address is the one the unit listens on, and PC 1..8 control it
// on consecutive UDP ports from its own port (the unit's factory ports
// 10000..10007 when it listens on 10000), the other application on 10100.
#include <cstdint>
#include <string>

class CQx4ConfigBase;

namespace unitsim {

// address: the unit's IPv4 address; port: its UDP port (0: not known yet, the factory ports).
void SetStudioNetwork(CQx4ConfigBase& config, const std::string& address, std::uint16_t port);

} // namespace unitsim
