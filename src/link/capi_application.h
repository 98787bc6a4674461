#pragma once
// The program's CAPI 2.0 application: one per ISDN link. It registers with the
// CAPI driver, runs a message thread that takes every message of the
// application, drives up to 8 calls through the CAPI connection states (the
// physical connection on the D-channel, then a transparent B3 connection on the
// B-channel) and tells its derived class of every step through virtual
// operations, all called on the message thread. It places and clears calls and
// carries B-channel data blocks. It knows nothing of telegrams or units.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "link/capi_driver.h"
#include "link/capi_message.h"

enum CapiConnectionState : int {
    kCapiIdle = 0,
    kCapiConnecting = 1,      // physical connection being set up
    kCapiConnected = 2,       // physical connection up, no B3 connection
    kCapiB3Connecting = 3,    // B3 connection being set up
    kCapiB3Connected = 4,     // data can flow
    kCapiB3Disconnecting = 5, // B3 connection being cleared by this side
    kCapiDisconnecting = 6,   // physical connection being cleared by this side
};

// One call.
struct CapiConnection {
    static constexpr std::uint32_t kNoId = 0xFFFFFFFF;

    bool inUse = false;
    std::uint32_t plci = kNoId;
    std::uint32_t ncci = kNoId; // kNoId while no B3 connection exists
    int controller = 0;         // the low byte of the PLCI
    std::uint16_t cipValue = 0;
    int state = kCapiIdle;
    bool localInitiative = false; // this side takes the next step
    CapiBytes calledPartyNumber;  // structs, length byte included
    CapiBytes callingPartyNumber;
    std::uint16_t reason = 0; // of the last DISCONNECT_IND

    void Reset() { *this = CapiConnection{}; }
    // Called number: length, 0x80 (type and plan unknown), digits.
    void SetCalledNumber(std::string_view digits);
    // Own number for CONNECT_REQ: nothing for an empty text, else length, 0x00,
    // 0x80 (presentation allowed, user provided), digits.
    void SetCallingNumber(std::string_view digits);
    // The calling number of CONNECT_IND, kept whole.
    void StoreCallingNumber(std::span<const std::uint8_t> whole);
    // The digits after the length byte and the two type octets.
    std::string GetCallingNumber() const;
};

// One B-channel of a controller.
struct CapiChannelSlot {
    unsigned applicationId = 0;
    int connection = -1; // -1 while free
};

// One installed controller.
struct CapiController {
    unsigned applicationId = 0;
    int number = 0; // counting from 1
    std::vector<CapiChannelSlot> channels;
    CapiProfile profile{};
};

// What the message thread shares with its application; it lives as long as the
// longer of the two, so a thread that outlasts its application's release runs
// on into nothing.
struct CapiThreadCore;

class CCapi {
public:
    static constexpr int kConnections = 8;
    static constexpr unsigned kResourceError = 0x1108;
    static constexpr int kBatch = 6;

    // Uses the process-wide libcapi20.
    CCapi();
    // Uses `driver` (another library, or a stand-in).
    explicit CCapi(std::shared_ptr<CapiDriver> driver);
    // A derived class must call Release in its own destructor: the message thread
    // calls its operations until then.
    virtual ~CCapi();
    CCapi(const CCapi&) = delete;
    CCapi& operator=(const CCapi&) = delete;

    bool SetRegisterParameters(int logicalConnections, int b3Blocks, int b3DataLength);
    // The driver's server (see CapiDriver::SelectServer); before the first Register.
    void SelectServer(const std::string& module, const std::string& host, int port);
    bool Register();
    // Ends the message thread (waits at most 500 ms for it) and releases the
    // application. A thread that has not ended by then is left to end on its own;
    // it no longer calls into this object.
    bool Release();
    bool IsRegistered() const;

    unsigned Connect(int& index, std::string_view number, std::string_view subaddress, std::string_view callingNumber,
                     std::uint32_t cipMask, int b1, int b2, int b3, std::span<const std::uint8_t> b3Configuration);
    unsigned Disconnect(int index);
    unsigned ConnectResponse(int index, std::uint16_t reject, std::uint16_t b1, std::uint16_t b2, std::uint16_t b3,
                             std::span<const std::uint8_t> b3Configuration);
    unsigned DataB3Request(int index, const std::uint8_t* data, int length, std::uint16_t handle);
    unsigned DataB3Response(int index, std::uint16_t number, std::uint16_t handle);
    unsigned Listen(std::uint32_t cipMask, std::uint32_t infoMask);

    CapiConnection& GetConnection(int index);
    int FindByPlci(std::uint32_t plci) const;
    int FindByNcci(std::uint32_t ncci) const;
    int AllocateConnection(std::uint16_t cipValue);
    void FreeConnection(int index);
    int GetCallClass(int index);
    int FindFreeController() const;

    // Handles one message as the message thread does (CONF and IND only).
    void Dispatch(const CapiMessage& message);

    unsigned GetApplicationId() const { return m_applicationId; }
    unsigned GetLastError() const { return m_lastError; }
    int GetControllerCount() const { return static_cast<int>(m_controllers.size()); }
    int GetMessageBufferSize() const { return m_messageBufferSize; }
    int GetMaxLogicalConnections() const { return m_maxLogicalConnections; }
    int GetMaxB3Blocks() const { return m_maxB3Blocks; }
    int GetMaxB3DataLength() const { return m_maxB3DataLength; }
    // Priority of the message thread (the "Thread" value of "SYSTEM"); stored for
    // the thread, which runs at the normal priority of the process on Linux.
    void SetThreadPriority(int priority) { m_threadPriority = priority; }

    // The called number after the first '-' when something follows it.
    static std::string DialledNumber(std::string_view number);
    // The index of the lowest set bit; 0 for 0, 31 when only bit 31 is set.
    static std::uint16_t CipValueFromMask(std::uint32_t mask);
    // The High Layer Compatibility struct of an outgoing call.
    static CapiBytes HighLayerCompatibility();

protected:
    virtual void OnStateChange(int index, int state);
    virtual void OnDataConfirm(int index, std::uint16_t handle, std::uint16_t info);
    virtual void OnIncomingCall(int index, const std::string& callingNumber);
    // Set `respond` to false to answer the block later (DataB3Response).
    virtual void OnDataReceived(int index, const std::uint8_t* data, int length, std::uint16_t handle,
                                std::uint16_t number, bool& respond);
    virtual void OnDisconnected(int index);
    virtual void OnConnected(int index);
    virtual void OnCauseInfo(int index, int cause, int diagnostic) = 0;

private:
    friend struct CapiThreadCore;

    unsigned Put(const CapiBytes& message);
    void ProcessMessages();
    void HandleConfirmation(const CapiMessage& message);
    void HandleIndication(const CapiMessage& message);
    void HandleIncomingCall(const CapiMessage& message);
    void HandleCauseInfo(const CapiMessage& message);
    unsigned PutPlain(std::uint8_t command, std::uint8_t subcommand, std::uint16_t number, std::uint32_t address);
    unsigned PutWithEmptyStruct(std::uint8_t command, std::uint8_t subcommand, std::uint16_t number,
                                std::uint32_t address);

    std::shared_ptr<CapiDriver> m_driver;
    unsigned m_applicationId = 0;
    std::vector<CapiController> m_controllers;
    std::array<CapiConnection, kConnections> m_connections{};
    CapiConnection m_spare;
    int m_maxLogicalConnections = 2;
    int m_maxB3Blocks = 7;
    int m_maxB3DataLength = 2048;
    int m_messageBufferSize = 3072;
    unsigned m_lastError = 0;
    int m_threadPriority = 2;
    std::mutex m_putLock;
    std::shared_ptr<CapiThreadCore> m_core;
    std::thread m_thread;
};
