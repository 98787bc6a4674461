#pragma once
// What the server back end tells its library about the unit it serves, read
// from the unit's registers: the location (parameter set 0), the lines
// (parameter set 2) and the system (parameter set 3).
#include <cstdint>
#include <string>
#include <vector>

class CQx4ConfigBase;

struct CallerDbUnitParams {
    // Sub-register 11 of register 241, element 0 (the only database index):
    // the location texts the unit's server settings keep there
    // (location_details.h), as they stand.
    std::vector<std::string> locationTexts;
    // The line interface: 0 or 1 as register 57 names it (-1 when register 73
    // marks the lines as VoIP), 6 for 6, -1 for any other interface.
    int lineKind = -1;
    // Register 44: the two lengths of an inside number.
    int insideLength1 = 0;
    int insideLength2 = 0;
    // Register 323, texts 0 and 1, as they stand.
    std::string lineText1;
    std::string lineText2;
    // Sub-registers 42 (0 counts as 64) and 41 of register 241.
    std::uint32_t systemIndex = 64;
    int operationNumber = 4;
    int operationFlag = 0;
};

CallerDbUnitParams ReadCallerDbUnitParams(const CQx4ConfigBase& config);
