#pragma once
// The "--pty" switch of qx4-unitsim: serve a unit on a pseudo-terminal as well
// (through PtyAdapter, so over its TCP side). It is taken out of the arguments
// before the rest are parsed; a unit that asks for a pty without "--tcp" gets
// "--tcp 0" added.
#include <string>
#include <vector>

namespace unitsim {

extern const char* const kPtyUsage;

// Removes every "--pty" (not the value of an option) and returns, for each
// unit of the command line in order, whether it asked for one.
std::vector<bool> TakePtyOptions(std::vector<std::string>& arguments);

} // namespace unitsim
