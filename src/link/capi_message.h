#pragma once
// CAPI 2.0 messages as bytes: the decoder of the messages a CAPI driver hands
// to the application and the writer of the ones it puts. Bytes in, record out:
// nothing here talks to a driver, so the codec is tested and fuzzed alone.
//
// A DATA_B3 message carries its data outside the message proper; in the byte
// form used here the data follows the message (at offset Length), the way the
// driver adapter hands DATA_B3_IND over and takes DATA_B3_REQ.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

using CapiBytes = std::vector<std::uint8_t>;

// Commands and subcommands of CAPI 2.0.
namespace capi {
constexpr std::uint8_t kAlert = 0x01;
constexpr std::uint8_t kConnect = 0x02;
constexpr std::uint8_t kConnectActive = 0x03;
constexpr std::uint8_t kDisconnect = 0x04;
constexpr std::uint8_t kListen = 0x05;
constexpr std::uint8_t kInfo = 0x08;
constexpr std::uint8_t kConnectB3 = 0x82;
constexpr std::uint8_t kConnectB3Active = 0x83;
constexpr std::uint8_t kDisconnectB3 = 0x84;
constexpr std::uint8_t kDataB3 = 0x86;

constexpr std::uint8_t kReq = 0x80;
constexpr std::uint8_t kConf = 0x81;
constexpr std::uint8_t kInd = 0x82;
constexpr std::uint8_t kResp = 0x83;

constexpr std::size_t kHeaderLength = 8;
} // namespace capi

// One message as the application reads it. Fields a message does not carry keep
// their initial values. Structs keep their length byte(s).
struct CapiMessage {
    std::uint16_t length = 0;
    std::uint16_t applicationId = 0;
    std::uint8_t command = 0;
    std::uint8_t subcommand = 0;
    std::uint16_t number = 0;
    std::uint32_t address = 0; // controller, PLCI or NCCI

    std::uint16_t info = 0;       // Info of a confirmation
    std::uint16_t reason = 0;     // DISCONNECT_IND, DISCONNECT_B3_IND
    std::uint16_t cipValue = 0;   // CONNECT_IND
    CapiBytes callingPartyNumber; // CONNECT_IND
    std::uint16_t infoNumber = 0; // INFO_IND
    CapiBytes infoElement;        // INFO_IND
    std::uint16_t dataHandle = 0; // DATA_B3_IND, DATA_B3_CONF
    std::uint16_t dataFlags = 0;  // DATA_B3_IND
    CapiBytes data;               // DATA_B3_IND
};

// Decodes one message from `bytes`. Nothing when the bytes are shorter than the
// header or the message's Length, when Length is below the header, or when a
// parameter of a message the application handles runs past the message (a
// DATA_B3_IND's data past the bytes).
std::optional<CapiMessage> DecodeCapiMessage(std::span<const std::uint8_t> bytes);

// Builds one message: the header, then parameters in order. Finish fills Length.
class CapiMessageWriter {
public:
    CapiMessageWriter(std::uint16_t applicationId, std::uint8_t command, std::uint8_t subcommand, std::uint16_t number,
                      std::uint32_t address);

    CapiMessageWriter& Word(std::uint16_t value);
    CapiMessageWriter& Dword(std::uint32_t value);
    CapiMessageWriter& Qword(std::uint64_t value);
    // A CAPI struct from its content (the length byte is written here).
    CapiMessageWriter& Struct(std::span<const std::uint8_t> content);
    // A struct given whole, length byte included; an empty one is written as 0.
    CapiMessageWriter& RawStruct(std::span<const std::uint8_t> whole);
    CapiMessageWriter& EmptyStruct() { return Word8(0); }
    // The message with its Length set; `trailingData` follows it (DATA_B3_REQ).
    CapiBytes Finish(std::span<const std::uint8_t> trailingData = {});

private:
    CapiMessageWriter& Word8(std::uint8_t value);
    CapiBytes m_bytes;
};

// The DATA_B3_REQ with the 64-bit data field (Data 0, Data64 0) and the data behind it.
CapiBytes EncodeDataB3Req(std::uint16_t applicationId, std::uint16_t number, std::uint32_t ncci,
                          std::span<const std::uint8_t> data, std::uint16_t handle, std::uint16_t flags);

// Offsets in a DATA_B3 message that a driver adapter patches.
namespace capi {
constexpr std::size_t kDataB3DataOffset = 12;
constexpr std::size_t kDataB3LengthOffset = 16;
constexpr std::size_t kDataB3Data64Offset = 22;
constexpr std::size_t kDataB3Length64 = 30;
} // namespace capi
