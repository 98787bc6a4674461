#include "unit/file_transfer.h"

#include "unit/file_buffer_pool.h"
#include "util/crc16.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

std::uint16_t FtpCrc16(const std::uint8_t* bytes, std::size_t count)
{
    // The file checksum is the frame checksum run over the whole file.
    return Crc16X25(bytes, count);
}

namespace {

std::unique_ptr<FTP_DATA_PARTS> MakePart(std::uint8_t number, const std::uint8_t* bytes, std::size_t count)
{
    auto part = std::unique_ptr<FTP_DATA_PARTS>(new (std::nothrow) FTP_DATA_PARTS);
    if (!part)
        return nullptr;
    part->buffer.reset(new (std::nothrow) std::uint8_t[std::max<std::size_t>(count, 1)]);
    if (!part->buffer)
        return nullptr;
    if (count > 0)
        std::memcpy(part->buffer.get(), bytes, count);
    part->length = static_cast<int>(count);
    part->number = number;
    return part;
}

std::uint64_t NextTransferSerial()
{
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

CFileTransfer::CFileTransfer(std::string name) : m_serial(NextTransferSerial()), m_name(std::move(name)) {}

CFileTransfer::~CFileTransfer()
{
    FileBufferPool::Shared().Give(m_data);
}

void CFileTransfer::SetMode(std::uint8_t mode, bool sending)
{
    m_mode = mode;
    m_sending = sending;
}

void CFileTransfer::SetDateTime(std::uint32_t dateWord, std::uint32_t timeWord)
{
    m_dateTime = {static_cast<std::uint8_t>(dateWord >> 16), static_cast<std::uint8_t>(dateWord >> 8),
                  static_cast<std::uint8_t>(dateWord),       static_cast<std::uint8_t>(timeWord >> 16),
                  static_cast<std::uint8_t>(timeWord >> 8),  static_cast<std::uint8_t>(timeWord)};
}

bool CFileTransfer::HasDateTime() const
{
    return std::any_of(m_dateTime.begin(), m_dateTime.end(), [](std::uint8_t b) { return b != 0; });
}

bool CFileTransfer::SetSendData(const std::uint8_t* data, std::size_t size)
{
    try {
        std::vector<std::uint8_t> buffer = FileBufferPool::Shared().Take(size);
        buffer.assign(data, data + size);
        FileBufferPool::Shared().Give(m_data);
        m_data = std::move(buffer);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_sendPosition = 0;
    // Rounded up, so a last short part still counts towards the hundred per cent.
    m_estimatedParts = std::max<int>(1, static_cast<int>((size + kFtpMaxPartSize - 1) / kFtpMaxPartSize));
    return true;
}

void CFileTransfer::ResetSendingState()
{
    m_sendPosition = 0;
    m_parts.clear();
    m_received.Clear();
    m_unacknowledged = 0;
    m_lastSent = m_lastReceived = m_lastAcknowledged = 255;
}

const FTP_DATA_PARTS* CFileTransfer::NextDataPart()
{
    if (!m_parts.empty() && m_lastSent != m_parts.back()->number) {
        // A resend is due: the part after the last one sent.
        const std::uint8_t wanted = static_cast<std::uint8_t>(m_lastSent + 1);
        for (const auto& part : m_parts) {
            if (part->number == wanted) {
                m_lastSent = wanted;
                ++m_unacknowledged;
                return part.get();
            }
        }
        return nullptr;
    }
    if (m_sendPosition >= m_data.size())
        return nullptr;
    const std::size_t count = std::min(kFtpMaxPartSize, m_data.size() - m_sendPosition);
    const std::uint8_t number = static_cast<std::uint8_t>(m_lastSent + 1);
    auto part = MakePart(number, m_data.data() + m_sendPosition, count);
    if (!part)
        return nullptr;
    m_sendPosition += count;
    m_lastSent = number;
    ++m_unacknowledged;
    m_parts.push_back(std::move(part));
    return m_parts.back().get();
}

bool CFileTransfer::IsAllDataDone() const
{
    if (!m_sending)
        return true;
    // Every part cut was acknowledged (acknowledged parts leave the list). The
    // numbers alone would also match right after a resend rewound them.
    return m_sendPosition >= m_data.size() && m_parts.empty();
}

bool CFileTransfer::MaySendMore() const
{
    return !IsAllDataDone() && m_unacknowledged < kFtpWindowSize;
}

void CFileTransfer::FreeParts(std::uint8_t newest, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::uint8_t number = static_cast<std::uint8_t>(newest - i);
        auto found =
            std::find_if(m_parts.begin(), m_parts.end(), [number](const auto& part) { return part->number == number; });
        if (found == m_parts.end())
            continue;
        m_parts.erase(found);
        if (m_acknowledgedParts < m_estimatedParts)
            ++m_acknowledgedParts;
    }
}

void CFileTransfer::TakeAcceptance(std::uint8_t number)
{
    // An acknowledge of a part sent before a resend rewound the numbers: the
    // unit holds everything up to it.
    const std::uint8_t ahead = static_cast<std::uint8_t>(number - m_lastSent);
    if (ahead != 0 && ahead <= 127)
        m_lastSent = number;
    m_lastAcknowledged = number;
    m_unacknowledged = static_cast<std::uint8_t>(m_lastSent - number);
    FreeParts(number, kFtpWindowSize);
}

void CFileTransfer::TakeRejection(std::uint8_t number)
{
    m_unacknowledged = 0;
    m_lastSent = m_lastAcknowledged = static_cast<std::uint8_t>(number - 1);
    FreeParts(static_cast<std::uint8_t>(number - 1), kFtpWindowSize);
}

int CFileTransfer::GetPercentAcknowledged() const
{
    if (m_estimatedParts == 0)
        return 100;
    return static_cast<int>(static_cast<double>(m_acknowledgedParts) / m_estimatedParts * 100.0);
}

CFileTransfer::PartOrder CFileTransfer::ClassifyReceived(std::uint8_t number) const
{
    // Modulo 256: up to 127 ahead is a gap, anything else lies behind (a
    // repetition), so the comparison keeps working across the wrap.
    const std::uint8_t ahead = static_cast<std::uint8_t>(number - static_cast<std::uint8_t>(m_lastReceived + 1));
    if (ahead == 0)
        return PartOrder::Expected;
    return ahead <= 127 ? PartOrder::Gap : PartOrder::Repetition;
}

int CFileTransfer::StoreReceivedPart(std::uint8_t number, const std::uint8_t* bytes, std::size_t count)
{
    switch (ClassifyReceived(number)) {
    case PartOrder::Repetition:
        return -3;
    case PartOrder::Gap:
        return -4;
    case PartOrder::Expected:
        break;
    }
    // Parts come in order only: each goes straight behind the ones before.
    try {
        m_received.Append(bytes, count);
    } catch (const std::bad_alloc&) {
        return -5;
    }
    m_bytesReceived += count;
    m_lastReceived = number;
    return 0;
}

int CFileTransfer::JoinReceivedParts()
{
    try {
        m_received.JoinInto(m_data); // the received parts stay, as a repeated finish joins them again
    } catch (const std::bad_alloc&) {
        return -5;
    }
    m_sendPosition = m_data.size();
    m_joined = true;
    return 0;
}
