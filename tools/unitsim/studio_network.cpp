/*
 * Fills in the first LAN entry, the DNS server and the control ports of a configuration from the
 * address and port the unit listens on.
 */
#include "unitsim/studio_network.h"

#include "registers/qx4_config_base.h"

#include <algorithm>

namespace unitsim {

namespace {

constexpr std::uint32_t kFactoryPcPort = 10000;
constexpr std::uint32_t kOtherApplicationPort = 10100;
constexpr std::uint32_t kPortMax = 65535;
constexpr std::size_t kPcs = 8;
// Without a router on the unit's own network.
constexpr const char* kNoAddress = "0.0.0.0";

std::string SubnetMaskOf(const std::string& address)
{
    return address.rfind("127.", 0) == 0 ? "255.0.0.0" : "255.255.255.0";
}

} // namespace

void SetStudioNetwork(CQx4ConfigBase& config, const std::string& address, std::uint16_t port)
{
    CMultiStringW& primary = config.lanAddresses.GetLanEntry(0)->GetValue();
    primary.SetPart(0, address);
    primary.SetPart(1, SubnetMaskOf(address));
    primary.SetPart(2, kNoAddress);
    config.dnsServer.GetValue() = kNoAddress;
    const std::uint32_t first = port != 0 ? port : kFactoryPcPort;
    // Port 20000 gives 20000..20007. The sum is formed in 32 bits, so it cannot wrap before min
    // caps it: from 65530 on, PC 6 to 8 all get 65535.
    for (std::size_t pc = 0; pc < kPcs; ++pc)
        config.controlPorts[pc].GetValue() = std::min<std::uint32_t>(first + static_cast<std::uint32_t>(pc), kPortMax);
    // The entry behind the eight PCs, so controlPorts needs at least nine.
    config.controlPorts[kPcs].GetValue() = kOtherApplicationPort;
}

} // namespace unitsim
