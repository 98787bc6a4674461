#pragma once
// CCapiModem: the link to a unit over an ISDN B-channel (interface type 2). It
// dials the unit's number through its CAPI application (the bridge) and runs
// the ordinary telegram link over the transparent channel.
//
// Opening starts the reader and the link send thread and listens, but dials
// nothing: a call costs the studio money and occupies its line, so only the
// one who asks for it (the remote-control window) places it, and a call that
// ends is not dialled again.
// Call states reach the owner as notices (type 0x80, first parameter byte):
// 178 dialling, 177 call established, 176 dial failed, 10 B-channel up,
// 179 call ended, 183 cause (index, cause, diagnostic).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "link/capi_bridge.h"
#include "link/comm_interface.h"
#include "platform/event.h"
#include "platform/thread.h"

class CapiDriver;
class CProfileStorage;

// The two stored settings of an ISDN link.
struct CCapiParameter {
    std::string telephoneNumber;
    std::string msn;
};

class CCapiModem final : public CCommInterface {
public:
    static constexpr std::uint8_t kNoticeBChannelUp = 10;
    static constexpr std::uint8_t kNoticeDialFailed = 176;
    static constexpr std::uint8_t kNoticeCallEstablished = 177;
    static constexpr std::uint8_t kNoticeDialling = 178;
    static constexpr std::uint8_t kNoticeCallEnded = 179;
    static constexpr std::uint8_t kNoticeCause = 183;
    static constexpr int kResponseTimeoutMs = 2000;
    static constexpr std::chrono::milliseconds kDialWait{7000};

    // Over the process-wide libcapi20. The settings store holds the link's
    // section and the message thread's priority ("Thread" of "SYSTEM", default 2).
    explicit CCapiModem(CProfileStorage* storage = nullptr);
    explicit CCapiModem(std::shared_ptr<CapiDriver> driver, CProfileStorage* storage = nullptr);
    ~CCapiModem() override;

    void SetProfileStorage(CProfileStorage* storage) { m_storage = storage; }
    // How long a dial waits for the call (tests shorten it). Set while closed.
    void SetDialWait(std::chrono::milliseconds wait) { m_dialWait = wait; }

    int SetConnectionString(std::string_view sectionName, std::string_view connection) override;
    bool Open(std::string_view sectionName) override;
    bool Reopen() override;
    int Close() override;
    int WriteBytes(const std::uint8_t* bytes, int count) override;
    int ReadBytes(std::uint8_t* buffer, int maximum) override;
    int SuspendThreads(bool) override { return 0; }
    bool WaitForAnyByte(std::uint8_t&, int, int, const std::uint8_t*) override { return false; }
    bool ReadByteTimeout(std::uint8_t&, int) override { return false; }
    bool EditSettings(bool) override { return false; }
    int SendLoopTest(int, int) override { return 1; }
    int HangUp() override;
    int IsConnected() override { return m_connectionIndex.load() != -1 ? 1 : 0; }
    int IsCallActive() override { return m_bridge.IsRegistered() ? 1 : 0; }
    int GetInterfaceType() const override { return kIsdn; }
    platform::Event* GetReaderStoppedEvent() override { return &m_readerStopped; }
    CCapi* GetCapi() override { return &m_bridge; }

    // Hangs up and dials the stored number; the subaddress given, or the stored one.
    bool DialStoredNumber(std::optional<std::string> subaddress = std::nullopt);
    bool Dial(const std::string& number, const std::string& subaddress, bool force);
    // Has the reader dial the stored number; returns at once. With a subaddress,
    // that one goes with this and later dials. A request that finds a call up
    // when the reader takes it is dropped: a link places one call at a time.
    // The stored number and MSN are read here, on the owner's thread: the
    // settings store is the window thread's alone.
    void DialStoredNumberInBackground(std::optional<std::string> subaddress = std::nullopt);

    CCapiParameter ReadParameters() const;
    void WriteParameters(const CCapiParameter& parameters);
    void ClearSendList();
    std::string GetTelephoneNumber() const;
    std::string GetSubaddress() const;
    CCapiBridge& Bridge() { return m_bridge; }

private:
    friend class CCapiBridge;
    void DeliverNotice(std::initializer_list<int> parameters);
    void DeliverNotice(std::uint8_t code, std::string_view text);
    void StartListening();
    void ReceiveThread(const std::stop_token& stop);
    // Dial, cut short when `stop` is requested.
    bool DialUntil(const std::string& number, const std::string& subaddress, const std::string& msn, bool force,
                   std::stop_token stop);
    std::string ReadMsn() const;

    CCapiBridge m_bridge;
    std::atomic<int> m_connectionIndex{-1};
    std::uint16_t m_b1 = 0;
    std::uint16_t m_b2 = 0;
    std::uint16_t m_b3 = 0;
    platform::Thread m_receiveThread;
    bool m_dialOnOpenOff = true;
    platform::Event m_readerStopped{false};
    // The owner sets them while the reader takes them for a dial it was asked for.
    mutable std::mutex m_numberLock;
    std::string m_subaddress;
    std::string m_telephoneNumber;
    CCapiParameter m_pendingDial;
    CProfileStorage* m_storage = nullptr;
    std::chrono::milliseconds m_dialWait = kDialWait;
    std::atomic<bool> m_dialPending{false};
};
