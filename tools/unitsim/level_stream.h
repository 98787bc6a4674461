#pragma once
// The audio levels a running unit reports of its lines, as a unit streams them
// to its PCs: both level sets in full (unit command 14, sub-type 6, 20 entries
// each): entries 0..5 the lines, 6..19 the 14 audio interfaces. Set A is what
// comes in, set B what goes out. An idle line reports no level (-64, below
// every meter); a line in a call reports a speaking voice that moves between
// -24 and -8 dB, and so does the audio interface that carries the line's audio
// target (register 48). The levels go out every kLevelPeriod while a line is in a call, and
// once more when the last call has ended; an idle unit sends none (a PC shows
// no level until the unit reports one), so it costs its PCs nothing.
#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace unitsim {

class LineModel;

inline constexpr auto kLevelPeriod = std::chrono::milliseconds(200);
inline constexpr std::int8_t kNoLevel = -64;

// What the levels are made of: each line's state and audio target, and the
// audio line each audio interface carries (255 none).
struct LevelSources {
    std::array<std::uint8_t, 6> states{};
    std::array<std::uint8_t, 6> targets{};
    std::array<std::uint8_t, 14> interfaces{};
};

// The 40 level bytes (set A, then set B) at step `step` of the stream: a line
// in a call (state 4) and the interfaces that carry its target get a level,
// the others none.
std::vector<std::int8_t> StreamedLevels(const LevelSources& sources, std::uint32_t step);

class LevelStream {
public:
    using Clock = std::chrono::steady_clock;

    // The lines are first looked at, at start.
    explicit LevelStream(Clock::time_point start) : m_due(start) {}

    Clock::time_point NextDue() const { return m_due; }
    // When due: looks at the lines, sends their levels when a line is or was
    // in a call, and is due again a period on. True when it sent.
    // `interfaces`: register 48 of the unit.
    bool Step(Clock::time_point now, LineModel& lines, const std::array<std::uint8_t, 14>& interfaces);

private:
    Clock::time_point m_due;
    std::uint32_t m_step = 0;
    bool m_wasInCall = false;
};

} // namespace unitsim
