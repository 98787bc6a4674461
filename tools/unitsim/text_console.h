#pragma once
// The simulated unit's text console: it answers the text commands a service
// console sends (telegram type 0x70) with text telegrams, as a unit's command
// shell does. It knows a few words ("help", "ver", "uptime", "echo <text>");
// anything else is answered with "Unknown command". Every command received is
// kept for tests.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace unitsim {

class SimulatedUnit;

class TextConsole {
public:
    explicit TextConsole(SimulatedUnit& unit);
    ~TextConsole();
    TextConsole(const TextConsole&) = delete;
    TextConsole& operator=(const TextConsole&) = delete;

    // The answer the console gives to one command line (with "\r\n" breaks);
    // "ver" names the firmware version given ("2.420").
    static std::string AnswerOf(const std::string& command, std::chrono::seconds uptime,
                                const std::string& firmware = "2.420");
    // The firmware version "ver" names (major * 1000 + minor), as the unit's
    // information reports it; 2420 unless set.
    void SetFirmwareVersion(std::uint32_t version);
    // Answers go out in text telegrams of at most this many bytes (before the
    // zero byte); 120 unless set, as much as a text command holds. A unit's
    // serial console may send its text in smaller pieces.
    void SetTextBytesPerTelegram(std::size_t bytes);
    // The commands received so far, oldest first.
    std::vector<std::string> Received() const;
    // A word the unit acts on besides answering (e.g. "reset"): the action runs
    // on the unit's I/O thread when the word arrives, before the answer.
    void OnWord(const std::string& word, std::function<void()> action);
    // A part of the unit that answers some commands itself: it returns the
    // answer, or nothing to leave the command to the console's own words. It
    // runs on the unit's I/O thread; an empty function removes it.
    using CommandHandler = std::function<std::optional<std::string>(const std::string& line)>;
    void SetCommandHandler(CommandHandler handler);

private:
    struct State;
    SimulatedUnit& m_unit;
    std::shared_ptr<State> m_state;
};

} // namespace unitsim
