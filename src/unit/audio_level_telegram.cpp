// Decoding of the unit's audio level telegrams.
#include "unit/audio_level_telegram.h"

namespace {

constexpr int kSubTypeByte = 9;
constexpr int kFirstLevel = 10;

// Sub-type 2: entries 0..5 and 16..19 of each set, each set followed by four spare bytes.
constexpr int kSplitSetBytes = 14;
// Entries 6..15 and 20 are not carried by this sub-type and stay marked as not present.
constexpr int kSplitLowCount = 6;
constexpr int kSplitHighFirst = 16;
constexpr int kSplitHighCount = 4;

// Entries per set for the sub-types that send both sets without gaps; 0 marks a sub-type that has
// no such layout.
int EntriesOf(int subType)
{
    switch (subType) {
    case 3:
        return 14;
    case 4:
        return 15;
    case 5:
        return 18;
    case 6:
        return 20;
    default:
        return 0;
    }
}

} // namespace

int AudioLevelTelegramLength(int subType)
{
    // This comes to 10 + 14 + 6 + 4 = 34 bytes, so d33 is the last one needed.
    if (subType == 2) // the spare bytes behind set B need not be there
        return kFirstLevel + kSplitSetBytes + kSplitLowCount + kSplitHighCount;
    const int entries = EntriesOf(subType);
    return entries == 0 ? 0 : kFirstLevel + 2 * entries;
}

std::optional<AudioLevelUpdate> ReadAudioLevelTelegram(const CBasicTelegram& telegram)
{
    const int length = telegram.GetReadableLength();
    // The sub-type byte must be there before it is read, as the length needed depends on it.
    if (length <= kSubTypeByte)
        return std::nullopt;
    AudioLevelUpdate update;
    update.subType = telegram.GetByte(kSubTypeByte);
    const int needed = AudioLevelTelegramLength(update.subType);
    if (needed == 0 || length < needed)
        return std::nullopt;

    if (update.subType == 2) {
        for (int set = 0; set < 2; ++set) {
            LevelSet& levels = set == 0 ? update.setA : update.setB;
            // Set A starts at d10 and set B at d24, so entry 16 comes from d16 for A and from d30
            // for B.
            const int base = kFirstLevel + set * kSplitSetBytes;
            for (int k = 0; k < kSplitLowCount; ++k)
                levels[static_cast<std::size_t>(k)] = telegram.GetSignedByte(base + k);
            for (int k = 0; k < kSplitHighCount; ++k)
                levels[static_cast<std::size_t>(kSplitHighFirst + k)] =
                    telegram.GetSignedByte(base + kSplitLowCount + k);
        }
        for (int k = 0; k < kSplitLowCount; ++k)
            update.present[static_cast<std::size_t>(k)] = true;
        for (int k = 0; k < kSplitHighCount; ++k)
            update.present[static_cast<std::size_t>(kSplitHighFirst + k)] = true;
        return update;
    }

    const int entries = EntriesOf(update.subType);
    for (int k = 0; k < entries; ++k) {
        update.setA[static_cast<std::size_t>(k)] = telegram.GetSignedByte(kFirstLevel + k);
        // Set B follows set A directly: with 18 entries it starts at d28.
        update.setB[static_cast<std::size_t>(k)] = telegram.GetSignedByte(kFirstLevel + entries + k);
        update.present[static_cast<std::size_t>(k)] = true;
    }
    return update;
}

int GetMeterLevel(const LevelSet& levels, int index)
{
    // As 16 bits, -1 becomes 65535 and fails the one range check below, so no separate test for
    // negative values is needed.
    const auto wide = static_cast<std::uint16_t>(index);
    if (wide >= kMeterLevelCount)
        return kNoMeterLevel;
    return levels[wide];
}

bool ApplyAudioLevels(const AudioLevelUpdate& update, LevelSet& setA, LevelSet& setB)
{
    bool changed = false;
    for (std::size_t k = 0; k < kLevelEntryCount; ++k) {
        if (!update.present[k])
            continue;
        // Once changed is true the comparisons are skipped, but the copies below still run for
        // each carried entry.
        changed = changed || setA[k] != update.setA[k] || setB[k] != update.setB[k];
        setA[k] = update.setA[k];
        setB[k] = update.setB[k];
    }
    return changed;
}
