#pragma once
// The framing of remote CAPI over TCP as the CAPI library's remote driver
// speaks it: every message is preceded by its total length (two bytes, most
// significant first, the two counted), and is an ordinary CAPI 2.0 message
// (little-endian header of length, application id, command, subcommand and
// message number, then the parameters). A DATA_B3 request or indication
// carries its data right after the message, inside the same frame. The
// driver's own requests (registration) use command 0xF2/0xFF and leave the
// CAPI length at 0; their parameters run to the end of the frame.
// Plain functions, no sockets: the bytes come from a peer and are checked.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace unitsim {

namespace capi {
// Commands (high byte of a CAPI command word) and subcommands.
constexpr std::uint8_t kAlert = 0x01;
constexpr std::uint8_t kConnect = 0x02;
constexpr std::uint8_t kConnectActive = 0x03;
constexpr std::uint8_t kDisconnect = 0x04;
constexpr std::uint8_t kListen = 0x05;
constexpr std::uint8_t kInfo = 0x08;
constexpr std::uint8_t kFacility = 0x80;
constexpr std::uint8_t kSelectBProtocol = 0x41;
constexpr std::uint8_t kConnectB3 = 0x82;
constexpr std::uint8_t kConnectB3Active = 0x83;
constexpr std::uint8_t kDisconnectB3 = 0x84;
constexpr std::uint8_t kDataB3 = 0x86;
constexpr std::uint8_t kResetB3 = 0x87;
constexpr std::uint8_t kRegister = 0xF2;         // the remote driver's registration
constexpr std::uint8_t kRegisterAnswer = 0xF3;   // its answer
constexpr std::uint8_t kGetProfile = 0xE0;       // the remote driver's profile request
constexpr std::uint8_t kGetProfileAnswer = 0xE1; // its answer
constexpr std::uint8_t kReq = 0x80;
constexpr std::uint8_t kConf = 0x81;
constexpr std::uint8_t kInd = 0x82;
constexpr std::uint8_t kResp = 0x83;
constexpr std::uint8_t kDriverSub = 0xFF; // subcommand of the driver's own messages
} // namespace capi

struct CapiMessage {
    std::uint16_t application = 0;
    std::uint8_t command = 0;
    std::uint8_t subcommand = 0;
    std::uint16_t number = 0;
    std::vector<std::uint8_t> parameters; // after the 8-byte header
    std::vector<std::uint8_t> data;       // DATA_B3 payload after the message
};

// Largest frame accepted (the length field's range) and the smallest: a CAPI header.
constexpr std::size_t kRcapiHeaderSize = 2;
constexpr std::size_t kCapiHeaderSize = 8;

// Collects the byte stream of one connection and cuts it into frames.
class RcapiFrameReader {
public:
    void Feed(std::span<const std::uint8_t> bytes);
    // The next whole frame's CAPI part (without the two length bytes), if any.
    // A length below the CAPI header makes the stream broken: nothing more is
    // returned and Broken() is true (the peer is to be dropped).
    std::optional<std::vector<std::uint8_t>> Next();
    bool Broken() const { return m_broken; }

private:
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_start = 0;
    bool m_broken = false;
};

// A frame's CAPI part decoded; an error text when its lengths do not agree.
std::optional<CapiMessage> DecodeCapiMessage(std::span<const std::uint8_t> frame, std::string& error);
// The frame with its length bytes. The CAPI length is 8 + parameters (0 for
// the driver's own messages, as the driver sends them).
std::vector<std::uint8_t> EncodeRcapiFrame(const CapiMessage& message);

// Little-endian parameter reading; past the end a reader yields zeros and
// remembers that it ran short.
class CapiParameterReader {
public:
    explicit CapiParameterReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint8_t Byte();
    std::uint16_t Word();
    std::uint32_t Dword();
    // A CAPI struct: a length byte (0xFF: a word length follows) and its bytes.
    std::vector<std::uint8_t> Struct();
    bool Short() const { return m_short; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
    bool m_short = false;
};

class CapiParameterWriter {
public:
    CapiParameterWriter& Byte(std::uint8_t value);
    CapiParameterWriter& Word(std::uint16_t value);
    CapiParameterWriter& Dword(std::uint32_t value);
    CapiParameterWriter& Struct(std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace unitsim
