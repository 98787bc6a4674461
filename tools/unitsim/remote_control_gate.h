#pragma once
// The unit's side of a remote-control login. Once an ISDN call to the unit is
// up, the PC sends the remote-control password (telegram 0x94, the text ending
// in 0); the unit compares it, without regard to case, with its remote-control
// password and answers with the status telegram 0x95: 1 accepted, 0 refused.
// A gate set to keep silent answers nothing (a unit that does not hear the PC).
// A unit that refused ends the call itself (the CAPI endpoint's hang-up with
// cause 21 and reason 2), once its answer is through.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace unitsim {

class SimulatedUnit;

class RemoteControlGate {
public:
    static constexpr std::uint8_t kAccepted = 1;
    static constexpr std::uint8_t kRefused = 0;

    // Installs the unit's handler of password telegrams; the gate outlives the
    // unit's I/O thread or is destroyed after the unit stopped.
    RemoteControlGate(SimulatedUnit& unit, std::string password);
    ~RemoteControlGate();
    RemoteControlGate(const RemoteControlGate&) = delete;
    RemoteControlGate& operator=(const RemoteControlGate&) = delete;

    void SetSilent(bool silent) { m_silent.store(silent); }

    // Every password the unit received, in order.
    std::vector<std::string> Received() const;

private:
    void OnPassword(const std::string& text);

    SimulatedUnit& m_unit;
    const std::string m_password;
    std::atomic<bool> m_silent{false};
    mutable std::mutex m_lock;
    std::vector<std::string> m_received;
};

} // namespace unitsim
