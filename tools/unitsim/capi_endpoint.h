#pragma once
// Serves a simulated unit as a CAPI controller over remote CAPI (TCP): the
// console's CAPI library, told to use its remote driver with this host and
// port, registers here and dials the unit. Each registered application gets
// a CapiController; while its call's B3 connection is up, the B-channel's
// bytes are relayed over a TCP connection of the endpoint's own to the
// unit's TCP side, so the unit plays the link protocol over ISDN exactly as
// over TCP (one stream, its own protocol state), and what the unit sends
// reaches the console through the B-channel. A unit that stops ends the call
// from its side with cause 16 (normal call clearing). The endpoint can be
// handed another unit (Serve): applications that register from then on dial
// that one; or none (ServeNoUnit): it then reports no controller.
// One thread does all the work; every wait is bounded and Stop joins it.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace unitsim {

class SimulatedUnit;

class CapiEndpoint {
public:
    struct Options {
        std::string address = "127.0.0.1";
        std::uint16_t port = 0; // 0: a free port, see Port()
        // The unit's telephone number; empty accepts any called number.
        std::string number;
        int maxApplications = 8;
        // A connection that has not registered by then is closed. When every
        // place is taken, a registered application out of a call that has sent
        // nothing for the idle time gives its place to the next client: silent
        // clients cannot hold every place for good.
        std::chrono::milliseconds registerTimeout = std::chrono::seconds(30);
        std::chrono::milliseconds idleTimeout = std::chrono::minutes(10);
    };

    // What the server did, for tests.
    struct Counters {
        std::uint64_t loopPasses = 0;     // passes of its poll loop (a spinning loop shows here)
        std::uint64_t acceptBackoffs = 0; // accepts that failed (out of descriptors): the listener rested
        std::uint64_t timedOut = 0;       // connections closed unregistered, or silent when their place was wanted
    };
    // When an accept fails for want of descriptors, the listener rests this long.
    static constexpr std::chrono::milliseconds kAcceptBackoff{100};

    // The unit must be started with TCP on before Start.
    CapiEndpoint(SimulatedUnit& unit, Options options);
    ~CapiEndpoint(); // Stop
    CapiEndpoint(const CapiEndpoint&) = delete;
    CapiEndpoint& operator=(const CapiEndpoint&) = delete;

    // Listens and starts the thread. False (nothing left open) when the port
    // cannot be had or the unit has no TCP port.
    bool Start();
    void Stop();
    std::uint16_t Port() const { return m_port; }
    // Serves `unit` (started with TCP on) under `number` from now on, also
    // after a Stop; applications registered before keep the unit they had.
    // False (nothing changed) when the unit has no TCP port.
    bool Serve(SimulatedUnit& unit, std::string number);
    // Reports no controller from now on, as a machine without one, until the
    // next Serve; calls up now go on.
    void ServeNoUnit();

    Counters GetCounters() const;
    // Applications connected now (registered or not).
    int Connections() const;
    // A CONNECT_REQ that reached the endpoint: the called number and subaddress.
    struct ConnectRequest {
        std::string number;
        std::string subaddress;
        bool operator==(const ConnectRequest&) const = default;
    };
    // Those since the last Serve (or Start), in the order they came.
    std::vector<ConnectRequest> ConnectRequests() const;

    // Calls with their B3 connection up now.
    int ActiveCalls() const;
    bool WaitForActiveCalls(int count, std::chrono::milliseconds timeout) const;
    // The unit ends every call with `cause` and, when given, the diagnostic after
    // it (taken by the thread at once).
    void HangUp(std::uint8_t cause, std::optional<std::uint8_t> diagnostic = std::nullopt);

private:
    class Server;
    SimulatedUnit* m_unit;
    Options m_options;
    std::uint16_t m_port = 0;
    std::unique_ptr<Server> m_server;
};

} // namespace unitsim
