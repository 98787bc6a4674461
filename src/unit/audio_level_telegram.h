#pragma once
// The unit's audio levels (unit command 14): two sets of 21 signed level values,
// filled from the telegram by its sub-type (d9).
//
// Sub-type 2: set A entries 0..5 from d10..d15 and 16..19 from d16..d19; d20..d23
// are skipped; set B entries 0..5 from d24..d29 and 16..19 from d30..d33.
// Sub-types 3, 4, 5, 6 carry n = 14, 15, 18, 20 entries: set A entries 0..n-1 from
// d10 on, set B entries 0..n-1 right after them.
// Any other sub-type carries nothing this program decodes.
#include "link/telegram.h"

#include <array>
#include <cstdint>
#include <optional>

inline constexpr std::size_t kLevelEntryCount = 21;
using LevelSet = std::array<std::int32_t, kLevelEntryCount>;

// A meter index the unit has no level for reads this: below the meters' range.
inline constexpr int kNoMeterLevel = -64;
inline constexpr int kMeterLevelCount = 20;

// Entry `index` of a level set; -64 for an index of 20 or more. The index is
// taken as 16 bits, so a negative index reads -64 as well.
int GetMeterLevel(const LevelSet& levels, int index);

struct AudioLevelUpdate {
    int subType = 0;
    // Entries the telegram carries; the others keep their values.
    std::array<bool, kLevelEntryCount> present{};
    LevelSet setA{};
    LevelSet setB{};
};

// The number of telegram bytes (L) a sub-type needs; 0 for a sub-type without levels.
int AudioLevelTelegramLength(int subType);

// The levels of a received command 14. Nothing for a telegram without a sub-type,
// for a sub-type without levels, and for one shorter than its sub-type needs.
std::optional<AudioLevelUpdate> ReadAudioLevelTelegram(const CBasicTelegram& telegram);

// Takes the carried entries into the two sets; true when any value changed.
bool ApplyAudioLevels(const AudioLevelUpdate& update, LevelSet& setA, LevelSet& setB);
