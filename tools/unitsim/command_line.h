#pragma once
// The command line of qx4-unitsim, parsed into one option set per unit.
#include "unitsim/capi_endpoint.h"
#include "unitsim/ring_schedule.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_sync_files.h"

#include <string>
#include <vector>

namespace unitsim {

extern const char* const kUsage;

// One unit of the command line: its link and the state its synchronisation files
// are generated from.
struct UnitSetup {
    UnitOptions link;
    UnitSyncSettings sync;
    RingOptions ring;
    // --capi: the unit is also a CAPI controller over remote CAPI (on its TCP side).
    bool capi = false;
    CapiEndpoint::Options capiOptions;
    // --file: further files the unit lists and serves, by their full names
    // ("A:NOTES.TXT", or any bytes after a drive letter and its colon, such as
    // "A:../ESCAPE.TXT"); each holds "<name>\n".
    std::vector<std::string> files;
};

// False with a message when an option is unknown, a port is not 0..65535, a type
// or boot status is not 0..255, an address is not a numeric IPv4 address, a preset
// is not "A:NAME.CFG", a --file name has no drive letter, colon and name, a ring
// period is not 1..3600 seconds, a ring line not 1..6, a ring number not a dial
// string of digits, * and # (1..30 characters), a --capi-number not 1..30
// digits, or a unit has neither --udp nor --tcp (--capi turns TCP on, port 0,
// when not given). An empty command line is one unit on UDP port 10000.
bool ParseCommandLine(const std::vector<std::string>& arguments, std::vector<UnitSetup>& units, std::string& error);
// True when "--help" stands where an option may (not as another option's value).
bool AsksForHelp(const std::vector<std::string>& arguments);
// The links alone.
bool ParseCommandLine(const std::vector<std::string>& arguments, std::vector<UnitOptions>& units, std::string& error);

} // namespace unitsim
