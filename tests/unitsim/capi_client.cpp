/*
 * Drives one CAPI application from registration to release: requests go out under rising message
 * numbers, and what the controller sends back is read one message at a time and turned into
 * events. Next answers the indications it knows while reading them, Until gathers events up to a
 * wanted one, and Call chains these with the connect requests. The address in one event feeds the
 * next request, so a call has to be active before its B3 connection can be asked for.
 */
#include "capi_client.h"

#include "unitsim/capi_controller.h"

#include <capi20.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace unitsimtest {

namespace {

// A CAPI struct starts with its length byte, so a single zero is a whole empty struct. The buffer
// is static, so the pointer stays valid after the return.
unsigned char* Empty()
{
    static unsigned char none[1] = {0};
    return none;
}

std::vector<std::uint8_t> StructBytes(const unsigned char* capiStruct)
{
    // Null and a zero length both give no bytes; {3, 1, 2, 3} gives 1, 2, 3.
    if (capiStruct == nullptr || capiStruct[0] == 0)
        return {};
    return std::vector<std::uint8_t>(capiStruct + 1, capiStruct + 1 + capiStruct[0]);
}

// A ".capi20rc" in HOME (or /etc/capi20.conf) wins over the driver, host and
// port set by the calls below, so the tests run with a HOME that has none.
void UseHomeWithoutCapiConfig()
{
    // The static runs this once per process, and the process id gives test processes running side
    // by side their own directories.
    static const bool done = [] {
        const auto home = std::filesystem::temp_directory_path() / ("qx4-capi-home-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        return true;
    }();
    (void)done;
}

unsigned Put(_cmsg& message)
{
    std::vector<unsigned char> bytes(2048);
    capi_cmsg2message(&message, bytes.data());
    return capi20_put_message(message.ApplId, bytes.data());
}

} // namespace

std::vector<std::uint8_t> Mirrored(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size());
    for (const std::uint8_t byte : bytes)
        out.push_back(unitsim::MirrorBits(byte));
    return out;
}

CapiClient::CapiClient(std::uint16_t port, unsigned connections, unsigned blocks, unsigned length)
{
    UseHomeWithoutCapiConfig();
    static char driver[] = "rcapi";
    static char host[] = "127.0.0.1";
    // These have to be set before capi20_register, which uses them to reach the controller. A
    // refused registration does not throw: its code stays in m_registerResult.
    capi20ext_set_driver(driver);
    capi20ext_set_host(host);
    capi20ext_set_port(port);
    m_registerResult = capi20_register(connections, blocks, length, &m_application);
}

CapiClient::~CapiClient()
{
    if (m_registerResult == 0)
        capi20_release(m_application);
}

unsigned CapiClient::Listen(std::uint32_t cipMask)
{
    _cmsg message{};
    capi_cmsg_header(&message, m_application, 0x05, 0x80, m_number++, 1);
    message.InfoMask = 0x9;
    message.CIPmask = cipMask;
    message.CIPmask2 = 0;
    message.CallingPartyNumber = Empty();
    message.CallingPartySubaddress = Empty();
    return Put(message);
}

unsigned CapiClient::Connect(const char* number)
{
    // The length byte counts the 0x80 as well as the digits: "891" becomes {4, 0x80, '8', '9',
    // '1'}.
    std::vector<unsigned char> called{static_cast<unsigned char>(std::char_traits<char>::length(number) + 1), 0x80};
    called.insert(called.end(), number, number + std::char_traits<char>::length(number));
    _cmsg message{};
    return CONNECT_REQ(&message, m_application, m_number++, 1, 2, called.data(), Empty(), Empty(), Empty(), 1, 1, 0,
                       Empty(), Empty(), Empty(), Empty(), Empty(), Empty(), Empty(), Empty(), Empty(), Empty(),
                       Empty(), Empty());
}

unsigned CapiClient::ConnectB3(std::uint32_t plci)
{
    _cmsg message{};
    return CONNECT_B3_REQ(&message, m_application, m_number++, plci, Empty());
}

unsigned CapiClient::DataB3(std::uint32_t ncci, std::span<const std::uint8_t> bytes, std::uint16_t handle)
{
    // The message holds only a pointer to the data, so this copy has to live until Put returns.
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    _cmsg message{};
    capi_cmsg_header(&message, m_application, 0x86, 0x80, m_number++, ncci);
    message.Data = copy.data();
    message.DataLength = static_cast<_cword>(copy.size());
    message.DataHandle = handle;
    message.Flags = 0;
    return Put(message); // the library sends the data along with the message
}

unsigned CapiClient::DisconnectB3(std::uint32_t ncci)
{
    _cmsg message{};
    return DISCONNECT_B3_REQ(&message, m_application, m_number++, ncci, Empty());
}

unsigned CapiClient::Disconnect(std::uint32_t plci)
{
    _cmsg message{};
    return DISCONNECT_REQ(&message, m_application, m_number++, plci, Empty(), Empty(), Empty(), Empty());
}

std::optional<CapiEvent> CapiClient::Next(std::chrono::milliseconds wait)
{
    timeval timeout{};
    // tv_usec has to stay below one million, hence the split: 1500 ms becomes 1 s and 500000 us.
    timeout.tv_sec = static_cast<time_t>(wait.count() / 1000);
    timeout.tv_usec = static_cast<suseconds_t>((wait.count() % 1000) * 1000);
    if (capi20_waitformessage(m_application, &timeout) != 0)
        return std::nullopt;
    unsigned char* bytes = nullptr;
    if (capi20_get_message(m_application, &bytes) != 0 || bytes == nullptr)
        return std::nullopt;
    _cmsg message{};
    capi_message2cmsg(&message, bytes);
    CapiEvent event;
    event.command = message.Command;
    event.subcommand = message.Subcommand;
    event.number = message.Messagenumber;
    // The address is a union, so this one member reads a controller, PLCI or NCCI alike.
    event.address = message.adr.adrController;
    event.info = message.Info;
    event.reason = message.Reason;
    event.infoNumber = message.InfoNumber;
    event.handle = message.DataHandle;
    // Only indications (0x82) are answered; confirmations leave here. A response repeats the
    // indication's own number and address and takes no new m_number.
    if (event.subcommand != 0x82)
        return event;
    _cmsg answer{};
    switch (event.command) {
    case 0x86:
        // Copied before the response, which hands the data block back to the library.
        event.data.assign(message.Data, message.Data + message.DataLength);
        DATA_B3_RESP(&answer, m_application, event.number, event.address, event.handle);
        break;
    case 0x08:
        event.element = StructBytes(message.InfoElement);
        INFO_RESP(&answer, m_application, event.number, event.address);
        break;
    case 0x03:
        CONNECT_ACTIVE_RESP(&answer, m_application, event.number, event.address);
        break;
    case 0x83:
        CONNECT_B3_ACTIVE_RESP(&answer, m_application, event.number, event.address);
        break;
    case 0x84:
        // This indication carries its cause in Reason_B3, which replaces the Reason taken above.
        event.reason = message.Reason_B3;
        DISCONNECT_B3_RESP(&answer, m_application, event.number, event.address);
        break;
    case 0x04:
        DISCONNECT_RESP(&answer, m_application, event.number, event.address);
        break;
    default:
        break;
    }
    return event;
}

std::vector<CapiEvent> CapiClient::Until(std::uint8_t command, std::uint8_t subcommand, std::chrono::milliseconds wait)
{
    std::vector<CapiEvent> events;
    const auto end = std::chrono::steady_clock::now() + wait;
    // The deadline is checked between reads of up to 100 ms, so the wait can overrun by about that
    // much. When time runs out, the events gathered so far are returned.
    while (std::chrono::steady_clock::now() < end) {
        auto event = Next(std::chrono::milliseconds(100));
        if (!event)
            continue;
        events.push_back(*event);
        if (event->command == command && event->subcommand == subcommand)
            break;
    }
    return events;
}

bool CapiClient::Call(const char* number)
{
    using namespace std::chrono_literals;
    if (Connect(number) != 0)
        return false;
    const auto connected = Until(0x03, 0x82, 10s);
    // The last event is checked because a timeout can return events too. A confirmation with an
    // error does not end Until early, so a refused call takes the full ten seconds to fail.
    if (connected.empty() || connected.back().command != 0x03)
        return false;
    if (ConnectB3(connected.back().address) != 0)
        return false;
    const auto active = Until(0x83, 0x82, 10s);
    return !active.empty() && active.back().command == 0x83;
}

} // namespace unitsimtest
