#pragma once
// The keys a caller presses on a line (unit command 161) as the line's key mode
// takes them. The key mode is the unit's DTMF mode as the PC set it: 0 off,
// 1 standard, 2 game show (only the first key after a reset counts, so the
// quickest line can be found), 3 event mode. Ticks are the system's 32-bit
// millisecond tick, passed in so the rules can be driven on any clock.
#include <cstdint>
#include <string>

class LineKeyState {
public:
    static constexpr int kModeOff = 0;
    static constexpr int kModeStandard = 1;
    static constexpr int kModeGameShow = 2;
    static constexpr int kModeEvent = 3;

    explicit LineKeyState(std::uint32_t now = 0) : m_resetTick(now), m_keyTick(now) {}

    // Sets the mode; with restart both ticks become `now`. Forgets the key.
    void SetStateCode(int code, bool restart, std::uint32_t now);
    int GetStateCode() const { return m_code; }

    // Modes 1 and 3 keep every key, mode 2 only the first after the mode was
    // set; other modes ignore keys. True when the key was kept (its tick is `now`).
    bool AddKeyCharacter(int character, std::uint32_t now);
    // The last key kept (0 none) and its one-character text.
    int GetKeyCharacter() const { return m_key; }
    const std::string& GetKeyText() const { return m_keyText; }
    // Ticks from the reset to the key; -1 without a key or when both ticks are equal.
    std::int64_t GetKeyDelay() const;
    std::uint32_t GetKeyTick() const { return m_keyTick; }

private:
    int m_code = kModeStandard;
    std::uint32_t m_resetTick = 0;
    std::uint32_t m_keyTick = 0;
    int m_key = 0;
    std::string m_keyText;
    bool m_firstKeyTaken = false;
};
