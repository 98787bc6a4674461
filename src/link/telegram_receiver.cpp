#include "link/telegram_receiver.h"

#include "link/comm_interface.h"
#include "link/link_statistics.h"

#include <memory>
#include <new>

namespace {

// Type bytes the factory knows beyond the link layer's own.
constexpr int kTypeText = 0x30;
constexpr int kTypePc2Pc = 0x6E;
constexpr int kTypeTextZeroFixed = 0x72;
constexpr int kTypeMonitor = 0x90;
constexpr int kTypePasswordResponse = 0x95;
constexpr int kTypeAudioCodec = 0xA4;
constexpr int kTypeAudioCodecReply = 0xA5;
constexpr int kTypeS0 = 0xC5;

// A new, empty telegram of the class the type calls for; none for a type the
// program does not take.
std::unique_ptr<CBasicTelegram> NewTelegramFor(int type)
{
    switch (type) {
    case kTypeText:
    case kTelegramTypeStringCommand:
    case kTypeTextZeroFixed:
        return std::make_unique<CStringCmdTelegram>();
    case kTelegramTypePoll:
    case kTelegramTypeAcknowledge:
    case kTelegramTypeReject:
    case 0x40:
    case 0x81:
    case kTelegramTypePassword:
    case kTypePasswordResponse:
        return std::make_unique<COBNStyleTelegram>();
    case kTelegramTypeUnitData:
        return std::make_unique<CIfeTelegram>();
    case kTypePc2Pc:
        return std::make_unique<CPc2PcTelegram>();
    case kTelegramTypeLinkCommand:
        return std::make_unique<CCmdTelegram>();
    case kTypeMonitor:
        return std::make_unique<CS0MonitorTelegram>();
    case kTypeAudioCodec:
    case kTypeAudioCodecReply:
        return std::make_unique<CAudioCodecTelegram>();
    case kTypeS0:
        return std::make_unique<CS0Telegram>();
    case kTelegramTypeFileTransfer:
        return std::make_unique<CFileTransferTelegram>();
    default:
        return nullptr;
    }
}

} // namespace

TelegramReceiver::TelegramReceiver(bool ringMode)
{
    if (ringMode)
        m_ring.reset(UnitDataRing::Create());
}

TelegramReceiver::~TelegramReceiver() = default;

TelegramPtr TelegramReceiver::CreateTelegram(COBNStyleTelegram& received, LinkStatistics* statistics)
{
    // Only what a sound frame can be: the whole header, and room for the CRC
    // behind the data. Nothing is read from bytes the frame did not bring.
    const int length = received.GetLength();
    const auto capacity = static_cast<std::int64_t>(received.GetCapacity());
    if (length < kTelegramHeaderLength || length + kFrameCrcLength > capacity)
        return {};

    const int type = received.GetType();
    try {
        if (type == kTelegramTypeUnitData && m_ring)
            return StoreInRing(received, statistics);

        std::unique_ptr<CBasicTelegram> telegram = NewTelegramFor(type);
        if (!telegram)
            return {};
        if (type == kTypeTextZeroFixed) {
            // The text ends behind its last byte, over the first CRC byte whose
            // check has passed already.
            received.SetByte(length, 0);
            received.SetLength(length + 1);
        }
        telegram->CopyFrom(received);
        return TelegramPtr(telegram.release());
    } catch (const std::bad_alloc&) {
        return {}; // no memory: dropped like a type the program does not take
    }
}

TelegramPtr TelegramReceiver::StoreInRing(const COBNStyleTelegram& received, LinkStatistics* statistics)
{
    const int freeSlots = CountFreeSlots();
    if (statistics != nullptr)
        statistics->Set(LinkCounter::FillState, freeSlots);

    const bool audioLevels =
        received.GetLength() > kTelegramHeaderLength && received.GetByte(kTelegramHeaderLength) == kAudioLevelCommand;
    if (freeSlots < kSheddingFreeSlots && audioLevels)
        return {};

    if (TelegramPtr slot = m_ring->Occupy(m_writeIndex, received)) {
        AdvanceWriteIndex();
        m_overflowsInARow = 0;
        return slot;
    }

    ++m_overflowsInARow;
    if (statistics != nullptr)
        statistics->Add(LinkCounter::Overflows);
    if (m_overflowsInARow > kRingSlots)
        ResetRing();
    return {};
}

int TelegramReceiver::CountFreeSlots()
{
    m_freeCount = m_ring ? m_ring->CountFree() : 0;
    return m_freeCount;
}

void TelegramReceiver::AdvanceWriteIndex()
{
    m_writeIndex = (m_writeIndex + 1) % kRingSlots;
}

void TelegramReceiver::ResetRing()
{
    if (!m_ring)
        return;
    // Held slots stay with their holders; the write index moves on to the next
    // free slot, when there is one.
    for (int step = 0; step < kRingSlots && !m_ring->IsFree(m_writeIndex); ++step)
        AdvanceWriteIndex();
}

bool TelegramReceiver::ReceiveFromInterface(CCommInterface& link, TelegramPtr& out)
{
    out.reset();
    m_startByte = 0;
    if (link.ReadBytes(&m_startByte, 1) != 1 || m_startByte != kFrameStartByte)
        return false;
    if (!m_receive.Receive(link))
        return false;
    out = CreateTelegram(m_receive, &link.Statistics());
    return out != nullptr;
}
