#pragma once
// A CAPI application for the unit's ISDN tests, built on the real CAPI
// library with its remote driver pointed at the unit's remote-CAPI port:
// capi20_register, capi20_put_message and capi20_get_message as a console
// would call them, and the messages decoded with the library's own helpers.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace unitsimtest {

// What a test looks at of a message from the controller.
struct CapiEvent {
    std::uint8_t command = 0;
    std::uint8_t subcommand = 0;
    std::uint16_t number = 0;
    std::uint32_t address = 0; // controller, PLCI or NCCI
    std::uint16_t info = 0;
    std::uint16_t reason = 0;
    std::uint16_t infoNumber = 0;
    std::uint16_t handle = 0;
    std::vector<std::uint8_t> element; // the InfoElement's bytes
    std::vector<std::uint8_t> data;    // DATA_B3_IND
};

class CapiClient {
public:
    // Points the library's remote driver at 127.0.0.1:port and registers.
    explicit CapiClient(std::uint16_t port, unsigned connections = 1, unsigned blocks = 7, unsigned length = 128);
    ~CapiClient(); // releases
    CapiClient(const CapiClient&) = delete;
    CapiClient& operator=(const CapiClient&) = delete;

    unsigned RegisterResult() const { return m_registerResult; }

    unsigned Listen(std::uint32_t cipMask);
    unsigned Connect(const char* number);
    unsigned ConnectB3(std::uint32_t plci);
    unsigned DataB3(std::uint32_t ncci, std::span<const std::uint8_t> bytes, std::uint16_t handle);
    unsigned DisconnectB3(std::uint32_t ncci);
    unsigned Disconnect(std::uint32_t plci);

    // The next message, answering indications as an application must; none
    // when nothing comes within `wait`.
    std::optional<CapiEvent> Next(std::chrono::milliseconds wait);
    // Messages until one of command/subcommand arrives (it is the last).
    std::vector<CapiEvent> Until(std::uint8_t command, std::uint8_t subcommand, std::chrono::milliseconds wait);
    // Dials and brings the B3 connection up; false when a step fails.
    bool Call(const char* number);

private:
    unsigned m_application = 0;
    unsigned m_registerResult = 0;
    std::uint16_t m_number = 1;
};

// The byte's bits in reverse order, as the B-channel carries them.
std::vector<std::uint8_t> Mirrored(std::span<const std::uint8_t> bytes);

} // namespace unitsimtest
