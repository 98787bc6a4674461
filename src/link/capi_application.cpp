/*
 * Drives ISDN calls through a CAPI 2.0 driver. Register obtains an application id, lists the
 * controllers with their channels and starts a thread that waits for messages and has them
 * processed in batches. Confirmations and indications then move a connection through its states:
 * first the call itself, then the B3 data connection on top, with the teardown in reverse. Callers
 * and the message thread share the connection slots, which are found by index, PLCI or NCCI. The
 * thread runs on a shared core that can outlive the CCapi object, so Release can let go of it.
 */
#include "link/capi_application.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>

// What the message thread needs, held by shared_ptr from both sides: a detached thread still has a
// valid driver, flags and locks after the CCapi object is gone.
struct CapiThreadCore {
    std::shared_ptr<CapiDriver> driver;
    unsigned applicationId = 0;
    std::atomic<bool> running{true};
    // Held while a batch is dispatched; the owner is cleared under it when the
    // application lets go of a thread that did not end in time.
    std::mutex dispatchLock;
    CCapi* owner = nullptr;
    std::mutex stopLock;
    std::condition_variable stopSignal;
    bool stopped = false;

    static void Run(const std::shared_ptr<CapiThreadCore>& core)
    {
        while (core->running.load()) {
            // A non-zero result means there is nothing to process, whether by timeout or error;
            // the loop goes round again and sees a cleared running flag.
            if (core->driver->WaitForSignal(core->applicationId) != 0) {
                std::this_thread::yield();
                continue;
            }
            // Tested again because Release may have cleared the flag during the wait.
            if (!core->running.load())
                break;
            const std::lock_guard lock(core->dispatchLock);
            if (!core->owner)
                break;
            core->owner->ProcessMessages();
        }
        // The flag is set under stopLock, the lock the waiter tests it under, so the notification
        // cannot slip in between its test and its sleep. dispatchLock is already free here.
        const std::lock_guard lock(core->stopLock);
        core->stopped = true;
        core->stopSignal.notify_all();
    }
};

namespace {

// The longest time Release waits for the thread before it detaches it.
constexpr auto kReleaseWait = std::chrono::milliseconds(500);

bool IsSuccess(std::uint16_t info)
{
    // Values up to 0x00FF count as success even when they carry a notice: 0x0001 passes, 0x2001
    // does not.
    return info <= 0x00FF;
}

// B protocol struct content: three protocol words, then the B1, B2 and B3 configurations.
CapiBytes BProtocol(std::uint16_t b1, std::uint16_t b2, std::uint16_t b3, std::span<const std::uint8_t> b3Configuration)
{
    // Words go low byte first, and the two zeros are empty B1 and B2 configurations. BProtocol(1,
    // 1, 0, {}) gives the nine bytes 1 0 1 0 0 0 0 0 0, the last being the zero length of the B3
    // configuration.
    CapiBytes content{static_cast<std::uint8_t>(b1),
                      static_cast<std::uint8_t>(b1 >> 8),
                      static_cast<std::uint8_t>(b2),
                      static_cast<std::uint8_t>(b2 >> 8),
                      static_cast<std::uint8_t>(b3),
                      static_cast<std::uint8_t>(b3 >> 8),
                      0,
                      0};
    // Cut to 254 because a length byte of 0xFF announces a long struct in CAPI; the copy below is
    // cut to the same size.
    content.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(b3Configuration.size(), 0xFE)));
    content.insert(content.end(), b3Configuration.begin(),
                   b3Configuration.begin() +
                       static_cast<std::ptrdiff_t>(std::min<std::size_t>(b3Configuration.size(), 0xFE)));
    return content;
}

// Number octets of a struct, the length byte first; at most 254 digits fit.
CapiBytes NumberStruct(std::initializer_list<std::uint8_t> prefix, std::string_view digits)
{
    // The prefix counts against the 254 octets too, so the length byte never reaches 0xFF. With
    // the prefix 0x80 and the digits "123" the result is 4, 0x80, '1', '2', '3'.
    digits = digits.substr(0, 0xFE - prefix.size());
    CapiBytes whole(1 + prefix.size() + digits.size());
    whole[0] = static_cast<std::uint8_t>(prefix.size() + digits.size());
    std::copy(prefix.begin(), prefix.end(), whole.begin() + 1);
    std::copy(digits.begin(), digits.end(), whole.begin() + 1 + static_cast<std::ptrdiff_t>(prefix.size()));
    return whole;
}

} // namespace

void CapiConnection::SetCalledNumber(std::string_view digits)
{
    calledPartyNumber = NumberStruct({0x80}, digits);
}

void CapiConnection::SetCallingNumber(std::string_view digits)
{
    // Without a number the field holds no bytes at all, not even a length byte.
    if (digits.empty())
        callingPartyNumber.clear();
    else
        callingPartyNumber = NumberStruct({0x00, 0x80}, digits);
}

void CapiConnection::StoreCallingNumber(std::span<const std::uint8_t> whole)
{
    callingPartyNumber.assign(whole.begin(), whole.end());
    callingPartyNumber.push_back(0);
}

std::string CapiConnection::GetCallingNumber() const
{
    // Octet 0 is the length and two octets precede the digits, so a length of 2 or less holds no
    // digits.
    if (callingPartyNumber.empty() || callingPartyNumber[0] <= 2)
        return {};
    // The end is limited by both the length byte and the bytes present. A length of 5 gives end 6
    // and returns octets 3 to 5, which leaves out the zero added by StoreCallingNumber.
    const std::size_t end = std::min<std::size_t>(callingPartyNumber[0] + 1u, callingPartyNumber.size());
    if (end <= 3)
        return {};
    return {callingPartyNumber.begin() + 3, callingPartyNumber.begin() + static_cast<std::ptrdiff_t>(end)};
}

CCapi::CCapi() : CCapi(AcquireCapiLibrary()) {}

CCapi::CCapi(std::shared_ptr<CapiDriver> driver) : m_driver(std::move(driver)) {}

CCapi::~CCapi()
{
    if (m_core)
        Release();
}

bool CCapi::IsRegistered() const
{
    return m_core != nullptr;
}

// The parameters take effect only in Register, so an application that has an id is released first
// and registered again with the new ones.
bool CCapi::SetRegisterParameters(int logicalConnections, int b3Blocks, int b3DataLength)
{
    const bool wasRegistered = m_applicationId != 0;
    if (wasRegistered)
        Release();
    if (logicalConnections < 1 || logicalConnections > 2 || b3Blocks < 2 || b3Blocks > 7 || b3DataLength > 2048)
        return false;
    m_maxLogicalConnections = logicalConnections;
    m_maxB3Blocks = b3Blocks;
    m_maxB3DataLength = b3DataLength;
    // One share of 1024 bytes more than there are connections: 2 connections give 3072.
    m_messageBufferSize = 1024 * (logicalConnections + 1);
    // The outcome of this call shows in m_lastError and IsRegistered; the return value only tells
    // that the parameters were accepted.
    if (wasRegistered)
        Register();
    return true;
}

void CCapi::SelectServer(const std::string& module, const std::string& host, int port)
{
    if (m_driver)
        m_driver->SelectServer(module, host, port);
}

// Sets m_lastError to 1 when the driver is absent or not installed, to 2 when it has no
// controllers, otherwise to the driver's own result.
bool CCapi::Register()
{
    if (m_core)
        Release();
    if (!m_driver || !m_driver->IsAvailable() || m_driver->IsInstalled() != 0) {
        m_lastError = 1;
        return false;
    }
    CapiProfile profile{};
    m_driver->GetProfile(0, profile);
    // For controller 0 the profile begins with the number of controllers, low byte first.
    const int controllers = profile[0] | (profile[1] << 8);
    if (controllers == 0) {
        m_lastError = 2;
        return false;
    }
    unsigned applicationId = 0;
    // SetRegisterParameters checks only the upper limit of the data length; the lower limit of 128
    // is applied here.
    m_lastError =
        m_driver->Register(static_cast<unsigned>(m_messageBufferSize), static_cast<unsigned>(m_maxLogicalConnections),
                           static_cast<unsigned>(m_maxB3Blocks),
                           static_cast<unsigned>(std::max(128, m_maxB3DataLength)), applicationId);
    m_applicationId = applicationId;
    if (applicationId == 0)
        return false;

    m_controllers.clear();
    // CAPI numbers controllers from 1, so controller n ends up at index n - 1; HandleIncomingCall
    // relies on that.
    for (int number = 1; number <= controllers; ++number) {
        CapiController controller;
        controller.applicationId = applicationId;
        controller.number = number;
        m_driver->GetProfile(static_cast<unsigned>(number), controller.profile);
        // Bytes 2 and 3 hold the channel count, low byte first: 2 and 0 give two slots. A slot
        // with connection -1 is free.
        const int channels = controller.profile[2] | (controller.profile[3] << 8);
        controller.channels.assign(static_cast<std::size_t>(channels), CapiChannelSlot{applicationId, -1});
        m_controllers.push_back(std::move(controller));
    }
    m_lastError = 0;

    // The thread starts last, because from then on it may use the application id and the
    // controller list. It receives its own reference to the core.
    m_core = std::make_shared<CapiThreadCore>();
    m_core->driver = m_driver;
    m_core->applicationId = applicationId;
    m_core->owner = this;
    m_thread = std::thread(CapiThreadCore::Run, m_core);
    return true;
}

bool CCapi::Release()
{
    // The thread stops before the application goes: libcapi20 aborts the
    // process when an application is released under a thread reading its messages.
    bool stopped = false;
    if (m_core) {
        m_core->running.store(false);
        // A callback may call Release on the message thread itself, which cannot wait for its own
        // end; stopped then remains false and the thread is detached below.
        if (m_thread.get_id() != std::this_thread::get_id()) {
            std::unique_lock lock(m_core->stopLock);
            stopped = m_core->stopSignal.wait_for(lock, kReleaseWait, [this] { return m_core->stopped; });
        }
    }
    const unsigned result = m_driver ? m_driver->Release(m_applicationId) : 1;
    if (m_core) {
        if (stopped && m_thread.get_id() != std::this_thread::get_id()) {
            // Setting stopped is the last thing the thread does, so this join returns almost at
            // once.
            m_thread.join();
        } else {
            // The thread ends on its own later; from now on it touches only the core.
            if (m_thread.get_id() != std::this_thread::get_id()) {
                // Taking the lock waits for a batch in progress, so no callback into this object
                // is running once the owner is cleared.
                const std::lock_guard lock(m_core->dispatchLock);
                m_core->owner = nullptr;
            } else {
                // On the message thread the lock is already held by Run, and locking a std::mutex
                // twice from one thread is not allowed.
                m_core->owner = nullptr;
            }
            // A std::thread that is still joinable terminates the process when it is destroyed or
            // assigned to.
            m_thread.detach();
        }
        // This is what makes IsRegistered false; a detached thread keeps the core alive through
        // its own reference.
        m_core.reset();
    }
    m_lastError = result;
    return result == 0;
}

unsigned CCapi::Put(const CapiBytes& message)
{
    if (!m_driver)
        return 1;
    // Requests from callers and responses from the message thread can meet here, so they are
    // passed on one at a time.
    const std::lock_guard lock(m_putLock);
    return m_driver->PutMessage(m_applicationId, message);
}

// For messages that consist of the header alone.
unsigned CCapi::PutPlain(std::uint8_t command, std::uint8_t subcommand, std::uint16_t number, std::uint32_t address)
{
    return Put(
        CapiMessageWriter(static_cast<std::uint16_t>(m_applicationId), command, subcommand, number, address).Finish());
}

// For messages whose only parameter is a struct that stays empty, such as the disconnect requests.
unsigned CCapi::PutWithEmptyStruct(std::uint8_t command, std::uint8_t subcommand, std::uint16_t number,
                                   std::uint32_t address)
{
    return Put(CapiMessageWriter(static_cast<std::uint16_t>(m_applicationId), command, subcommand, number, address)
                   .EmptyStruct()
                   .Finish());
}

std::string CCapi::DialledNumber(std::string_view number)
{
    // Only what follows the first dash is dialled: "0-123" gives "123" and "1-2-3" gives "2-3". A
    // number that ends in its only dash is returned unchanged.
    const auto dash = number.find('-');
    if (dash != std::string_view::npos && dash + 1 < number.size())
        return std::string(number.substr(dash + 1));
    return std::string(number);
}

// The lowest set bit wins: mask 0x12 has bits 1 and 4 and gives 1. Bit 31 is not tested, as it is
// the only one left after the loop. An empty mask gives 0.
std::uint16_t CCapi::CipValueFromMask(std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    for (std::uint16_t bit = 0; bit < 31; ++bit) {
        if (mask & (1u << bit))
            return bit;
    }
    return 31;
}

CapiBytes CCapi::HighLayerCompatibility()
{
    // The content octets of the element the units are dialled with (identifier 0x7D).
    return {0x03, 0x91, 0x5F, 0xE1};
}

// Takes a connection slot and sends the request with the slot's index as the message number, by
// which HandleConfirmation finds the slot again. A return of 0 means only that the request was
// queued; progress arrives through the callbacks. On failure index is -1.
unsigned CCapi::Connect(int& index, std::string_view number, std::string_view subaddress,
                        std::string_view callingNumber, std::uint32_t cipMask, int, int, int,
                        std::span<const std::uint8_t> b3Configuration)
{
    const std::string dialled = DialledNumber(number);
    int controller = FindFreeController();
    // With no free channel known, the request still goes out on controller 1 and the answer
    // decides.
    if (controller == -1)
        controller = 1;
    const std::uint16_t cipValue = CipValueFromMask(cipMask);
    index = AllocateConnection(cipValue);
    if (index == -1)
        return kResourceError;

    CapiBytes calledSubaddress;
    if (!subaddress.empty()) {
        // One leading octet plus at most 253 characters keeps the struct within 254.
        calledSubaddress.push_back(0xA0);
        calledSubaddress.insert(calledSubaddress.end(), subaddress.begin(),
                                subaddress.begin() +
                                    static_cast<std::ptrdiff_t>(std::min<std::size_t>(subaddress.size(), 0xFD)));
    }
    // The slot is filled before Put, because the confirmation may be handled on the message thread
    // before Put returns.
    CapiConnection& connection = m_connections[static_cast<std::size_t>(index)];
    connection.SetCalledNumber(dialled);
    connection.SetCallingNumber(callingNumber);

    const CapiBytes message =
        CapiMessageWriter(static_cast<std::uint16_t>(m_applicationId), capi::kConnect, capi::kReq,
                          static_cast<std::uint16_t>(index), static_cast<std::uint32_t>(controller))
            .Word(cipValue)
            .RawStruct(connection.calledPartyNumber)
            .RawStruct(connection.callingPartyNumber)
            .Struct(calledSubaddress)
            .EmptyStruct()
            .Struct(BProtocol(1, 1, 0, b3Configuration))
            .EmptyStruct() // BC
            .EmptyStruct() // LLC
            .RawStruct(HighLayerCompatibility())
            .EmptyStruct() // additional information
            .Finish();
    const unsigned result = Put(message);
    if (result != 0) {
        // No confirmation will come for a request that was not accepted, so the slot is given back
        // here.
        FreeConnection(index);
        index = -1;
    }
    return result;
}

// Starts the teardown at the layer that is up. With B3 active only that is closed; localInitiative
// makes the later B3 disconnect indication go on to clear the call. The slot stays in use until
// the call's own disconnect indication. In other states nothing is sent and 0 is returned.
unsigned CCapi::Disconnect(int index)
{
    if (index < 0 || index >= kConnections)
        return 0;
    CapiConnection& connection = m_connections[static_cast<std::size_t>(index)];
    switch (connection.state) {
    case kCapiB3Connecting:
    case kCapiB3Connected:
        connection.localInitiative = true;
        return PutWithEmptyStruct(capi::kDisconnectB3, capi::kReq, 0, connection.ncci);
    case kCapiConnecting:
    case kCapiConnected:
    case kCapiB3Disconnecting:
        connection.localInitiative = true;
        return PutWithEmptyStruct(capi::kDisconnect, capi::kReq, 0, connection.plci);
    default:
        return 0;
    }
}

unsigned CCapi::ConnectResponse(int index, std::uint16_t reject, std::uint16_t b1, std::uint16_t b2, std::uint16_t b3,
                                std::span<const std::uint8_t> b3Configuration)
{
    // An index out of range sends the response with kNoId as its address.
    const std::uint32_t plci = index >= 0 && index < kConnections ? m_connections[static_cast<std::size_t>(index)].plci
                                                                  : CapiConnection::kNoId;
    return Put(CapiMessageWriter(static_cast<std::uint16_t>(m_applicationId), capi::kConnect, capi::kResp, 0, plci)
                   .Word(reject)
                   .Struct(BProtocol(b1, b2, b3, b3Configuration))
                   .EmptyStruct() // connected number
                   .EmptyStruct() // connected subaddress
                   .EmptyStruct() // LLC
                   .EmptyStruct() // additional information
                   .Finish());
}

// Returns 0 without sending when the index or length is invalid or B3 is not connected, so 0 alone
// does not prove that data went out. The handle comes back in OnDataConfirm.
unsigned CCapi::DataB3Request(int index, const std::uint8_t* data, int length, std::uint16_t handle)
{
    if (index < 0 || index >= kConnections || length < 0)
        return 0;
    const CapiConnection& connection = m_connections[static_cast<std::size_t>(index)];
    if (connection.state != kCapiB3Connected)
        return 0;
    return Put(EncodeDataB3Req(static_cast<std::uint16_t>(m_applicationId), 0, connection.ncci,
                               {data, static_cast<std::size_t>(length)}, handle, 0));
}

// Serves an owner that cleared the respond flag in OnDataReceived. Number and handle must be those
// of the indication, since they tell the driver which block is finished.
unsigned CCapi::DataB3Response(int index, std::uint16_t number, std::uint16_t handle)
{
    const std::uint32_t ncci = index >= 0 && index < kConnections ? m_connections[static_cast<std::size_t>(index)].ncci
                                                                  : CapiConnection::kNoId;
    return Put(CapiMessageWriter(static_cast<std::uint16_t>(m_applicationId), capi::kDataB3, capi::kResp, number, ncci)
                   .Word(handle)
                   .Finish());
}

unsigned CCapi::Listen(std::uint32_t cipMask, std::uint32_t infoMask)
{
    unsigned first = 0;
    for (const CapiController& controller : m_controllers) {
        const unsigned result = Put(CapiMessageWriter(static_cast<std::uint16_t>(m_applicationId), capi::kListen,
                                                      capi::kReq, 0, static_cast<std::uint32_t>(controller.number))
                                        .Dword(infoMask)
                                        .Dword(cipMask)
                                        .Dword(0)
                                        .EmptyStruct()
                                        .EmptyStruct()
                                        .Finish());
        // Every controller gets its request even after an error; the first non-zero result is the
        // one reported.
        if (first == 0)
            first = result;
    }
    return first;
}

CapiConnection& CCapi::GetConnection(int index)
{
    // An index such as -1 from a failed search yields a freshly reset spare, so the message
    // handlers can write without a test. What is written there is lost at the next such call.
    if (index < 0 || index >= kConnections) {
        m_spare.Reset();
        return m_spare;
    }
    return m_connections[static_cast<std::size_t>(index)];
}

// Free slots are skipped, so an id in an unused slot cannot match.
int CCapi::FindByPlci(std::uint32_t plci) const
{
    for (int i = 0; i < kConnections; ++i) {
        if (m_connections[static_cast<std::size_t>(i)].inUse && m_connections[static_cast<std::size_t>(i)].plci == plci)
            return i;
    }
    return -1;
}

int CCapi::FindByNcci(std::uint32_t ncci) const
{
    for (int i = 0; i < kConnections; ++i) {
        if (m_connections[static_cast<std::size_t>(i)].inUse && m_connections[static_cast<std::size_t>(i)].ncci == ncci)
            return i;
    }
    return -1;
}

int CCapi::AllocateConnection(std::uint16_t cipValue)
{
    for (int i = 0; i < kConnections; ++i) {
        CapiConnection& connection = m_connections[static_cast<std::size_t>(i)];
        if (!connection.inUse) {
            // Reset comes before the slot is marked, so nothing of an earlier call remains.
            connection.Reset();
            connection.cipValue = cipValue;
            connection.inUse = true;
            return i;
        }
    }
    return -1;
}

void CCapi::FreeConnection(int index)
{
    if (index >= 0 && index < kConnections)
        m_connections[static_cast<std::size_t>(index)].Reset();
}

// Groups the CIP value of a connection into class 1, 2 or 0 for the rest. An outgoing call with
// mask 0x10 has CIP value 4 and so class 1.
int CCapi::GetCallClass(int index)
{
    switch (GetConnection(index).cipValue) {
    case 1:
    case 4:
    case 14:
        return 1;
    case 2:
    case 5:
    case 22:
        return 2;
    default:
        return 0;
    }
}

// Returns the number, counted from 1, of the first controller with a free channel slot, or -1.
int CCapi::FindFreeController() const
{
    for (const CapiController& controller : m_controllers) {
        const auto used = std::count_if(controller.channels.begin(), controller.channels.end(),
                                        [](const CapiChannelSlot& slot) { return slot.connection != -1; });
        if (static_cast<std::size_t>(used) < controller.channels.size())
            return controller.number;
    }
    return -1;
}

void CCapi::ProcessMessages()
{
    std::vector<std::uint8_t> bytes;
    // The batch is limited so that Run regularly gives up dispatchLock and looks at the running
    // flag, even under steady traffic.
    for (int taken = 0; taken < kBatch; ++taken) {
        if (m_driver->GetMessage(m_applicationId, bytes) != 0)
            return;
        const auto message = DecodeCapiMessage(bytes);
        if (!message)
            continue; // a message the codec cannot read is dropped
        // An application receives only confirmations and indications; anything else ends the
        // batch.
        if (message->subcommand != capi::kConf && message->subcommand != capi::kInd)
            return;
        Dispatch(*message);
    }
}

void CCapi::Dispatch(const CapiMessage& message)
{
    if (message.subcommand == capi::kConf)
        HandleConfirmation(message);
    else if (message.subcommand == capi::kInd)
        HandleIndication(message);
}

// Confirmations answer our own requests. The connect confirmation is matched by message number, as
// it is the one that brings the PLCI; the others are matched by PLCI or NCCI.
void CCapi::HandleConfirmation(const CapiMessage& message)
{
    const bool success = IsSuccess(message.info);
    switch (message.command) {
    case capi::kConnect: {
        const int index = message.number < kConnections ? message.number : -1;
        if (success) {
            CapiConnection& connection = GetConnection(index);
            connection.plci = message.address;
            // The low byte of a PLCI names the controller: 0x0102 belongs to controller 2.
            connection.controller = static_cast<int>(message.address & 0xFF);
            // Marks this side as the caller, which has to open B3 once the call is active.
            connection.localInitiative = true;
            OnStateChange(index, kCapiConnecting);
        } else {
            // A refused request passes through connecting to idle, so that the owner gets
            // OnDisconnected. The slot is freed afterwards, while the callback can still read it.
            OnStateChange(index, kCapiConnecting);
            OnStateChange(index, kCapiIdle);
            FreeConnection(index);
        }
        break;
    }
    case capi::kDisconnect:
        if (success) {
            const int index = FindByPlci(message.address);
            if (index != -1)
                OnStateChange(index, kCapiDisconnecting);
        }
        break;
    case capi::kConnectB3: {
        // The low 16 bits of an NCCI are the PLCI of its call: 0x00010101 belongs to PLCI 0x0101.
        const int index = FindByPlci(message.address & 0xFFFF);
        if (success) {
            GetConnection(index).ncci = message.address;
            OnStateChange(index, kCapiB3Connecting);
        } else if (index != -1) {
            // A call without a data connection is of no use here, so it is cleared.
            PutWithEmptyStruct(capi::kDisconnect, capi::kReq, 0, GetConnection(index).plci);
        }
        break;
    }
    case capi::kDisconnectB3:
        if (success) {
            const int index = FindByNcci(message.address);
            GetConnection(index).localInitiative = true;
            OnStateChange(index, kCapiB3Disconnecting);
        }
        break;
    case capi::kDataB3:
        // Passed on for success and failure alike; the info value tells them apart.
        OnDataConfirm(FindByNcci(message.address), message.dataHandle, message.info);
        break;
    default:
        break;
    }
}

// Indications come from the driver and are answered with a response that repeats their message
// number and address.
void CCapi::HandleIndication(const CapiMessage& message)
{
    switch (message.command) {
    case capi::kConnect:
        HandleIncomingCall(message);
        break;
    case capi::kConnectActive: {
        PutPlain(capi::kConnectActive, capi::kResp, message.number, message.address);
        const int index = FindByPlci(message.address);
        OnStateChange(index, kCapiConnected);
        // Only the calling side opens B3; for an incoming call the other end does.
        if (index != -1 && GetConnection(index).localInitiative)
            PutWithEmptyStruct(capi::kConnectB3, capi::kReq, 0, GetConnection(index).plci);
        break;
    }
    case capi::kDisconnect: {
        PutPlain(capi::kDisconnect, capi::kResp, message.number, message.address);
        const int index = FindByPlci(message.address);
        if (index != -1) {
            // Stored before the state change, so that OnDisconnected can read the reason, and the
            // slot is freed only after that.
            GetConnection(index).reason = message.reason;
            OnStateChange(index, kCapiIdle);
            FreeConnection(index);
        }
        break;
    }
    case capi::kInfo:
        HandleCauseInfo(message);
        PutPlain(capi::kInfo, capi::kResp, message.number, message.address);
        break;
    case capi::kConnectB3: {
        const int index = FindByPlci(message.address & 0xFFFF);
        // From here on FindByNcci can find the connection, as the following B3 indications need.
        GetConnection(index).ncci = message.address;
        Put(CapiMessageWriter(static_cast<std::uint16_t>(m_applicationId), capi::kConnectB3, capi::kResp,
                              message.number, message.address)
                .Word(0)
                .EmptyStruct()
                .Finish());
        OnStateChange(index, kCapiB3Connecting);
        break;
    }
    case capi::kConnectB3Active: {
        const int index = FindByNcci(message.address);
        // Setup is over, and from now on the flag means that this side asked for the teardown. If
        // it stayed set after an outgoing call, a B3 disconnect from the far end would make this
        // side clear the call as well.
        GetConnection(index).localInitiative = false;
        PutPlain(capi::kConnectB3Active, capi::kResp, message.number, message.address);
        OnStateChange(index, kCapiB3Connected);
        break;
    }
    case capi::kDisconnectB3: {
        const int index = FindByNcci(message.address);
        // Forgotten at once, so that a late message for the old NCCI no longer matches.
        GetConnection(index).ncci = CapiConnection::kNoId;
        PutPlain(capi::kDisconnectB3, capi::kResp, message.number, message.address);
        // The call itself is still up. It is cleared below if the teardown began here; otherwise
        // the far end's disconnect is awaited.
        OnStateChange(index, kCapiConnected);
        if (index != -1 && GetConnection(index).localInitiative)
            PutWithEmptyStruct(capi::kDisconnect, capi::kReq, 0, GetConnection(index).plci);
        break;
    }
    case capi::kDataB3: {
        if (message.data.empty())
            break;
        // The handler can clear this to delay the response and send it later through
        // DataB3Response, which holds back the sender. The data pointer is valid only during the
        // call.
        bool respond = true;
        OnDataReceived(FindByNcci(message.address), message.data.data(), static_cast<int>(message.data.size()),
                       message.dataHandle, message.number, respond);
        if (respond) {
            Put(CapiMessageWriter(static_cast<std::uint16_t>(m_applicationId), capi::kDataB3, capi::kResp,
                                  message.number, message.address)
                    .Word(message.dataHandle)
                    .Finish());
        }
        break;
    }
    default:
        break;
    }
}

// Ties an incoming call to a connection slot and a channel slot, then offers it to the owner,
// which answers through ConnectResponse. The call is refused with value 2 when either slot is
// missing.
void CCapi::HandleIncomingCall(const CapiMessage& message)
{
    // A PLCI that is already known keeps its slot instead of taking a second one.
    int index = FindByPlci(message.address);
    if (index == -1) {
        index = AllocateConnection(message.cipValue);
        if (index == -1) {
            Put(CapiMessageWriter(static_cast<std::uint16_t>(m_applicationId), capi::kConnect, capi::kResp,
                                  message.number, message.address)
                    .Word(2)
                    .EmptyStruct()
                    .EmptyStruct()
                    .EmptyStruct()
                    .EmptyStruct()
                    .EmptyStruct()
                    .Finish());
            return;
        }
        m_connections[static_cast<std::size_t>(index)].plci = message.address;
        m_connections[static_cast<std::size_t>(index)].controller = static_cast<int>(message.address & 0xFF);
    }
    CapiConnection& connection = m_connections[static_cast<std::size_t>(index)];
    connection.StoreCallingNumber(message.callingPartyNumber);
    // Alerting keeps the call pending while the owner decides whether to take it.
    PutWithEmptyStruct(capi::kAlert, capi::kReq, 0, connection.plci);
    connection.state = kCapiConnecting;

    bool claimed = false;
    // Controller numbers start at 1, the list at 0.
    const int controller = connection.controller - 1;
    if (controller >= 0 && controller < GetControllerCount()) {
        for (CapiChannelSlot& slot : m_controllers[static_cast<std::size_t>(controller)].channels) {
            if (slot.connection == -1) {
                // The channel stays claimed until OnStateChange sets this connection idle.
                slot.connection = index;
                claimed = true;
                break;
            }
        }
    }
    if (!claimed) {
        // The connection slot remains in use here; the disconnect indication that ends the refused
        // call frees it.
        ConnectResponse(index, 2, 0, 0, 0, {});
        return;
    }
    OnIncomingCall(index, connection.GetCallingNumber());
    OnStateChange(index, kCapiConnecting);
}

// Reports the cause from a cause element (number 8) in an info indication. The element starts with
// its length: 2, 0x80, 0x90 gives position 2 and cause 0x10, which is 16.
void CCapi::HandleCauseInfo(const CapiMessage& message)
{
    if ((message.infoNumber & 0xC000) != 0 || (message.infoNumber & 0xFF) != 8)
        return;
    const int index = FindByPlci(message.address);
    if (index == -1)
        return;
    const CapiBytes& e = message.infoElement;
    if (e.empty() || e[0] == 0xFF)
        return; // a cause element is never long
    // The usable octets, limited by both the length byte and the bytes present.
    const std::size_t n = std::min<std::size_t>(e[0] + 1u, e.size());
    if (n < 2 || (e[1] & 0x40) != 0)
        return;
    // The top bit of octet 1 marks the end of its group; when it is clear, one more octet comes
    // before the cause.
    const std::size_t position = (e[1] & 0x80) != 0 ? 2 : 3;
    if (position >= n)
        return;
    const int cause = e[position] & 0x7F;
    // Cause 21 is reported only together with the octet after it: 3, 0x80, 0x95, 0x01 gives cause
    // 21 with detail 1.
    if (cause != 21)
        OnCauseInfo(index, cause, 0);
    else if (position + 1 < n)
        OnCauseInfo(index, 21, e[position + 1]);
}

// The state is stored before the callbacks run, so they see the new one. Going idle also frees the
// channel claimed by the connection.
void CCapi::OnStateChange(int index, int state)
{
    GetConnection(index).state = state;
    if (state == kCapiIdle) {
        for (CapiController& controller : m_controllers) {
            for (CapiChannelSlot& slot : controller.channels) {
                if (slot.connection == index)
                    slot.connection = -1;
            }
        }
        OnDisconnected(index);
    } else if (state == kCapiB3Connected) {
        OnConnected(index);
    }
}

// Empty defaults for the events. On the message thread they run with dispatchLock held, so a slow
// handler delays further messages. The index is -1 when a message matched no connection.
void CCapi::OnDataConfirm(int, std::uint16_t, std::uint16_t) {}
void CCapi::OnIncomingCall(int, const std::string&) {}
void CCapi::OnDataReceived(int, const std::uint8_t*, int, std::uint16_t, std::uint16_t, bool&) {}
void CCapi::OnDisconnected(int) {}
void CCapi::OnConnected(int) {}
