#pragma once
// The simulated unit's SIP registrations of its VoIP lines, as the SIP state
// monitor reads them: per line whether the main and the backup SIP server are
// known (information 2, 121 and 2, 122: bit n for line n), the registration
// state at each (2, 124 and 2, 125: byte n) and the registration test that runs
// (2, 123: byte n, 1 main, 2 backup). A PC starts a test by writing 1 or 2 into
// byte n of (2, 123) (unit command 9, form 3); the test runs until the script
// finishes it with a registration state. Every change is stored in the
// information base and reported to the PCs as information data (command 9,
// section 2).
//
//     unitsim::SipRegistrations sip(unit, sync);          // destroy before sync
//     unitsim::LineModel lines(unit, {.otherCommands = sip.Handler()});
//     sip.SetLine(0, {true, 1}, {false, 0});               // main registered
//     sip.FinishTest(0, 4);                                // "No response from SIP Server"
//     sip.SetAutoFinish(1);                                // the demo: tests succeed at once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace unitsim {

class SimulatedUnit;
class UnitSyncFiles;

inline constexpr int kSipLineCount = 6;

struct SipServerState {
    bool known = false;            // the server's address is known
    std::uint8_t registration = 0; // 0 none, 1 registered, above 1 the failure
};

struct SipLineState {
    SipServerState main;
    SipServerState backup;
    std::uint8_t test = 0; // 0 none, 1 main-server test, 2 backup-server test
};

class SipRegistrations {
public:
    using Message = std::vector<std::uint8_t>;

    // Puts the (idle) state into the unit's information base at once (no telegram).
    SipRegistrations(SimulatedUnit& unit, UnitSyncFiles& sync);
    ~SipRegistrations();
    SipRegistrations(const SipRegistrations&) = delete;
    SipRegistrations& operator=(const SipRegistrations&) = delete;

    // Sets a line's servers and reports them; false for a line out of range or without a PC.
    bool SetLine(int line, SipServerState main, SipServerState backup);
    // Ends the running test of a line: its server becomes known with the
    // registration state. False when no test runs on the line.
    bool FinishTest(int line, std::uint8_t registration);
    SipLineState Line(int line) const;
    // A test a PC starts ends at once with this registration state (reported
    // after the test's start); nothing: tests run until FinishTest.
    void SetAutoFinish(std::optional<std::uint8_t> registration);

    // What the unit does with a unit command of a PC: a write into (2, 123)
    // starts the tests asked for on idle lines. Answers the telegrams to send.
    std::vector<Message> Handle(const Message& command);
    // Handle as a function for the line model's other commands; it stays valid
    // (and does nothing) after this object is gone.
    std::function<std::vector<Message>(const Message&)> Handler();

private:
    struct State;
    bool Report();
    SimulatedUnit& m_unit;
    std::shared_ptr<State> m_state;
};

} // namespace unitsim
