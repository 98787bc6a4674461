#include "link/telegram_sockets.h"

#include "app/trace_level.h"
#include "link/comm_interface.h"
#include "link/telegram_receiver.h"

#include <utility>

CTelegramSocket::CTelegramSocket(CCommInterface& transport, bool framesPerDatagram)
    : m_transport(transport), m_framesPerDatagram(framesPerDatagram),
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
    FeedFrameBytes(bytes, static_cast<std::size_t>(count), m_receiver->GetReceiveTelegram(), m_parseState,
                   &m_transport, [this](COBNStyleTelegram& frame) {
                       TelegramPtr telegram = m_receiver->CreateTelegram(frame, &m_transport.Statistics());
                       if (m_framesPerDatagram && GetTelegramTraceLevel() > 0) {
                           const std::uint8_t number = m_transport.NextTraceFrameNumber();
                           if (telegram)
                               CCommInterface::TraceTelegram(telegram.get(), 0, m_transport, number);
                       }
                       m_transport.Deliver(std::move(telegram));
                   });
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
    Stop();
}

void CTcpSocket::OnConnectionLost()
{
    if (m_connectionLost)
        m_connectionLost();
}
