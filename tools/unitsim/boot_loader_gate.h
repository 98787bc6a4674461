#pragma once
// The serial side of a unit that is being switched on while its boot loader
// listens: it wakes on a zero byte that arrives at 38400 baud, 8 data bits, no
// parity and one stop bit, then prompts with 0x42 every 100 ms until the PC
// answers 0x42 0x2E 0x4B 0x87; the zero bytes that follow the answer are taken
// too. Then the unit's boot software runs, and the line carries the link
// protocol. No threads: the caller passes the bytes and the time.
#include <chrono>
#include <cstdint>
#include <span>

namespace unitsim {

class BootLoaderGate {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::uint8_t kPrompt = 0x42;
    static constexpr std::chrono::milliseconds kPromptInterval{100};
    static constexpr int kAnswerZeros = 255;

    enum class State { Asleep, Prompting, TakingZeros, Open };

    // Bytes from the PC; lineIsBootSpeed: the line runs at 38400 8N1.
    void FromPc(std::span<const std::uint8_t> bytes, bool lineIsBootSpeed);
    // True when a prompt is due now (and counts it as sent).
    bool TakePromptDue(Clock::time_point now);
    State GetState() const { return m_state; }
    bool IsOpen() const { return m_state == State::Open; }
    int PromptsSent() const { return m_prompts; }

private:
    State m_state = State::Asleep;
    int m_matched = 0; // bytes of the answer seen in a row
    int m_zeros = 0;
    int m_prompts = 0;
    Clock::time_point m_nextPrompt{};
};

} // namespace unitsim
