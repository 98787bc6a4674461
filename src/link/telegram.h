#pragma once
// Telegrams: one message between the PC and a unit. CBasicTelegram holds the
// bytes; COBNStyleTelegram and its descendants give them the frame that every
// link carries (start byte 0xFE, 8-byte header, parameters, CRC-16/X-25).
//
// Data bytes are numbered from d0, the first byte after the start byte. The data
// block holds one spare byte in front of d0 that takes the start byte while a
// frame is written or received. Header: d0..d3 addresses, d4/d5 the length L
// (little-endian, counting d0..d(L-1)), d6 the sequence number, d7 the type;
// parameters from d8 on. The CRC stands behind d(L-1), low byte first.
//
// Telegrams travel between lists as TelegramPtr. Destroying a TelegramPtr
// deletes an ordinary telegram; a telegram that belongs to a pool (the receive
// ring of unit data) is handed back to its pool instead.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class CCommInterface;
class TelegramArchive;
class CBasicTelegram;

// A pool of preallocated telegrams (the receive ring of unit data). A pooled
// telegram is owned by its pool; disposing of its TelegramPtr hands it back.
class TelegramPool {
public:
    // Takes back a pooled telegram whose TelegramPtr was disposed of. Any thread.
    virtual void ReturnToPool(CBasicTelegram& telegram) noexcept = 0;

protected:
    ~TelegramPool() = default;
};

struct TelegramDisposer {
    void operator()(CBasicTelegram* telegram) const noexcept;
};
using TelegramPtr = std::unique_ptr<CBasicTelegram, TelegramDisposer>;

// Frame layout.
constexpr std::uint8_t kFrameStartByte = 0xFE;
constexpr int kTelegramHeaderLength = 8; // d0..d7; the shortest sound frame (a poll) has L = 8
constexpr int kFrameCrcLength = 2;
constexpr std::uint32_t kDefaultTelegramCapacity = 270;
constexpr std::uint32_t kFileTransferTelegramCapacity = 1024;

// Type bytes (d7) the link layer itself knows about.
constexpr std::uint8_t kTelegramTypePoll = 0x34;
constexpr std::uint8_t kTelegramTypeAcknowledge = 0x38;
constexpr std::uint8_t kTelegramTypeReject = 0x3C;
constexpr std::uint8_t kTelegramTypeUnitData = 0x6C;
constexpr std::uint8_t kTelegramTypeStringCommand = 0x70;
constexpr std::uint8_t kTelegramTypeResponse = 0x78;
constexpr std::uint8_t kTelegramTypeLinkCommand = 0x80;
constexpr std::uint8_t kTelegramTypePassword = 0x94;
constexpr std::uint8_t kTelegramTypeFileTransfer = 0xF0;

// Local commands of CCmdTelegram (d8), carried out on the link send thread.
constexpr std::uint8_t kLinkCommandBeep = 0x21;
constexpr std::uint8_t kLinkCommandBeepAnswer = 0x22;
constexpr std::uint8_t kLinkCommandSleep = 0x40;
constexpr std::uint8_t kLinkCommandLoopBack = 0xA0;
constexpr std::uint8_t kLinkCommandHangUp = 0xA5;

class CBasicTelegram {
public:
    explicit CBasicTelegram(std::uint32_t capacity = kDefaultTelegramCapacity);
    // Virtual: telegrams of every class are deleted through CBasicTelegram pointers.
    virtual ~CBasicTelegram();
    CBasicTelegram(const CBasicTelegram&) = delete;
    CBasicTelegram& operator=(const CBasicTelegram&) = delete;

    virtual std::uint8_t GetStartByte() const;
    virtual int GetType() const;
    virtual int GetLength() const;
    virtual void SetLength(int length);
    // Carries the telegram out on the link: transmits it, or runs a local command.
    virtual bool Execute(CCommInterface& link, int& repeated);
    virtual TelegramPtr Clone() const;
    virtual void SetSequence(std::uint8_t sequence);
    virtual std::uint8_t GetSequence() const;
    virtual void Serialize(TelegramArchive& archive);
    // Synchronous receive of one frame whose start byte has been read already.
    virtual bool Receive(CCommInterface& link);

    // New data block of capacity + 1 bytes, all zero; the old contents are lost.
    void Allocate(std::uint32_t capacity);
    // Copies the source's GetLength() bytes from d0 on, enlarging this telegram
    // first when they (plus room for the CRC) do not fit. Transmission count,
    // spare byte and pool membership are not copied.
    void CopyFrom(const CBasicTelegram& source);
    void SetHeader(std::uint8_t d0, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3, std::uint8_t d6);

    std::uint32_t GetCapacity() const { return m_capacity; }
    std::uint8_t* GetData() { return m_block.get() + 1; }
    const std::uint8_t* GetData() const { return m_block.get() + 1; }
    // The spare byte, followed by d0 .. d(capacity - 1).
    std::uint8_t* GetBlock() { return m_block.get(); }
    const std::uint8_t* GetBlock() const { return m_block.get(); }
    // dN, or 0 outside the data block.
    std::uint8_t GetByte(int index) const;
    // dN := value; ignored outside the data block.
    void SetByte(int index, std::uint8_t value);

    int GetTransmissionCount() const { return m_transmissionCount; }
    void SetTransmissionCount(int count) { m_transmissionCount = count; }
    // The link clock's time of the latest transmission (kept by the link send
    // logic, not copied with the bytes).
    std::uint32_t GetTransmitTick() const { return m_transmitTick; }
    void SetTransmitTick(std::uint32_t tick) { m_transmitTick = tick; }
    // The place of the latest transmission in its link's order of writes, so
    // that the window can tell which of two telegrams went out last.
    std::uint64_t GetTransmitOrder() const { return m_transmitOrder; }
    void SetTransmitOrder(std::uint64_t order) { m_transmitOrder = order; }

    // Number of data bytes the read codecs may read: L, limited to the data block.
    int GetReadableLength() const;
    // Number of data bytes the write codecs may fill: the capacity less the room
    // the CRC needs behind them, so whatever is written can still be framed.
    int GetWritableLength() const;

    // Field codecs. pos is a running index into the data bytes; each codec leaves
    // it behind the field. "grow" adds the bytes written to L. Reads are bounded
    // by the telegram's data (GetReadableLength), writes by GetWritableLength: a
    // field that does not fit is not touched, the read value is 0 (or an empty
    // text), the position still moves on by the field's size and the result is false.
    bool TransferByte(int& pos, std::uint8_t& value, bool write, bool grow);
    // size 1..4 (larger counts as 4); reads of 1..3 bytes are sign-extended.
    bool TransferInt(int& pos, int& value, bool write, int size, bool bigEndian, bool grow);
    std::uint8_t ReadByte(int& pos);
    std::int16_t ReadInt16(int& pos, bool bigEndian);
    std::int32_t ReadInt32(int& pos, bool bigEndian);
    bool AppendInt16(int& pos, std::int16_t value, bool bigEndian);
    bool AppendInt32(int& pos, std::int32_t value, bool bigEndian);
    // dN as a signed byte; 0 outside the data.
    int GetSignedByte(int index) const;
    bool SetData(int offset, const void* bytes, int count, bool grow);
    // The text in the ANSI code page, at most `maximum` bytes, without a terminating 0.
    bool SetString(int offset, std::string_view text, int maximum, bool grow);
    // A text with a 16-bit little-endian byte count in front. Texts are UTF-8 in
    // the program and Windows-1252 in the telegram.
    bool TransferString16(int& pos, std::string& text, bool write, bool grow, bool trim);

    // Pool membership: while attached, disposing of the telegram hands it back
    // to the pool instead of deleting it. nullptr detaches.
    void AttachToPool(TelegramPool* pool) { m_pool = pool; }
    bool IsPooled() const { return m_pool != nullptr; }
    TelegramPool* GetPool() const { return m_pool; }

protected:
    // Derived clones: a new object of the right class, then CopyFrom.
    template <class T>
    TelegramPtr CloneAs(std::unique_ptr<T> fresh) const
    {
        fresh->CopyFrom(*this);
        return TelegramPtr(fresh.release());
    }
    bool FitsRead(int pos, int size) const;
    bool FitsWrite(int pos, int size) const;
    void Grow(int count);

private:
    std::unique_ptr<std::uint8_t[]> m_block;
    std::uint32_t m_capacity = 0;
    int m_transmissionCount = 0;
    std::uint32_t m_transmitTick = 0;
    std::uint64_t m_transmitOrder = 0;
    TelegramPool* m_pool = nullptr;
};

class COBNStyleTelegram : public CBasicTelegram {
public:
    COBNStyleTelegram();
    explicit COBNStyleTelegram(std::uint32_t capacity);
    // Copying a telegram is CopyFrom into a new telegram of 270 data bytes
    // (enlarged when the source needs more).
    explicit COBNStyleTelegram(const CBasicTelegram& source);
    COBNStyleTelegram(const COBNStyleTelegram& source) : COBNStyleTelegram(static_cast<const CBasicTelegram&>(source))
    {
    }
    COBNStyleTelegram& operator=(const CBasicTelegram& source)
    {
        CopyFrom(source);
        return *this;
    }
    COBNStyleTelegram& operator=(const COBNStyleTelegram& source)
    {
        CopyFrom(source);
        return *this;
    }

    std::uint8_t GetStartByte() const override;
    int GetType() const override;
    int GetLength() const override;
    void SetLength(int length) override;
    bool Execute(CCommInterface& link, int& repeated) override;
    TelegramPtr Clone() const override;
    void SetSequence(std::uint8_t sequence) override;
    std::uint8_t GetSequence() const override;
    void Serialize(TelegramArchive& archive) override;
    bool Receive(CCommInterface& link) override;

    // Header preset d0 := 0, d1 := address, d2 := 3, d3 := 0, d6 := 0 in the
    // command classes; nothing here and in CKplTelegram.
    virtual void InitHeader(std::uint8_t address);
    // Frames the telegram and writes it with one WriteBytes call. False (nothing
    // written) when L is below the header length or the CRC would not fit.
    virtual bool Transmit(CCommInterface& link);

    // frame[0] is the start byte. True when L (frame bytes 5, 6) leaves room for
    // the CRC within `count` bytes and the CRC over frame bytes 1..L matches.
    static bool CheckCrc(const std::uint8_t* frame, std::size_t count);
};

// Data telegrams to the unit: header all zero, addresses packed in nibbles.
// The most bytes of a text command (string or password) a telegram carries.
inline constexpr std::size_t kMaxTextCommandBytes = 120;

class CKplTelegram : public COBNStyleTelegram {
public:
    CKplTelegram();
    explicit CKplTelegram(std::uint32_t capacity);

    TelegramPtr Clone() const override; // capacity of the source + 10
    void InitHeader(std::uint8_t address) override;

    // d0 := (destinationSub & 0x0F) | (destination << 4), d1 := 0,
    // d2 := (sourceSub & 0x0F) | (source << 4), d3 := 0, d6 := sequence.
    void SetAddress(std::uint8_t destinationSub, std::uint8_t destination, std::uint8_t sequence, std::uint8_t unused1,
                    std::uint8_t sourceSub, std::uint8_t source, std::uint8_t unused2);
    // New data block of the capacity, header zeroed as by the constructors.
    void Reinitialize(std::uint32_t capacity);
    // Type 0x70 / 0x94: the text in the ANSI code page, cut to 120 bytes, then a 0.
    // The text in Windows-1252, at most kMaxTextCommandBytes of it.
    void SetStringCommand(std::string_view text);
    void SetPasswordCommand(std::string_view text);

private:
    void ZeroHeader();
    void SetTextCommand(std::uint8_t type, std::string_view text);
};

// The command-style classes below: 270 data bytes (file transfer 1024), d4 = d5 = 0
// at construction, and the header preset through InitHeader.

// Text telegrams (types 0x30, 0x70, 0x72).
class CStringCmdTelegram : public COBNStyleTelegram {
public:
    CStringCmdTelegram();
    TelegramPtr Clone() const override;
    void InitHeader(std::uint8_t address) override;
};

// Unit data and unit command telegrams (type 0x6C).
class CIfeTelegram : public COBNStyleTelegram {
public:
    CIfeTelegram();
    explicit CIfeTelegram(std::uint32_t capacity);
    TelegramPtr Clone() const override;
    void InitHeader(std::uint8_t address) override;
};

// Unit file transfer (type 0xF0); 1024 data bytes.
class CFileTransferTelegram : public COBNStyleTelegram {
public:
    CFileTransferTelegram();
    TelegramPtr Clone() const override;
    void InitHeader(std::uint8_t address) override;
};

// S0 monitor telegrams (type 0x90).
class CS0MonitorTelegram : public COBNStyleTelegram {
public:
    CS0MonitorTelegram();
    TelegramPtr Clone() const override;
    void InitHeader(std::uint8_t address) override;
};

// The link send thread's poll (type 0x34).
class CPollTelegram : public COBNStyleTelegram {
public:
    CPollTelegram();
    TelegramPtr Clone() const override;
    void InitHeader(std::uint8_t address) override;
};

// Audio codec telegrams (types 0xA4, 0xA5).
class CAudioCodecTelegram : public CIfeTelegram {
public:
    CAudioCodecTelegram();
    TelegramPtr Clone() const override;
};

// S0 telegrams (type 0xC5).
class CS0Telegram : public CIfeTelegram {
public:
    CS0Telegram();
    TelegramPtr Clone() const override;
};

// PC-to-PC telegrams (type 0x6E).
class CPc2PcTelegram : public CIfeTelegram {
public:
    CPc2PcTelegram();
    TelegramPtr Clone() const override;
};

// Link commands and link-state notices (type 0x80). Queued for sending, it is
// carried out locally by the link send thread instead of being transmitted.
class CCmdTelegram : public COBNStyleTelegram {
public:
    CCmdTelegram();
    TelegramPtr Clone() const override;
    void InitHeader(std::uint8_t address) override;
    // Runs the local command in d8; always true, `repeated` untouched.
    bool Execute(CCommInterface& link, int& repeated) override;
};

// The arguments of a unit command or unit data telegram (type 0x6C): d9 up to
// the telegram's readable end, after the command byte d8; empty without any.
std::span<const std::uint8_t> UnitCommandArguments(const CBasicTelegram& telegram);
