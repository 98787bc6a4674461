#pragma once
// The unit's change flags. Register entries raise their change category here when a
// received value differs from the one they held; the unit object raises further
// flags of its own; views test the flags they care about and clear them once they
// have refreshed. The object only stores flags, it notifies nobody.
#include <array>
#include <cstdint>

class CUpdateObject {
public:
    static constexpr int kWordCount = 6;
    static constexpr int kFlagCount = kWordCount * 16;

    // Sets or clears flag n. Flag 0 exists in storage but is never changed; numbers
    // outside 1..95 change nothing.
    void SetFlag(int n, bool on);
    // Flag n is set. Flag 33 (system settings) also answers for its two sub-groups
    // 35 and 36, so a view that refreshes on 33 catches changes that raised only those.
    bool IsFlagSet(int n) const;

    // Flag word i (flag n lives in word n / 16, bit n % 16); 0 outside 0..5.
    std::uint16_t GetWord(int i) const;

private:
    bool IsBitSet(int n) const;

    std::array<std::uint16_t, kWordCount> m_words{};
};
