/*
 * Couples a modem to the CAPI message thread: call events become notices and a connection index on
 * the modem, and B-channel bytes pass through two buffers. QueueData fills the send ring, with an
 * overflow vector behind it; OnConnected puts the opening blocks on the channel, and from then on
 * OnDataConfirm sends the next one, so confirmations set the pace. OnDataReceived fills the FIFO
 * that ReadData empties. SetModem has to come first, since without a modem ConnectAndWait fails
 * and incoming calls go unanswered here.
 */
#include "link/capi_bridge.h"

#include <algorithm>
#include <utility>

#include "link/capi_bit_mirror.h"
#include "link/capi_idle_blocks.h"
#include "link/capi_modem.h"

namespace {
constexpr std::uint16_t kFirstStartHandle = 0x1001;
constexpr std::uint8_t kFlag = 0x7E;
constexpr std::uint8_t kFill = 0xFF;
constexpr int kCallClassSpeech = 2;
} // namespace

CCapiBridge::CCapiBridge(std::shared_ptr<CapiDriver> driver) : CCapi(std::move(driver))
{
    m_sendRing.SetBlockSize(kB3DataLength);
    m_receiveFifo.SetCapacity(kReceiveCapacity);
    // 0x7E reads the same in both bit orders, so the opening blocks go out without MirrorBytes.
    m_startBlock.fill(kFlag);
}

CCapiBridge::~CCapiBridge()
{
    // The message thread calls the overrides until the application is released.
    Release();
}

bool CCapiBridge::ConnectAndWait(const std::string& number, const std::string& subaddress,
                                 const std::string& callingNumber, std::uint32_t cipMask, int b1, int b2, int b3,
                                 std::chrono::milliseconds wait, std::stop_token stop)
{
    if (m_modem == nullptr)
        return false;
    // Reset comes before Connect: a signal left from the previous call would end the wait at once,
    // and a later reset could wipe out this call's own.
    m_callState.Reset();
    {
        // The message thread sees the new call's index before any of its events.
        const std::lock_guard lock(m_indexLock);
        int index = -1;
        Connect(index, number, subaddress, callingNumber, cipMask, b1, b2, b3, {});
        m_modem->m_connectionIndex.store(index);
    }
    m_callState.Wait(wait, std::move(stop));
    // The index decides, not the event: a wait that runs out during call setup still gives true,
    // while OnDisconnected has stored -1 before it wakes this thread.
    return m_modem->m_connectionIndex.load() != -1;
}

bool CCapiBridge::QueueData(int index, const std::uint8_t* bytes, int count)
{
    if (index == -1 || count <= 0)
        return index != -1;
    const std::lock_guard lock(m_heldLock);
    // The ring is tried only while nothing is held, otherwise new bytes would overtake older ones.
    // Holding the full count below relies on Put taking nothing when it returns false.
    if (m_held.empty() && m_sendRing.Put(bytes, count))
        return true;
    if (m_held.size() + static_cast<std::size_t>(count) > kHeldLimit)
        return false;
    m_held.insert(m_held.end(), bytes, bytes + count);
    return true;
}

std::size_t CCapiBridge::GetHeldCount() const
{
    const std::lock_guard lock(m_heldLock);
    return m_held.size();
}

void CCapiBridge::MoveHeldIntoRing()
{
    const std::lock_guard lock(m_heldLock);
    while (!m_held.empty()) {
        // With 300 bytes held and 2 free slots of 128, 256 move and 44 stay for a later
        // confirmation.
        const int room = m_sendRing.FreeSlots() * m_sendRing.GetBlockSize();
        const int count = std::min(static_cast<int>(m_held.size()), room);
        if (count <= 0 || !m_sendRing.Put(m_held.data(), count))
            return;
        m_held.erase(m_held.begin(), m_held.begin() + count);
    }
}

bool CCapiBridge::WaitForReceivedData(std::chrono::milliseconds wait, std::stop_token stop)
{
    m_dataReceived.Wait(wait, std::move(stop));
    // True says nothing about data: after a timeout the FIFO may be empty and ReadData returns 0.
    return m_modem != nullptr && m_modem->IsOpen();
}

int CCapiBridge::ReadData(std::uint8_t* buffer, int maximum)
{
    int count = maximum;
    if (maximum <= 0 || !m_receiveFifo.Read(buffer, count))
        return 0;
    return count;
}

void CCapiBridge::SendNextBlock(int index)
{
    std::uint8_t* data = nullptr;
    int length = 0;
    std::uint16_t handle = CDataBlockRing::kNoHandle;
    if (m_sendRing.Get(data, length, handle)) {
        // A 10-byte block gets 22 fill bytes. The slot has room for them because the block size,
        // 128, exceeds the minimum.
        if (length < kMinimumBlock) {
            std::fill(data + length, data + kMinimumBlock, kFill);
            length = kMinimumBlock;
        }
        MirrorBytes(data, length);
        DataB3Request(index, data, length, handle);
        return;
    }
    // Something must go out even when the ring is empty, because only a confirmation triggers the
    // next send.
    const CapiIdleBlock idle = NextCapiIdleBlock();
    DataB3Request(index, idle.data, idle.length, idle.handle);
}

void CCapiBridge::OnDataConfirm(int index, std::uint16_t handle, std::uint16_t)
{
    // The order matters: the release frees a slot, held bytes can then move into it, and the send
    // finds them.
    m_sendRing.Release(handle);
    MoveHeldIntoRing();
    SendNextBlock(index);
}

void CCapiBridge::OnIncomingCall(int index, const std::string& callingNumber)
{
    if (m_modem == nullptr)
        return;
    // A second call is turned away before m_remoteNumber is touched, so the number of the current
    // call stays.
    if (m_modem->m_connectionIndex.load() != -1) {
        ConnectResponse(index, 1, 0, 0, 0, {});
        return;
    }
    if (GetCallClass(index) == kCallClassSpeech) {
        ConnectResponse(index, 0, m_modem->m_b1, m_modem->m_b2, m_modem->m_b3, {});
        m_remoteNumber = callingNumber;
    } else {
        ConnectResponse(index, 1, 0, 0, 0, {});
        m_remoteNumber.clear();
    }
}

void CCapiBridge::OnDataReceived(int index, const std::uint8_t* data, int length, std::uint16_t handle,
                                 std::uint16_t number, bool& respond)
{
    std::vector<std::uint8_t> mirrored(data, data + std::max(length, 0));
    MirrorBytes(mirrored.data(), static_cast<int>(mirrored.size()));
    m_receiveFifo.Write(mirrored.data(), static_cast<int>(mirrored.size()));
    // The bytes are already copied, so the block can be answered here; clearing respond keeps the
    // base class from answering it again.
    DataB3Response(index, number, handle);
    respond = false;
    // Set rather than pulsed: bytes that arrive before the reader waits still wake it.
    m_dataReceived.Set();
}

void CCapiBridge::OnDisconnected(int index)
{
    if (m_modem == nullptr)
        return;
    {
        const std::lock_guard lock(m_indexLock);
        // The end of a call that was turned away must not clear the index of the current one.
        if (index != m_modem->m_connectionIndex.load())
            return;
        m_modem->m_connectionIndex.store(-1);
    }
    // The notice goes before the dialler is woken, so 179 always precedes its 176.
    m_modem->DeliverNotice({CCapiModem::kNoticeCallEnded});
    m_modem->ClearSendList();
    m_callState.Set();
}

void CCapiBridge::OnConnected(int index)
{
    if (m_modem == nullptr)
        return;
    {
        const std::lock_guard lock(m_indexLock);
        m_modem->m_connectionIndex.store(index);
    }
    // Notice and opening blocks before the dialler is woken: 10 precedes its 177.
    m_modem->DeliverNotice(CCapiModem::kNoticeBChannelUp, m_remoteNumber);
    for (int i = 0; i < kBlocksInFlight; ++i)
        DataB3Request(index, m_startBlock.data(), kB3DataLength, static_cast<std::uint16_t>(kFirstStartHandle + i));
    m_callState.Set();
}

void CCapiBridge::OnCauseInfo(int index, int cause, int diagnostic)
{
    if (m_modem != nullptr)
        m_modem->DeliverNotice({CCapiModem::kNoticeCause, index, cause, diagnostic});
}
