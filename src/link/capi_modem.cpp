/*
 * Runs a telegram link over one ISDN call. Opening starts a reader and a send thread; the reader
 * places the calls asked for in the background and turns received bytes into telegrams, while a
 * direct dial blocks its caller. A background request reaches the reader as a number record under
 * a lock, then an atomic flag. Closing hangs up and clears the open flag before it joins the
 * threads; the destructor releases the registration after that.
 */
#include "link/capi_modem.h"

#include <array>
#include <utility>
#include <vector>

#include "app/profile_storage.h"
#include "link/capi_driver.h"
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "link/telegram_receiver.h"

namespace {
using namespace std::chrono_literals;

constexpr int kLogicalConnections = 1;
constexpr int kB3Blocks = 7;
constexpr std::uint32_t kListenCipMask = 0;
constexpr std::uint32_t kListenInfoMask = 9; // cause and user-user information
constexpr std::uint32_t kDialCipMask = 4;
constexpr int kOpeningBytes = 128;
constexpr std::uint8_t kOpeningByte = 0xCF;
// The reader looks at the open flag and its stop token at least this often.
constexpr auto kReaderWait = 100ms;
constexpr int kReadChunk = 256;
constexpr int kDefaultThreadPriority = 2;

std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}
} // namespace

CCapiModem::CCapiModem(CProfileStorage* storage) : CCapiModem(AcquireCapiLibrary(), storage) {}

CCapiModem::CCapiModem(std::shared_ptr<CapiDriver> driver, CProfileStorage* storage)
    : m_bridge(std::move(driver)), m_storage(storage)
{
    m_bridge.SetModem(this);
    m_bridge.SetRegisterParameters(kLogicalConnections, kB3Blocks, CCapiBridge::kB3DataLength);
    if (m_storage != nullptr) {
        m_bridge.SetThreadPriority(m_storage->GetInt("SYSTEM", "Thread", kDefaultThreadPriority));
        // A remote CAPI server ("Driver" "rcapi", "Host", "Port" of "CAPI") for
        // tests and demonstrations; a machine with a controller sets none.
        m_bridge.SelectServer(m_storage->GetString("CAPI", "Driver", ""), m_storage->GetString("CAPI", "Host", ""),
                              m_storage->GetInt("CAPI", "Port", 0));
    }
    // A failed registration shows in the bridge's last error; the link then never connects.
    m_bridge.Register();
    SetResponseTimeout(kResponseTimeoutMs);
}

CCapiModem::~CCapiModem()
{
    ClearQueues();
    Close();
    // Close has joined the reader by now, so its loop no longer calls the bridge when the
    // registration goes.
    m_bridge.Release();
}

int CCapiModem::SetConnectionString(std::string_view sectionName, std::string_view connection)
{
    SetSectionName(sectionName);
    const auto comma = connection.find(',');
    std::string number(connection);
    std::string subaddress;
    // "123, 45" gives number "123" and subaddress "45". With a leading comma, as in ",45", the
    // whole text stays the number and the subaddress is empty.
    if (comma != std::string_view::npos && comma >= 1) {
        number = std::string(connection.substr(0, comma));
        subaddress = Trimmed(connection.substr(comma + 1));
    }
    // The MSN is written as empty too, so a stored one does not outlast a new connection string.
    WriteParameters({number, ""});
    const std::lock_guard lock(m_numberLock);
    m_subaddress = subaddress;
    m_telephoneNumber = number;
    return 1;
}

std::string CCapiModem::GetTelephoneNumber() const
{
    const std::lock_guard lock(m_numberLock);
    return m_telephoneNumber;
}

std::string CCapiModem::GetSubaddress() const
{
    const std::lock_guard lock(m_numberLock);
    return m_subaddress;
}

CCapiParameter CCapiModem::ReadParameters() const
{
    return {GetInterfaceProfileString(GetSectionName(), "TelephoneNumber", "", m_storage),
            GetInterfaceProfileString(GetSectionName(), "MSN", "", m_storage)};
}

void CCapiModem::WriteParameters(const CCapiParameter& parameters)
{
    WriteInterfaceProfileString(GetSectionName(), "TelephoneNumber", parameters.telephoneNumber, true, m_storage);
    WriteInterfaceProfileString(GetSectionName(), "MSN", parameters.msn, true, m_storage);
}

bool CCapiModem::Open(std::string_view sectionName)
{
    SetSectionName(sectionName);
    {
        const std::lock_guard lock(m_numberLock);
        m_telephoneNumber = GetInterfaceProfileString(GetSectionName(), "TelephoneNumber", "", m_storage);
    }
    return Reopen();
}

bool CCapiModem::Reopen()
{
    m_dialOnOpenOff = true;
    m_b1 = 1;
    m_b2 = 1;
    m_b3 = 0;
    // Set before the reader starts, because its loop ends as soon as it finds the link closed.
    SetOpen(true);
    // A running reader is kept, so reopening an open link does not start a second one.
    if (!m_receiveThread.IsRunning())
        m_receiveThread = platform::Thread("capi reader", [this](const std::stop_token& stop) { ReceiveThread(stop); });
    if (!IsLinkSendThreadRunning())
        StartLinkSendThread();
    StartListening();
    // With force false and m_dialOnOpenOff set above, this delivers the dialling notice and
    // returns true without placing a call.
    return Dial(GetTelephoneNumber(), "", false);
}

void CCapiModem::StartListening()
{
    m_bridge.Listen(kListenCipMask, kListenInfoMask);
}

int CCapiModem::Close()
{
    HangUp();
    // Cleared before the wake-up below, so that the woken reader finds the link closed and leaves
    // its loop.
    SetOpen(false);
    // A request not yet taken is dropped here; otherwise the reader of a later Reopen would dial
    // it.
    m_dialPending.store(false);
    // Both threads look at the open flag and their stop token within a bounded
    // time (the reader every 100 ms, a dial in progress at once), so joining
    // them cannot hang.
    m_bridge.WakeReader();
    m_receiveThread.Stop();
    StopLinkSendThread();
    ClearQueues();
    return 1;
}

int CCapiModem::WriteBytes(const std::uint8_t* bytes, int count)
{
    // The result is 1 or 0 for the whole block, not a byte count.
    return m_bridge.QueueData(m_connectionIndex.load(), bytes, count) ? 1 : 0;
}

int CCapiModem::ReadBytes(std::uint8_t* buffer, int maximum)
{
    return m_bridge.ReadData(buffer, maximum);
}

int CCapiModem::HangUp()
{
    m_bridge.Disconnect(m_connectionIndex.load());
    return 1;
}

bool CCapiModem::DialStoredNumber(std::optional<std::string> subaddress)
{
    HangUp();
    const std::string number = GetInterfaceProfileString(GetSectionName(), "TelephoneNumber", "", m_storage);
    // A subaddress given here serves this call alone; the background variant stores it for later
    // dials too.
    return Dial(number, subaddress ? *subaddress : GetSubaddress(), true);
}

void CCapiModem::DialStoredNumberInBackground(std::optional<std::string> subaddress)
{
    // A closed link has no reader loop to take the request.
    if (!IsOpen())
        return;
    CCapiParameter stored = ReadParameters();
    {
        const std::lock_guard lock(m_numberLock);
        if (subaddress)
            m_subaddress = std::move(*subaddress);
        m_pendingDial = std::move(stored);
    }
    // Raised after the record is filled, so a reader that sees the flag finds the new number. Two
    // requests before the reader looks become one dial, to the later number.
    m_dialPending.store(true);
    m_bridge.WakeReader();
}

std::string CCapiModem::ReadMsn() const
{
    return GetInterfaceProfileString(GetSectionName(), "MSN", "", m_storage);
}

bool CCapiModem::Dial(const std::string& number, const std::string& subaddress, bool force)
{
    return DialUntil(number, subaddress, ReadMsn(), force, {});
}

bool CCapiModem::DialUntil(const std::string& number, const std::string& subaddress, const std::string& msn, bool force,
                           std::stop_token stop)
{
    DeliverNotice({kNoticeDialling});
    if (!force && m_dialOnOpenOff)
        return true;
    // Blocks the calling thread until the call is up, the dial wait (7 s by default) runs out or a
    // stop is requested.
    if (m_bridge.ConnectAndWait(number, subaddress, msn, kDialCipMask, m_b1, m_b2, m_b3, m_dialWait, std::move(stop))) {
        DeliverNotice(kNoticeCallEstablished, number);
        const std::vector<std::uint8_t> opening(kOpeningBytes, kOpeningByte);
        m_bridge.QueueData(m_connectionIndex.load(), opening.data(), kOpeningBytes);
        return true;
    }
    DeliverNotice({kNoticeDialFailed});
    HangUp();
    return false;
}

void CCapiModem::ClearSendList()
{
    TelegramPtr telegram;
    while (PopSendTelegram(telegram))
        telegram.reset();
}

void CCapiModem::DeliverNotice(std::initializer_list<int> parameters)
{
    auto notice = std::make_unique<CCmdTelegram>();
    FillCmdTelegram(*notice, parameters);
    Deliver(TelegramPtr(notice.release()));
}

void CCapiModem::DeliverNotice(std::uint8_t code, std::string_view text)
{
    std::vector<int> parameters{code};
    // The cast keeps bytes above 0x7F positive where char is signed: 0xE9 becomes 233, not -23.
    // Number "12" with code 177 yields 177, 49, 50.
    for (const char c : text)
        parameters.push_back(static_cast<unsigned char>(c));
    auto notice = std::make_unique<CCmdTelegram>();
    FillCmdTelegram(*notice, std::span<const int>(parameters));
    Deliver(TelegramPtr(notice.release()));
}

void CCapiModem::ReceiveThread(const std::stop_token& stop)
{
    auto receiver = std::make_unique<TelegramReceiver>(true);
    // Lives outside the loop, as does the receiver, so a frame split over two chunks can be
    // continued.
    FrameParseState parse;
    std::array<std::uint8_t, kReadChunk> chunk{};
    while (IsOpen() && !stop.stop_requested()) {
        // The exchange reads and clears the flag in one step, so a request raised meanwhile is
        // kept for the next pass.
        if (m_dialPending.exchange(false)) {
            if (IsConnected() != 0)
                continue;
            CCapiParameter asked;
            {
                // Copied so that the dial runs without the lock; held through a dial, it would
                // block the owner's number calls for seconds.
                const std::lock_guard lock(m_numberLock);
                asked = m_pendingDial;
            }
            // Runs on the reader itself, so received bytes wait until it returns; passing the stop
            // token lets Close cut it short.
            DialUntil(asked.telephoneNumber, GetSubaddress(), asked.msn, true, stop);
            continue;
        }
        if (m_bridge.GetReceivedCount() == 0) {
            m_bridge.WaitForReceivedData(kReaderWait, stop);
            continue;
        }
        // The mode is checked on each pass, and one byte is taken at a time, so a switch back to
        // framing leaves the rest queued.
        if (IsSingleByteMode()) {
            std::uint8_t byte = 0;
            if (ReadBytes(&byte, 1) == 1) {
                SetByteCell(byte);
                ReaderByteEvent().Set();
            }
            continue;
        }
        const int count = ReadBytes(chunk.data(), kReadChunk);
        if (count > 0)
            FrameAndDeliver(chunk.data(), static_cast<std::size_t>(count), *receiver, parse);
    }
    // Reached however the loop ends, by the open flag or by the stop token.
    m_readerStopped.Set();
}
