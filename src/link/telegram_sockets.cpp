/*
 * Hands the bytes from a socket's receive thread to the transport's framer, along with the
 * receiver and parse state owned by this socket. One flag separates the datagram variant from the
 * stream variant: it switches the receive trace and decides whether a half-read frame survives
 * into the next read.
 */
#include "link/telegram_sockets.h"

#include "link/comm_interface.h"
#include "link/telegram_receiver.h"

#include <utility>

CTelegramSocket::CTelegramSocket(CCommInterface& transport, bool framesPerDatagram)
    : m_transport(transport),
      m_framesPerDatagram(framesPerDatagram),
      m_receiver(std::make_unique<TelegramReceiver>(true))
{
}

CTelegramSocket::~CTelegramSocket()
{
    Stop();
}

void CTelegramSocket::OnDataReceived(const std::uint8_t* bytes, int count)
{
    if (bytes == nullptr || count <= 0)
        return;
    m_transport.FrameAndDeliver(bytes, static_cast<std::size_t>(count), *m_receiver, m_parseState,
                                m_framesPerDatagram ? CCommInterface::ReceiveTrace::kOn
                                                    : CCommInterface::ReceiveTrace::kOff);
    if (m_framesPerDatagram)
        m_parseState.state = FrameParseState::kHunting; // a frame never continues in the next datagram
}

CUdpSocket::CUdpSocket(CCommInterface& transport) : CTelegramSocket(transport, true) {}

CUdpSocket::~CUdpSocket()
{
    Stop();
}

CTcpSocket::CTcpSocket(CCommInterface& transport, std::function<void()> connectionLost)
    : CTelegramSocket(transport, false), m_connectionLost(std::move(connectionLost))
{
}

CTcpSocket::~CTcpSocket()
{
    // Needed here although the base destructor stops too: m_connectionLost is gone by then, and a
    // virtual call made after this body no longer reaches CTcpSocket.
    Stop();
}

void CTcpSocket::OnConnectionLost()
{
    if (m_connectionLost)
        m_connectionLost();
}
