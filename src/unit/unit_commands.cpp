// UnitCommands: the unit commands the base sends, the unit's date-and-time and
// disconnect-statistics answers, and which PC client this PC is.
#include "unit/unit_commands.h"

#include "registers/basic_information_base.h"
#include "unit/kpl_base.h"
#include "unit/unit_messages.h"

#include "link/comm_interface.h"
#include "link/telegram.h"
#include "platform/format.h"
#include "platform/locks.h"
#include "registers/basic_configuration_base.h"
#include "registers/basic_entry.h"
#include "registers/update_object.h"
#include "unit/own_station.h"
#include "unit/unit_command_telegrams.h"
#include "unit/unit_file_names.h"
#include "unit/unit_synchronisation.h"
#include "util/field_excerpt.h"

#include <chrono>

namespace {

constexpr int kDefaultUdpPort = 10000;

// The year is that of UTC, which around New Year can differ from the local one. The date reader
// takes only the century from it.
int CurrentPcYear()
{
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return static_cast<int>(std::chrono::year_month_day(today).year());
}

} // namespace

// Gives 0 without a link, otherwise the link's own result. The senders below ignore it, so their
// success does not mean that the telegram went out.
int UnitCommands::SendTelegram(const CBasicTelegram& telegram)
{
    if (m_unit.GetLink() == nullptr)
        return 0;
    return m_unit.GetLink()->Send(telegram);
}

bool UnitCommands::SendConfigRegister(unsigned registerNumber)
{
    if (!m_unit.m_configBase)
        return false;
    CKplTelegram telegram;
    // The unit takes the two extra argument bytes as 0.
    if (!m_unit.m_configBase->FillWriteTelegram(telegram, registerNumber, 0, 0))
        return false;
    SendTelegram(telegram);
    // The synchronisation is handed the argument bytes just sent, taken from the telegram itself,
    // so both work from the same value.
    m_unit.m_sync->OnConfigRegisterChanged(UnitCommandArguments(telegram));
    return true;
}

bool UnitCommands::ReadConfigRegister(CBasicEntryClass& entry, bool wait, std::uint32_t time, bool inSeconds)
{
    if (!m_unit.m_configBase)
        return false;
    // Cleared before the request is built, so it stays cleared even when the register number is
    // refused below.
    m_unit.m_update.SetFlag(entry.GetCategory(), false);
    CKplTelegram telegram;
    if (!FillReadRegisterTelegram(telegram, entry.GetValueKind(), entry.GetRegisterNumber()))
        return false;
    SendTelegram(telegram);
    // Without a wait, true only says that the request was built and passed on; with one, the
    // result is that of the wait.
    return !wait || m_unit.WaitPumping(kFlagRegisterData, time, inSeconds);
}

bool UnitCommands::RequestInfoEntry(CBasicEntryClass& entry, bool wait, std::uint32_t time, bool inSeconds)
{
    if (!m_unit.m_infoBase)
        return false;
    m_unit.m_update.SetFlag(entry.GetCategory(), false);
    CKplTelegram telegram;
    // The request carries the entry's value kind as the section and its register number as the
    // index.
    if (!FillRequestInfoTelegram(telegram, entry.GetValueKind(), entry.GetRegisterNumber()))
        return false;
    SendTelegram(telegram);
    return !wait || m_unit.WaitPumping(kFlagInfoAnswer, time, inSeconds);
}

void UnitCommands::SendLoadPreset(std::string_view name, bool option1, bool option2)
{
    CKplTelegram telegram;
    // A name too long for the telegram sends nothing, and the caller is not told.
    if (FillLoadPresetTelegram(telegram, name, option1, option2))
        SendTelegram(telegram);
}

void UnitCommands::SendFactorySettings()
{
    CKplTelegram telegram;
    FillFactorySettingsTelegram(telegram);
    SendTelegram(telegram);
}

void UnitCommands::SendLocaliseUnit()
{
    CKplTelegram telegram;
    FillLocaliseTelegram(telegram);
    SendTelegram(telegram);
}

void UnitCommands::SetUnitDateTime(const UnitDateTime& when)
{
    CKplTelegram telegram;
    if (FillSetDateTimeTelegram(telegram, when))
        SendTelegram(telegram);
}

// A negative time returns the stored value without asking the unit, 0 asks but returns the stored
// value at once, and a positive time waits for the answer. When the wait runs out, the result is
// the value of an earlier answer, or an empty date if there was none.
UnitDateTime UnitCommands::ReadUnitDateTime(int timeMs)
{
    if (timeMs < 0)
        return m_lastUnitDateTime;
    // Taken before the wait, which can outlast the unit object. This object refers to that unit,
    // so once the token has expired no member may be touched.
    const std::weak_ptr<const bool> alive = m_unit.m_alive;
    // Must come before the send: cleared afterwards, it could wipe the mark of an answer that has
    // already arrived, and the wait would run its full time.
    m_unit.m_update.SetFlag(kFlagUnitDateTime, false);
    CKplTelegram telegram;
    FillReadDateTimeTelegram(telegram);
    SendTelegram(telegram);
    if (timeMs > 0) {
        m_unit.WaitPumping(kFlagUnitDateTime, static_cast<std::uint32_t>(timeMs));
        if (alive.expired())
            return UnitDateTime{}; // the unit went away during the wait
    }
    return m_lastUnitDateTime;
}

void UnitCommands::SendStringCommand(std::string_view text)
{
    CKplTelegram telegram;
    telegram.SetStringCommand(text);
    SendTelegram(telegram);
}

void UnitCommands::ExecutePasswordCommand(std::string_view text)
{
    // Tested here and not left to SendTelegram, because the lock and the execution below use the
    // link directly.
    if (m_unit.GetLink() == nullptr)
        return;
    CKplTelegram telegram;
    telegram.SetPasswordCommand(text);
    // The send thread writes its frames under this lock; holding it keeps the
    // password frame whole on the wire.
    platform::CriticalSectionLock lock(m_unit.GetLink()->WindowLock());
    int repeated = 0;
    telegram.Execute(*m_unit.GetLink(), repeated);
}

bool UnitCommands::OnUnitDateTime(const CBasicTelegram& telegram)
{
    const std::optional<UnitDateTime> when = ReadUnitDateTimeTelegram(telegram, CurrentPcYear());
    if (!when) {
        m_unit.LogMalformedTelegram(telegram, "date and time cannot be read");
        return false;
    }
    // Stored before the flags are raised, so that a ReadUnitDateTime woken by the flag finds the
    // new value. A malformed answer leaves both the value and the flags as they were.
    m_lastUnitDateTime = *when;
    m_unit.m_update.SetFlag(kFlagUnitDateTime, true);
    // A second mark of its own: ReadUnitDateTime clears only the first, so a new request does not
    // take this one away.
    m_unit.m_update.SetFlag(kFlagUnitDateTimeShown, true);
    return true;
}

bool UnitCommands::OnDisconnectStatistics(const CBasicTelegram& telegram)
{
    const std::uint32_t payloadTx = m_unit.m_configBase ? m_unit.m_configBase->payloadSize.GetValue() : 0;
    const std::optional<std::string> line = FormatDisconnectStatistics(telegram, payloadTx);
    if (!line) {
        m_unit.LogMalformedTelegram(telegram, "disconnect statistics run past the end");
        return false;
    }
    // Tested only after the telegram has been read, so a malformed one is reported even while the
    // logging is off.
    if (IsIpStatisticLogging())
        m_unit.m_log.Write(*line, CUnitLog::kUnitNotice);
    return true;
}

int UnitCommands::GetClientIndex() const
{
    // 0 is also the index of the first client, so a caller cannot tell this fallback from a match
    // there.
    if (m_unit.GetInterfaceType() != CCommInterface::kUdp || !m_unit.m_configBase)
        return 0;
    // The port the UDP link was opened with.
    const int port =
        GetInterfaceProfileInt(m_unit.GetSettingsKey() + "UDP", "RemotePort", kDefaultUdpPort, m_unit.GetSettings());
    for (int k = 0; k < kPcClientCount; ++k) {
        // Compared in a wider type, so that a large register value is not changed by a conversion
        // to int. If the third control port equals the link's port, the result is 2.
        if (static_cast<long long>(m_unit.m_configBase->controlPorts[static_cast<std::size_t>(k)].GetValue()) == port)
            return k;
    }
    return 0;
}

bool UnitCommands::OnPresetLoadedTelegram(const CBasicTelegram& telegram)
{
    const std::optional<PresetLoadedAnswer> answer = ReadPresetLoadedTelegram(telegram);
    if (!answer) {
        m_unit.LogMalformedTelegram(telegram, "preset answer without its name");
        return false;
    }
    // The result is dropped: a name that cannot be split still counts as a telegram that was
    // handled.
    OnPresetLoaded(answer->name, answer->error);
    return true;
}

int UnitCommands::OnPresetLoaded(std::string_view name, int error)
{
    std::string presetName;
    // Leaves before anything has changed: no message, no flag, and the configuration is not read
    // again.
    if (SplitUnitFileName(name, nullptr, &presetName, nullptr) != 0)
        return kUnitPathSyntax;
    if (error != 0) {
        // Only the low byte of the error is shown, so 0x105 from a direct caller appears as 5.
        m_unit.ShowMessage(platform::Format("Unable to load preset (%d):\n%s", error & 0xFF, FieldExcerpt(presetName)),
                           kMessageBoxOk | kMessageBoxIconWarning, platform::WindowHandle(), kMessageTextWhite,
                           kMessageBackgroundRed);
    } else if (name == m_temporaryConfigName) {
        // The whole name from the answer is compared, not the split-off preset name, so the
        // temporary name must be stored in the form the unit reports.
        m_unit.m_update.SetFlag(kFlagTemporaryConfigLoaded, true);
        // The load of the temporary configuration is sent once its write ends.
        // An answer that comes while a write of the name is in transfer is the
        // load of an earlier write: the name stays, so that the running write
        // is loaded too.
        if (!m_unit.m_sync->IsLiveConfigWriteInTransfer())
            m_temporaryConfigName = "~";
    }
    // Reached after a failed load as well, so the configuration is read from the unit in both
    // cases.
    m_unit.ReadConfigBase();
    return 0;
}
