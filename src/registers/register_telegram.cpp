// Single registers in unit command telegrams: the unit's register data (command 1
// received) and the PC's write of one register (command 1 sent).
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "registers/config_base_type.h"

namespace {

constexpr std::uint8_t kCommandRegisterData = 1;
// Register data: kind byte, 32-bit address, then the value.
constexpr std::uint32_t kRegisterValueOffset = 5;
// Sent: d8 the command, d9 kind, d10..d13 the address, the value from d14.
constexpr int kWrittenValueStart = 14;

} // namespace

int CConfigBaseType::ParseRegisterTelegram(RegisterBytes data, std::uint32_t& consumed, CUpdateObject* changes)
{
    consumed = 0;
    // Kind, address and at least one value byte.
    if (data.size() < kRegisterValueOffset + 1)
        return kImageOverrun;
    const std::uint8_t kind = data[0];
    const std::uint32_t address = xbyte::ReadLe32(data.data() + 1);
    const RegisterBytes value = data.subspan(kRegisterValueOffset);
    std::uint32_t length = 0;
    if (CBasicEntryClass* entry = FindEntry(address & 0xFFFF))
        entry->Decode(address, value, length, changes, false);
    else
        length = GetRawElementLength(kind, value, false);
    const std::uint64_t end = std::uint64_t{kRegisterValueOffset} + length;
    consumed = end > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(end);
    return end > data.size() ? kImageOverrun : kImageOk;
}

int CConfigBaseType::ParseRegisterTelegram(const CBasicTelegram& telegram, CUpdateObject* changes)
{
    // d8 the command, the register data from d9.
    std::uint32_t consumed = 0;
    return ParseRegisterTelegram(UnitCommandArguments(telegram), consumed, changes);
}

bool CConfigBaseType::FillWriteTelegram(COBNStyleTelegram& telegram, unsigned registerNumber, std::uint8_t b,
                                        std::uint8_t c) const
{
    CBasicEntryClass* entry = FindEntry(registerNumber);
    return entry != nullptr && FillEntryWriteTelegram(telegram, *entry, registerNumber, b, c);
}

bool CConfigBaseType::FillEntryWriteTelegram(COBNStyleTelegram& telegram, CBasicEntryClass& entry,
                                             unsigned registerNumber, std::uint8_t b, std::uint8_t c)
{
    const int numberLow = static_cast<int>(registerNumber & 0xFF);
    const int numberHigh = static_cast<int>((registerNumber >> 8) & 0x3F);
    if (!FillIfeTelegram(telegram, {kCommandRegisterData, entry.GetValueKind(), numberLow, numberHigh, b, c}))
        return false;
    const int room = telegram.GetWritableLength() - kWrittenValueStart;
    if (room < 0)
        return false;
    std::uint32_t written = 0;
    const RegisterBuffer value(telegram.GetData() + kWrittenValueStart, static_cast<std::size_t>(room));
    if (!entry.Encode(value, written, false) || written > value.size())
        return false;
    telegram.SetLength(kWrittenValueStart + static_cast<int>(written));
    return true;
}
