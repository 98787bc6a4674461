/*
 * Makes up the audio levels of the lines and decides when they go out. Step copies the line states
 * and targets from the line model, StreamedLevels turns them into 40 bytes, and the line model
 * sends them. The step counter moves the voice on with each report.
 */
#include "unitsim/level_stream.h"

#include "registers/line_states.h"
#include "unitsim/line_model.h"

#include <algorithm>

namespace unitsim {

namespace {

constexpr std::size_t kEntries = 20;
constexpr std::uint8_t kTwentyEntriesEach = 6;

// A voice: a few dB up and down around -16, different on every line.
std::int8_t VoiceLevel(int line, std::uint32_t step, int offset)
{
    static constexpr std::array<int, 8> kSwing{0, 4, 7, 2, -5, -8, -3, 3};
    const int swing = kSwing[(step + static_cast<std::uint32_t>(line) * 3) % kSwing.size()];
    // The clamp matters for the outgoing set: -16 - 8 - 4 is -28 and becomes -24.
    return static_cast<std::int8_t>(std::clamp(-16 + swing + offset, -24, -8));
}

} // namespace

std::vector<std::int8_t> StreamedLevels(const LevelSources& sources, std::uint32_t step)
{
    constexpr std::size_t kFirstInterfaceEntry = 6;
    std::vector<std::int8_t> levels(2 * kEntries, kNoLevel);
    for (std::size_t line = 0; line < sources.states.size(); ++line) {
        if (sources.states[line] != kLineConnected)
            continue;
        const std::int8_t in = VoiceLevel(static_cast<int>(line), step, 0);
        const std::int8_t out = VoiceLevel(static_cast<int>(line), step + 2, -4);
        levels[line] = in;
        levels[kEntries + line] = out;
        for (std::size_t k = 0; k < sources.interfaces.size(); ++k) {
            // The first test keeps an interface without a channel from matching a target that is
            // also 255.
            if (sources.interfaces[k] != kNoChannel && sources.interfaces[k] == sources.targets[line]) {
                levels[kFirstInterfaceEntry + k] = in;
                levels[kEntries + kFirstInterfaceEntry + k] = out;
            }
        }
    }
    return levels;
}

bool LevelStream::Step(Clock::time_point now, LineModel& lines, const std::array<std::uint8_t, 14>& interfaces)
{
    if (now < m_due)
        return false;
    // Counted from now, not from the old due time, so a late call is not followed by a burst.
    m_due = now + kLevelPeriod;
    LevelSources sources{.interfaces = interfaces};
    for (std::size_t line = 0; line < sources.states.size(); ++line) {
        const SimLine state = lines.Line(static_cast<int>(line));
        sources.states[line] = state.state;
        sources.targets[line] = state.target;
    }
    const bool inCall =
        std::any_of(sources.states.begin(), sources.states.end(), [](std::uint8_t s) { return s == kLineConnected; });
    const bool send = inCall || m_wasInCall;
    m_wasInCall = inCall;
    // An unsent step does not advance m_step, as the arguments are then not evaluated.
    return send && lines.SendLevels(kTwentyEntriesEach, StreamedLevels(sources, m_step++));
}

} // namespace unitsim
