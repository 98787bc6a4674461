#pragma once
// The counters every transport keeps about its link. The link send thread, the
// receive framer and the telegram receiver raise them on their own threads
// while the owner prints them, so each counter is atomic.
#include <array>
#include <atomic>
#include <cstddef>
#include <string>

enum class LinkCounter : int {
    Poll = 0,          // polls sent
    Data,              // first transmissions of data telegrams
    OneRepetition,     // repeats that left the transmission count at 1
    TwoRepetitions,    // repeats that left it at 2 (second transmission)
    ThreeRepetitions,  // repeats that left it at 3 (third transmission)
    WithoutSuccess,    // telegrams that would have needed a fourth transmission
    Correct,           // frames with a good CRC
    Wrong,             // frames with a bad CRC
    Response,          // response telegrams (not printed)
    PacketResponse,    // acknowledge telegrams
    PacketRejects,     // reject telegrams
    StartFlagExpected, // bytes skipped while hunting for a start byte
    FillState,         // free ring slots before the last stored unit telegram
    Overflows,         // unit telegrams dropped because the ring was full
};

class LinkStatistics {
public:
    static constexpr std::size_t kCount = 14;

    void Add(LinkCounter counter, int amount = 1) { At(counter).fetch_add(amount, std::memory_order_relaxed); }
    void Set(LinkCounter counter, int value) { At(counter).store(value, std::memory_order_relaxed); }
    int Get(LinkCounter counter) const { return At(counter).load(std::memory_order_relaxed); }
    void Reset()
    {
        for (auto& counter : m_counters)
            counter.store(0, std::memory_order_relaxed);
    }

    // The statistics text: every counter but the response count, one per line.
    std::string Text() const;

private:
    std::atomic<int>& At(LinkCounter counter) { return m_counters[static_cast<std::size_t>(counter)]; }
    const std::atomic<int>& At(LinkCounter counter) const { return m_counters[static_cast<std::size_t>(counter)]; }

    std::array<std::atomic<int>, kCount> m_counters{};
};
