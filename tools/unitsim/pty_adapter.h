#pragma once
// Serves a simulated unit over a pseudo-terminal, as if the unit hung on a
// serial line: the PC opens DevicePath() like a serial port, and the adapter
// relays the bytes between the pty and a TCP connection of its own to the
// unit. The unit therefore plays the link protocol over the pty exactly as it
// does over TCP (one stream, its own protocol state); its handlers, scripted
// faults, counters and Send* calls all reach the PC through the pty.
//
// - The adapter keeps the terminal side open itself, in raw mode, so the pty
//   never hangs up and never echoes, whoever opens and closes it.
// - While the unit is stopped the connection is gone: bytes from the PC are
//   dropped (a unit that is off), and the adapter connects again every
//   100 ms; after Resume the unit answers with a fresh protocol state.
// - Every byte the PC writes is also recorded (bytes outside frames too, such
//   as a boot-loader answer), for tests.
// - In boot-loader mode (SetBootLoaderMode before Start) the unit is a unit
//   being switched on: the adapter plays its boot loader (BootLoaderGate) and
//   connects to the unit only once the PC has answered it.
// One relay thread does all the work; every wait is bounded and Stop joins it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace unitsim {

class SimulatedUnit;

class PtyAdapter {
public:
    // The unit must be started with TCP on before Start.
    explicit PtyAdapter(SimulatedUnit& unit);
    ~PtyAdapter(); // Stop
    PtyAdapter(const PtyAdapter&) = delete;
    PtyAdapter& operator=(const PtyAdapter&) = delete;

    // Opens the pty pair and starts relaying. False (nothing left open) when
    // no pty can be had or the unit has no TCP port.
    bool Start();
    void Stop();
    // Before Start: the unit waits behind its boot loader.
    void SetBootLoaderMode(bool on) { m_bootLoader = on; }
    // The boot loader still holds the line.
    bool IsInBootLoader() const;
    // The terminal the PC opens ("/dev/pts/N"); empty before Start.
    const std::string& DevicePath() const { return m_devicePath; }
    // True while the adapter holds a connection to the unit.
    bool IsConnectedToUnit() const;

    // Every byte the PC wrote since Start (or the last Forget), oldest first.
    std::vector<std::uint8_t> BytesFromPc() const;
    void ForgetBytesFromPc();
    // Waits until `predicate(BytesFromPc())` holds; false after `timeout`.
    bool WaitForBytesFromPc(const std::function<bool(const std::vector<std::uint8_t>&)>& predicate,
                            std::chrono::milliseconds timeout) const;

private:
    class Relay;
    SimulatedUnit& m_unit;
    std::string m_devicePath;
    std::unique_ptr<Relay> m_relay;
    bool m_bootLoader = false;
};

} // namespace unitsim
