#pragma once
// What a slot line of the control-interface list file may hold. A line whose
// port name, address or adapter could not reach a unit, or whose numbers are
// out of range, is not taken: its slot stays unused and the operator is told
// why. Numbers that are not numbers at all fall back to the defaults.
#include <string>
#include <string_view>
#include <vector>

// Longest port name, address or adapter a line may hold (a device path or a
// host name is far shorter).
inline constexpr std::size_t kMaxControlInterfaceText = 255;
inline constexpr int kMaxControlInterfaceBaudRate = 4000000;

// Why the line's values (split at TAB: slot, type word, then the type's
// fields) cannot be used, as "the address is empty"; empty when they can.
std::string ControlInterfaceLineFault(const std::vector<std::string_view>& fields);
