#pragma once
// The saves of a program that saves the settings data file in step with
// another: a key of its section each round, each saved. A save refused (and
// said: the other one held the lock for longer than a save waits, on a
// machine under heavy load, or crossed it where there is no lock) is saved
// again, as the operator would.
#include "app/profile_storage.h"

#include <string>

// False when a round's save did not go through in ten tries.
inline bool SaveEachRound(CProfileStorage& store, const std::string& section, int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        store.SetInt(section, "Key" + std::to_string(round), round);
        int tries = 1;
        while (!store.Save(true))
            if (++tries > 10)
                return false;
    }
    return true;
}
