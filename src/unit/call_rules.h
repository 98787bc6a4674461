#pragma once
// Which station holds a line and which audio targets are exclusive, from the
// unit's operation-mode register (configuration register 50): bits 0..3 the
// operation mode, bit 4 PRE TALK targets shared, bit 5 ON AIR targets shared,
// bit 6 (modes 0..2 only) no holding station on ON AIR targets.
#include <cstdint>

inline constexpr unsigned kModeWithoutHoldingStations = 5;

struct CallModeRules {
    unsigned mode = 0;
    bool preTalkShared = false;  // bit 4
    bool onAirShared = false;    // bit 5
    bool noHoldingOnAir = false; // bit 6, as set; see HoldingOnAirForbidden
};

// Bit 6 applies: it is set and the mode is 0, 1 or 2.
bool HoldingOnAirForbidden(const CallModeRules& rules, int target);

// The station that will hold a line taken onto `target`: 0 in mode 5, without the
// flag, and when bit 6 forbids holding the ON AIR target; otherwise `station`.
int HoldingStation(const CallModeRules& rules, int target, int station, bool flag);

// The flag byte of command 170: 0 when the station is 0 or bit 6 forbids holding
// the ON AIR target, else the flag.
int AudioTargetFlagByte(const CallModeRules& rules, int target, int station, bool flag);

// Only one line may be on an exclusive target. Modes 2 and 5: PRE TALK targets
// unless bit 4. Other modes: ON AIR targets unless bit 5, PRE TALK targets unless bit 4.
bool IsExclusiveTarget(const CallModeRules& rules, int target);
