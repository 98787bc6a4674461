#pragma once
// CCapiBridge: the CAPI application of one ISDN link. It turns the CAPI events
// into the link's call notices and runs the B-channel byte stream: outgoing
// bytes wait in the send ring and leave one block per data confirmation (idle
// blocks of 0xFF when nothing waits), received bytes go into the receive FIFO
// for the link's reader. Every byte on the channel is bit-mirrored.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "link/byte_fifo.h"
#include "link/capi_application.h"
#include "link/data_block_ring.h"
#include "platform/event.h"

class CCapiModem;

class CCapiBridge final : public CCapi {
public:
    // The largest B3 block registered with the driver; the send ring cuts the
    // stream into blocks of this size, so no block is longer than registered.
    static constexpr int kB3DataLength = 128;
    static constexpr int kMinimumBlock = 32;
    // Blocks on the channel at any time: the opening blocks, then one new block per confirmation.
    static constexpr int kBlocksInFlight = 3;
    static constexpr int kReceiveCapacity = 2048;
    // Bytes held back while the send ring is full; beyond this a write is refused.
    static constexpr std::size_t kHeldLimit = 16 * 1024;

    explicit CCapiBridge(std::shared_ptr<CapiDriver> driver);
    ~CCapiBridge() override;
    CCapiBridge(const CCapiBridge&) = delete;
    CCapiBridge& operator=(const CCapiBridge&) = delete;

    void SetModem(CCapiModem* modem) { m_modem = modem; }

    // Places the call and waits (at most `wait`, or until `stop`) for it to be
    // up or to end. True when the modem's connection index is set then.
    bool ConnectAndWait(const std::string& number, const std::string& subaddress, const std::string& callingNumber,
                        std::uint32_t cipMask, int b1, int b2, int b3, std::chrono::milliseconds wait,
                        std::stop_token stop = {});
    // Queues bytes for the B-channel. False for index -1, and when even the
    // bytes held back for a full ring would exceed kHeldLimit. Bytes that do not
    // fit into the ring now are held and go in, in order, as blocks are confirmed.
    bool QueueData(int index, const std::uint8_t* bytes, int count);
    int GetReceivedCount() const { return m_receiveFifo.GetCount(); }
    // Waits for received bytes (bounded); true when the modem is open.
    bool WaitForReceivedData(std::chrono::milliseconds wait, std::stop_token stop);
    void WakeReader() { m_dataReceived.Set(); }
    int ReadData(std::uint8_t* buffer, int maximum);
    std::size_t GetHeldCount() const;
    const std::string& GetRemoteNumber() const { return m_remoteNumber; }

protected:
    void OnDataConfirm(int index, std::uint16_t handle, std::uint16_t info) override;
    void OnIncomingCall(int index, const std::string& callingNumber) override;
    void OnDataReceived(int index, const std::uint8_t* data, int length, std::uint16_t handle, std::uint16_t number,
                        bool& respond) override;
    void OnDisconnected(int index) override;
    void OnConnected(int index) override;
    void OnCauseInfo(int index, int cause, int diagnostic) override;

private:
    // Moves held bytes into the ring as far as free slots allow.
    void MoveHeldIntoRing();
    void SendNextBlock(int index);

    CCapiModem* m_modem = nullptr;
    std::string m_remoteNumber;
    CDataBlockRing m_sendRing;
    CByteFifo m_receiveFifo;
    // Taken around placing a call and around the message thread's changes of
    // the modem's connection index, so a fast end of the call is not missed.
    std::mutex m_indexLock;
    mutable std::mutex m_heldLock;
    std::vector<std::uint8_t> m_held;
    platform::Event m_dataReceived{false};
    platform::Event m_callState{false};
    // The opening blocks of a call; the driver may read them until confirmed.
    std::array<std::uint8_t, kB3DataLength> m_startBlock{};
};
