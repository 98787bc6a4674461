#pragma once
// Locks (night mode) of the unit's lines. A line's lock byte (section 2 index 31)
// holds the lock in its low nibble and a 4-bit value stored with the lock in its high
// nibble; 0 is unlocked.
#include "registers/line_info_entries.h"

#include <cstdint>
#include <memory>
#include <vector>

class CKplTelegram;
class CUpdateObject;

// Locks or unlocks every line whose bit is set in lineMask (bits above line 5 are
// ignored): the new byte is (highValue << 4) | (lowValue & 0xF) when locking, 0 when
// unlocking, stored locally. Returns the writes to send to the unit: one byte-range
// write (unit command 9, kind 3) per run of consecutive selected lines. Raises change
// flag 26 when changes is given.
std::vector<std::unique_ptr<CKplTelegram>> SetLineLocks(CNightModeActivationInfo& locks, std::uint32_t lineMask,
                                                        bool lock, int lowValue, int highValue, CUpdateObject* changes);

// A studio's lines firstLine..lastLine (inclusive) are all locked: each has a
// non-zero lock nibble. False for an empty range.
bool AreAllLinesLocked(const CNightModeActivationInfo& locks, unsigned firstLine, unsigned lastLine);

// The lock value of a studio: the high nibble of the first line in firstLine..
// lastLine with a non-zero lock nibble; -1 when none is locked.
int GetStudioLockValue(const CNightModeActivationInfo& locks, unsigned firstLine, unsigned lastLine);
