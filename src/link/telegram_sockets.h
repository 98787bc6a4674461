#pragma once
// The sockets of the UDP and TCP links. Each owns the framing state of its
// link: a telegram receiver (with its ring of unit telegrams) and the framer
// state, and turns the bytes it reads into telegrams for its transport's
// receive list.
// - CUdpSocket: every datagram carries whole frames; a frame cut off at the
//   end of a datagram is dropped, the next datagram starts hunting afresh.
//   Received telegrams are traced while the trace level is above 0.
// - CTcpSocket: a frame may span reads, as long as it is complete within
//   1000 ms of its start byte. When the connection ends it tells its transport.
#include "link/frame_parser.h"
#include "link/socket_comm.h"

#include <functional>
#include <memory>

class CCommInterface;
class TelegramReceiver;

class CTelegramSocket : public CSocketComm {
public:
    ~CTelegramSocket() override;

protected:
    CTelegramSocket(CCommInterface& transport, bool framesPerDatagram);
    void OnDataReceived(const std::uint8_t* bytes, int count) override;

private:
    CCommInterface& m_transport;
    const bool m_framesPerDatagram;
    std::unique_ptr<TelegramReceiver> m_receiver; // used by the receive thread only
    FrameParseState m_parseState;
};

class CUdpSocket final : public CTelegramSocket {
public:
    explicit CUdpSocket(CCommInterface& transport);
    ~CUdpSocket() override;
};

class CTcpSocket final : public CTelegramSocket {
public:
    // connectionLost runs on the receive thread when the connection has ended
    // (the socket is closed by then); it must not stop this socket itself.
    CTcpSocket(CCommInterface& transport, std::function<void()> connectionLost);
    ~CTcpSocket() override;

protected:
    void OnConnectionLost() override;

private:
    std::function<void()> m_connectionLost;
};
