// UnitRegisterWrites: writes of single configuration and information
// registers (unit commands 1 and 9), and of whole configuration images and the
// phone book as unit files.
#include "unit/unit_register_writes.h"

#include "registers/basic_configuration_base.h"
#include "registers/basic_information_base.h"
#include "unit/kpl_base.h"
#include "unit/unit_phone_book.h"

#include "link/telegram.h"
#include "registers/basic_entry.h"
#include "registers/config_base_type.h"
#include "registers/info_base.h"
#include "registers/info_write_telegrams.h"
#include "registers/line_info_entries.h"
#include "unit/unit_file_names.h"
#include "unit/unit_synchronisation.h"

#include <new>
#include <stdexcept>
#include <vector>

namespace {

// A configuration written under a name with this prefix is loaded by the unit
// once it is stored; its answer (command 5) names the file again.
constexpr std::string_view kTemporaryConfigPrefix = "R:TMPCFGB";

// The buffer a file image is written into; false when memory runs out.
bool AllocateImage(std::vector<std::uint8_t>& buffer, std::size_t size)
{
    try {
        buffer.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

} // namespace

bool UnitRegisterWrites::SendConfigEntry(CBasicEntryClass& entry, std::uint8_t b, std::uint8_t c)
{
    if (!m_unit.m_configBase)
        return false;
    CKplTelegram telegram;
    if (!CConfigBaseType::FillEntryWriteTelegram(telegram, entry, entry.GetRegisterNumber(), b, c))
        return false;
    m_unit.SendTelegram(telegram);
    // A read of the configuration base running now brings what the unit held before.
    m_unit.m_sync->OnConfigRegisterChanged(UnitCommandArguments(telegram));
    return true;
}

bool UnitRegisterWrites::SendInfoRegister(unsigned section, unsigned index)
{
    if (!m_unit.m_infoBase)
        return false;
    CKplTelegram telegram;
    if (!m_unit.m_infoBase->FillWriteTelegram(section, index, telegram))
        return false;
    m_unit.SendTelegram(telegram);
    // The base holds the value written, which a read of the information base
    // running now does not bring.
    m_unit.m_sync->OnInfoChanged(UnitCommandArguments(telegram));
    return true;
}

bool UnitRegisterWrites::SendInfoEntry(const CBasicEntryClass& entry)
{
    return SendInfoRegister(entry.GetValueKind(), entry.GetRegisterNumber());
}

bool UnitRegisterWrites::SendInfoEntryOf(const CPcDatabaseEntryInfo& entry)
{
    return SendInfoEntry(entry);
}

bool UnitRegisterWrites::SendInfoValue32(unsigned index, bool setForm, std::uint32_t value)
{
    if (!m_unit.m_infoBase)
        return false;
    CKplTelegram telegram;
    if (!FillBitMaskWriteTelegram(telegram, setForm ? kInfoWriteSetBits : kInfoWriteClearBits, index, value))
        return false;
    // The base takes what the unit answers; a read running now keeps that answer.
    m_unit.SendTelegram(telegram);
    return true;
}

bool UnitRegisterWrites::SendInfoBytes(unsigned index, unsigned start, std::span<const std::uint8_t> bytes)
{
    if (!m_unit.m_infoBase)
        return false;
    CKplTelegram telegram;
    if (!FillByteRangeWriteTelegram(telegram, index, start, bytes))
        return false;
    // The base takes what the unit answers; a read running now keeps that answer.
    m_unit.SendTelegram(telegram);
    return true;
}

int UnitRegisterWrites::SendConfiguration(const CConfigBaseType& config, std::string_view name, int groupMask,
                                          int waitFlag, std::uint32_t seconds)
{
    {
        std::vector<std::uint8_t> image;
        if (!AllocateImage(image, config.GetImageSize(groupMask)))
            return kUnitMemoryAllocationFailed;
        // An image with a register left out would replace the unit's configuration
        // with a partial one: it is never sent.
        std::uint32_t written = 0;
        const int result = config.WriteImage(RegisterBuffer(image), groupMask, written);
        if (result != kImageOk)
            return result;
        if (waitFlag != 0)
            m_unit.m_update.SetFlag(waitFlag, false);
        // The transfer keeps its own copy of the bytes.
        const int started = m_unit.WriteUnitFile(name, 0, true, image.data(), written);
        if (started < 0)
            return started;
        if (name.starts_with(kTemporaryConfigPrefix))
            m_unit.SetTemporaryConfigName(name);
    }
    if (waitFlag != 0)
        m_unit.WaitPumping(waitFlag, seconds, true);
    return kUnitNoError;
}

int UnitRegisterWrites::WritePhoneBookFile(const UnitPhoneBook& book, std::string_view name)
{
    std::vector<std::uint8_t> file;
    if (!AllocateImage(file, book.GetImageSize()))
        return kUnitMemoryAllocationFailed;
    // A phone book with an entry left out would delete that entry on the unit.
    std::uint32_t written = 0;
    const int result = book.WriteImage(file, written);
    if (result != UnitPhoneBook::kResultOk)
        return result;
    return m_unit.WriteUnitFile(name, 0, true, file.data(), written);
}
