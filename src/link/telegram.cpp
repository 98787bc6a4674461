/*
 * Implements the storage and class-specific parts of telegrams: a zeroed byte block,
 * bounds-checked access, length and header bytes, cloning, archiving and disposal. The base class
 * counts its whole capacity as the length, while framed classes read it from d4 and d5, so
 * CopyFrom and Serialize ask the virtual GetLength by way of GetReadableLength. Each Clone creates
 * an object of its own class and fills it with CopyFrom. Command telegrams get their address only
 * when InitHeader is called after construction.
 */
#include "link/telegram.h"

#include <algorithm>
#include <cstring>

#include "link/telegram_archive.h"

void TelegramDisposer::operator()(CBasicTelegram* telegram) const noexcept
{
    if (telegram == nullptr)
        return;
    // A pool member goes back to its pool, which owns it.
    if (TelegramPool* pool = telegram->GetPool()) {
        pool->ReturnToPool(*telegram);
        return;
    }
    delete telegram;
}

// --- CBasicTelegram -------------------------------------------------------------

CBasicTelegram::CBasicTelegram(std::uint32_t capacity)
{
    Allocate(capacity);
}

CBasicTelegram::~CBasicTelegram() = default;

// The extra byte is the spare one in front of d0. Replacing the block leaves pointers from
// GetData, and spans over the old bytes, dangling.
void CBasicTelegram::Allocate(std::uint32_t capacity)
{
    // Zeroed, so that nothing ever reads bytes left over from another telegram.
    m_block = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(capacity) + 1);
    m_capacity = capacity;
}

std::uint8_t CBasicTelegram::GetStartByte() const
{
    return 0;
}

int CBasicTelegram::GetType() const
{
    return 0;
}

int CBasicTelegram::GetLength() const
{
    return static_cast<int>(std::min<std::uint32_t>(m_capacity, 0x7FFFFFFF));
}

void CBasicTelegram::SetLength(int) {}

bool CBasicTelegram::Execute(CCommInterface&, int&)
{
    return true;
}

TelegramPtr CBasicTelegram::Clone() const
{
    return CloneAs(std::make_unique<CBasicTelegram>(m_capacity));
}

void CBasicTelegram::SetSequence(std::uint8_t) {}

std::uint8_t CBasicTelegram::GetSequence() const
{
    return 0;
}

bool CBasicTelegram::Receive(CCommInterface&)
{
    return false;
}

void CBasicTelegram::Serialize(TelegramArchive& archive)
{
    if (archive.IsStoring()) {
        const int length = GetReadableLength();
        archive.WriteUInt32(static_cast<std::uint32_t>(length));
        archive.WriteBytes(GetData(), static_cast<std::size_t>(length));
        return;
    }
    std::uint32_t length = 0;
    if (!archive.ReadUInt32(length))
        return;
    // A framed telegram gets its L back with d4 and d5 among these bytes. A read past the end
    // shows only in the archive's Failed(), as Serialize returns nothing.
    if (length <= m_capacity)
        archive.ReadBytes(GetData(), length);
    else
        archive.Skip(length); // too long for this telegram: keep the archive in step
}

void CBasicTelegram::CopyFrom(const CBasicTelegram& source)
{
    // Without this test a self-copy that needs room would put a zeroed block in place of its own
    // bytes before copying them.
    if (&source == this)
        return;
    // The source's L may claim more than its data block holds; copy only real bytes.
    const std::uint32_t length = static_cast<std::uint32_t>(source.GetReadableLength());
    // Ten bytes of slack are asked for behind the data, and 64 bits keep the sum from wrapping.
    // With 270 bytes here, L = 260 just fits, while L = 300 from a 1024-byte source takes a new
    // block of 1024. The source's capacity is enough because GetReadableLength never exceeds it.
    if (static_cast<std::uint64_t>(length) + 10 > m_capacity)
        Allocate(source.m_capacity);
    std::memcpy(GetData(), source.GetData(), length);
}

void CBasicTelegram::SetHeader(std::uint8_t d0, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3, std::uint8_t d6)
{
    SetByte(0, d0);
    SetByte(1, d1);
    SetByte(2, d2);
    SetByte(3, d3);
    SetByte(6, d6);
}

std::uint8_t CBasicTelegram::GetByte(int index) const
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= m_capacity)
        return 0;
    return GetData()[index];
}

void CBasicTelegram::SetByte(int index, std::uint8_t value)
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= m_capacity)
        return;
    GetData()[index] = value;
}

// L comes from the bytes themselves and may exceed the block: L = 5000 in a 270-byte telegram
// yields 270.
int CBasicTelegram::GetReadableLength() const
{
    const int length = GetLength();
    if (length <= 0)
        return 0;
    return static_cast<int>(std::min<std::uint32_t>(static_cast<std::uint32_t>(length), m_capacity));
}

// The span points into the telegram's own block, so it must not outlive the telegram or a
// reallocation. A readable length of 12 gives the three bytes d9 to d11.
std::span<const std::uint8_t> UnitCommandArguments(const CBasicTelegram& telegram)
{
    constexpr int kFirstArgument = 9;
    const int readable = telegram.GetReadableLength();
    if (readable <= kFirstArgument)
        return {};
    return {telegram.GetData() + kFirstArgument, static_cast<std::size_t>(readable - kFirstArgument)};
}

int CBasicTelegram::GetWritableLength() const
{
    // The subtraction below is unsigned, so without this test a capacity of 0 or 1 would wrap
    // round to a huge value.
    if (m_capacity <= static_cast<std::uint32_t>(kFrameCrcLength))
        return 0;
    return static_cast<int>(std::min<std::uint32_t>(m_capacity - kFrameCrcLength, 0x7FFFFFFF));
}

// --- COBNStyleTelegram ------------------------------------------------------------

COBNStyleTelegram::COBNStyleTelegram() : COBNStyleTelegram(kDefaultTelegramCapacity) {}

COBNStyleTelegram::COBNStyleTelegram(std::uint32_t capacity) : CBasicTelegram(capacity)
{
    SetByte(4, 0);
    SetByte(5, 0);
}

COBNStyleTelegram::COBNStyleTelegram(const CBasicTelegram& source) : CBasicTelegram(kDefaultTelegramCapacity)
{
    CopyFrom(source);
}

std::uint8_t COBNStyleTelegram::GetStartByte() const
{
    return kFrameStartByte;
}

int COBNStyleTelegram::GetType() const
{
    return GetByte(7);
}

int COBNStyleTelegram::GetLength() const
{
    return GetByte(4) + 256 * GetByte(5);
}

// L = 300 is stored as d4 = 44 and d5 = 1, which GetLength turns back into 44 + 256. Only 16 bits
// are kept, so 65536 would be stored as 0.
void COBNStyleTelegram::SetLength(int length)
{
    SetByte(4, static_cast<std::uint8_t>(length & 0xFF));
    SetByte(5, static_cast<std::uint8_t>((length >> 8) & 0xFF));
}

TelegramPtr COBNStyleTelegram::Clone() const
{
    return CloneAs(std::make_unique<COBNStyleTelegram>());
}

void COBNStyleTelegram::SetSequence(std::uint8_t sequence)
{
    SetByte(6, sequence);
}

std::uint8_t COBNStyleTelegram::GetSequence() const
{
    return GetByte(6);
}

void COBNStyleTelegram::Serialize(TelegramArchive& archive)
{
    CBasicTelegram::Serialize(archive);
    // A stored frame with L = 8 takes 16 bytes: the length word, the data and this trailer.
    // Loading has to skip the trailer, or the next telegram would be read four bytes early.
    if (archive.IsStoring())
        archive.WriteUInt32(0);
    else
        archive.Skip(4);
}

void COBNStyleTelegram::InitHeader(std::uint8_t) {}

// The header preset of the command classes.
static void PresetCommandHeader(CBasicTelegram& telegram, std::uint8_t address)
{
    telegram.SetHeader(0, address, 3, 0, 0);
}

// --- CKplTelegram -------------------------------------------------------------------

CKplTelegram::CKplTelegram() : CKplTelegram(kDefaultTelegramCapacity) {}

CKplTelegram::CKplTelegram(std::uint32_t capacity) : COBNStyleTelegram(capacity)
{
    ZeroHeader();
}

void CKplTelegram::ZeroHeader()
{
    SetAddress(0, 0, 0, 0, 0, 0, 0);
    SetByte(4, 0);
    SetByte(5, 0);
    SetByte(7, 0);
}

TelegramPtr CKplTelegram::Clone() const
{
    // The ten extra bytes match the slack CopyFrom asks for, so the copy needs no second
    // allocation.
    return CloneAs(std::make_unique<CKplTelegram>(GetCapacity() + 10));
}

void CKplTelegram::InitHeader(std::uint8_t) {}

void CKplTelegram::SetAddress(std::uint8_t destinationSub, std::uint8_t destination, std::uint8_t sequence,
                              std::uint8_t, std::uint8_t sourceSub, std::uint8_t source, std::uint8_t)
{
    // destination 2 and destinationSub 5 give d0 = 0x25. The cast drops what the shift moves past
    // bit 7, so only the low four bits of each number count.
    SetHeader(static_cast<std::uint8_t>((destinationSub & 0x0F) | (destination << 4)), 0,
              static_cast<std::uint8_t>((sourceSub & 0x0F) | (source << 4)), 0, sequence);
}

void CKplTelegram::Reinitialize(std::uint32_t capacity)
{
    Allocate(capacity);
    ZeroHeader();
}

// --- the command classes ---------------------------------------------------------------

CStringCmdTelegram::CStringCmdTelegram() = default;
TelegramPtr CStringCmdTelegram::Clone() const
{
    return CloneAs(std::make_unique<CStringCmdTelegram>());
}
void CStringCmdTelegram::InitHeader(std::uint8_t address)
{
    PresetCommandHeader(*this, address);
}

CIfeTelegram::CIfeTelegram() = default;
CIfeTelegram::CIfeTelegram(std::uint32_t capacity) : COBNStyleTelegram(capacity) {}
TelegramPtr CIfeTelegram::Clone() const
{
    return CloneAs(std::make_unique<CIfeTelegram>());
}
void CIfeTelegram::InitHeader(std::uint8_t address)
{
    PresetCommandHeader(*this, address);
}

CFileTransferTelegram::CFileTransferTelegram() : COBNStyleTelegram(kFileTransferTelegramCapacity) {}
TelegramPtr CFileTransferTelegram::Clone() const
{
    return CloneAs(std::make_unique<CFileTransferTelegram>());
}
void CFileTransferTelegram::InitHeader(std::uint8_t address)
{
    PresetCommandHeader(*this, address);
}

CS0MonitorTelegram::CS0MonitorTelegram() = default;
TelegramPtr CS0MonitorTelegram::Clone() const
{
    return CloneAs(std::make_unique<CS0MonitorTelegram>());
}
void CS0MonitorTelegram::InitHeader(std::uint8_t address)
{
    PresetCommandHeader(*this, address);
}

CPollTelegram::CPollTelegram() = default;
TelegramPtr CPollTelegram::Clone() const
{
    return CloneAs(std::make_unique<CPollTelegram>());
}
void CPollTelegram::InitHeader(std::uint8_t address)
{
    PresetCommandHeader(*this, address);
}

CAudioCodecTelegram::CAudioCodecTelegram() = default;
TelegramPtr CAudioCodecTelegram::Clone() const
{
    // This class and the next two inherit the header preset from CIfeTelegram but need their own
    // Clone, or a copy would come out as a CIfeTelegram.
    return CloneAs(std::make_unique<CAudioCodecTelegram>());
}

CS0Telegram::CS0Telegram() = default;
TelegramPtr CS0Telegram::Clone() const
{
    return CloneAs(std::make_unique<CS0Telegram>());
}

CPc2PcTelegram::CPc2PcTelegram() = default;
TelegramPtr CPc2PcTelegram::Clone() const
{
    return CloneAs(std::make_unique<CPc2PcTelegram>());
}

CCmdTelegram::CCmdTelegram() = default;
TelegramPtr CCmdTelegram::Clone() const
{
    // Execute is virtual, so the clone has to be a CCmdTelegram to be carried out as a local
    // command too.
    return CloneAs(std::make_unique<CCmdTelegram>());
}
void CCmdTelegram::InitHeader(std::uint8_t address)
{
    PresetCommandHeader(*this, address);
}
