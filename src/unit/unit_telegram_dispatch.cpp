// UnitTelegramDispatch: the drain of the link's receive list, the dispatch by
// telegram type and the handlers of the link's own notices and the unit's text
// output.
//
// Every field is read within the telegram's length (GetReadableLength); a
// telegram that lacks a field its type or code needs is dropped and logged.
#include "unit/unit_telegram_dispatch.h"

#include "link/comm_interface.h"
#include "link/telegram.h"
#include "platform/cp1252.h"
#include "platform/format.h"
#include "registers/basic_configuration_base.h"
#include "registers/basic_information_base.h"
#include "registers/update_object.h"
#include "unit/kpl_base.h"
#include "unit/line_call_state.h"
#include "unit/ttl_processing_container.h"
#include "unit/unit_command_telegrams.h"
#include "unit/unit_link_attachment.h"
#include "unit/unit_observers.h"
#include "unit/unit_synchronisation.h"
#include "unit/unit_window_messages.h"

#include <span>
#include <utility>

namespace {

constexpr std::uint8_t kTypeTextWithHeader = 0x30;
constexpr std::uint8_t kTypeUnitText = 0x72;
constexpr std::uint8_t kTypeCommand90 = 0x90;
constexpr std::uint8_t kTypeStatusCode = 0x95;

constexpr int kCodeByte = 8;      // the command or notice code
constexpr int kFirstArgument = 9; // its first argument

constexpr std::uint8_t kNoticeLinkLost = 0;
constexpr std::uint8_t kNoticeLinkUp = 1;
constexpr std::uint8_t kNoticeOpenAgain = 5;
constexpr std::uint8_t kNoticeSocketConnected = 10;
constexpr std::uint8_t kNoticeSocketClosed = 16;
constexpr std::uint8_t kNoticeRemoteFirst = 176;
constexpr std::uint8_t kNoticeRemoteLast = 179;
constexpr std::uint8_t kNoticeRemoteProgress = 183;

constexpr std::uint8_t kCommandRegisterData = 1;
constexpr std::uint8_t kCommandInfoData = 9;
constexpr std::uint8_t kCommandAudioLevels = 14;
constexpr std::uint8_t kCommandFileChanged = 13;

// Byte n, or 0 when it lies beyond the telegram's length.
int ByteOrZero(const CBasicTelegram& telegram, int n)
{
    return n < telegram.GetReadableLength() ? telegram.GetByte(n) : 0;
}

// The narrow text from byte `first` up to a zero byte or the telegram's length.
std::string NarrowText(const CBasicTelegram& telegram, int first)
{
    std::string text;
    for (int n = first; n < telegram.GetReadableLength(); ++n) {
        const std::uint8_t byte = telegram.GetByte(n);
        if (byte == 0)
            break;
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

} // namespace

bool UnitTelegramDispatch::ProcessReceivedTelegrams()
{
    if (m_unit.GetLink() == nullptr)
        return false;
    const std::weak_ptr<const bool> alive = m_unit.GetLifeToken();
    CUpdateObject& update = m_unit.GetUpdateObject();
    std::array<bool, 4> reraise{}; // flags 26..29
    bool changed = false;

    // The link is asked afresh for every telegram: a wait inside a handler may
    // have closed or replaced it.
    m_unit.GetLink()->BeginReceiveDrain();
    for (TelegramPtr telegram; m_unit.GetLink() != nullptr && m_unit.GetLink()->GetReceivedTelegram(telegram);) {
        bool result = false;
        bool failed = false;
        const int type = telegram->GetType();
        try {
            result = m_unit.DispatchTelegram(*telegram);
        } catch (...) {
            failed = true;
        }
        // A unit data telegram goes back to its ring slot, any other is deleted;
        // neither needs the unit.
        telegram.reset();
        if (alive.expired())
            return false;
        if (failed)
            m_unit.GetLog().Write(platform::Format("Telegram of type 0x%02X could not be handled.\n", type),
                                  CUnitLog::kUnitNotice);
        changed = changed || result;
        if (!ServiceChangeFlags(reraise))
            return false;
    }

    for (int k = 0; k < 4; ++k) {
        if (reraise[static_cast<std::size_t>(k)])
            update.SetFlag(kFlagLines + k, true);
    }
    if (update.IsFlagSet(kFlagSip) || update.IsFlagSet(kFlagFileSystemInfo)) {
        if (!m_unit.GetObservers().TellAll(alive, [](UnitObserver& observer) { observer.OnSipStateChanged(); }))
            return false;
    }
    if (changed)
        m_unit.NotifyWindow();
    return false;
}

bool UnitTelegramDispatch::ServiceChangeFlags(std::array<bool, 4>& reraise)
{
    const std::weak_ptr<const bool> alive = m_unit.GetLifeToken();
    CUpdateObject& update = m_unit.GetUpdateObject();
    if (update.IsFlagSet(kFlagLines)) {
        m_unit.GetLines().Update();
        if (alive.expired())
            return false;
        update.SetFlag(kFlagLines, false);
        reraise[0] = true;
    }
    const std::array<std::pair<int, CTtlProcessingContainer*>, 3> containers{
        {{kFlagTtlInputs, m_unit.GetTtlContainer()},
         {kFlagDhdInputs, m_unit.GetDhdContainer()},
         {kFlagEmberInputs, m_unit.GetEmberContainer()}}};
    for (std::size_t k = 0; k < containers.size(); ++k) {
        const auto [flag, container] = containers[k];
        if (!update.IsFlagSet(flag))
            continue;
        update.SetFlag(flag, false);
        const bool again = container != nullptr && container->ProcessInputs(m_unit);
        if (alive.expired())
            return false;
        if (again)
            reraise[k + 1] = true;
    }
    return true;
}

bool UnitTelegramDispatch::DispatchTelegram(const CBasicTelegram& telegram)
{
    const std::weak_ptr<const bool> alive = m_unit.GetLifeToken();
    bool result = false;
    if (telegram.GetReadableLength() < kTelegramHeaderLength) {
        m_unit.LogMalformedTelegram(telegram, "shorter than its header");
    } else {
        switch (telegram.GetType()) {
        case kTypeTextWithHeader:
        case kTelegramTypeStringCommand:
        case kTypeUnitText:
            result = m_unit.OnTextTelegram(telegram);
            break;
        case kTelegramTypePoll:
            result = true;
            break;
        case kTelegramTypeUnitData:
            result = m_unit.OnDataTelegram(telegram);
            break;
        case kTelegramTypeLinkCommand:
            result = m_unit.OnConnectionEvent(telegram);
            break;
        case kTypeCommand90:
            result = m_unit.OnCommand90Telegram(telegram);
            break;
        case kTypeStatusCode:
            result = m_unit.OnStatusCodeTelegram(telegram);
            break;
        case kTelegramTypeFileTransfer:
            result = m_unit.OnFileTransferTelegram(telegram);
            break;
        default:
            break;
        }
    }
    if (!alive.expired())
        m_unit.m_sync->AfterTelegram();
    return result;
}

bool UnitTelegramDispatch::HandleConnectionEvent(const CBasicTelegram& telegram)
{
    if (telegram.GetReadableLength() <= kCodeByte) {
        m_unit.LogMalformedTelegram(telegram, "link notice without a code");
        return false;
    }
    const std::uint8_t code = telegram.GetByte(kCodeByte);
    switch (code) {
    case kNoticeLinkLost:
        if (m_unit.UpdateConnectionState(0))
            m_unit.m_update.SetFlag(kFlagConnectionState, true);
        return true;
    case kNoticeLinkUp: {
        const int before = m_unit.GetConnectionState();
        // What an earlier link read no longer counts: "PC Offline", not the
        // state of the old phases, until the unit is read afresh.
        if (before == CKplBase::kStateNoConnection)
            m_unit.SetSyncPhaseDone(-1, false); // recomputes the state
        else
            m_unit.UpdateConnectionState(2);
        if (m_unit.GetConnectionState() != before) {
            m_unit.m_update.SetFlag(kFlagConnectionState, true);
            m_unit.m_update.SetFlag(kFlagLines, true);
            m_unit.ResynchroniseAfterLinkUp();
        }
        return true;
    }
    case kNoticeOpenAgain:
        if (m_unit.GetLink() != nullptr)
            m_unit.Connect(m_unit.GetLink()->GetInterfaceType(), m_unit.m_linkAttachment->GetParentWindow());
        return false;
    case kNoticeSocketConnected:
        m_unit.m_log.Write(platform::Format("Socket connected: %s\n",
                                            platform::Cp1252ToUtf8(NarrowText(telegram, kFirstArgument))),
                           CUnitLog::kUnitNotice);
        return true;
    case kNoticeSocketClosed:
        // The reason, then the four bytes of the address as far as the notice carries them.
        m_unit.m_log.Write(platform::Format("Socket closed: %d - %d.%d.%d.%d\n", ByteOrZero(telegram, 9),
                                            ByteOrZero(telegram, 10), ByteOrZero(telegram, 11),
                                            ByteOrZero(telegram, 12), ByteOrZero(telegram, 13)),
                           CUnitLog::kUnitNotice);
        return true;
    case kNoticeRemoteProgress: {
        if (telegram.GetReadableLength() < kFirstArgument + 3) {
            m_unit.LogMalformedTelegram(telegram, "remote-control progress without its value");
            return false;
        }
        const std::uint32_t value = (static_cast<std::uint32_t>(telegram.GetByte(9)) << 16) |
                                    (static_cast<std::uint32_t>(telegram.GetByte(10)) << 8) | telegram.GetByte(11);
        // On an ISDN link it is the cause of a call's progress or end (index, cause, diagnostic).
        if (m_unit.m_linkAttachment->IsIsdnLink())
            m_unit.m_log.Write(platform::Format("ISDN cause %d (diagnostic %d)\n", telegram.GetByte(10),
                                                telegram.GetByte(11)),
                               CUnitLog::kUnitNotice);
        m_unit.PostRemoteControlNotice(code, value);
        return true;
    }
    default:
        if (code >= kNoticeRemoteFirst && code <= kNoticeRemoteLast) {
            m_unit.m_lastRemoteControlCode = code;
            m_unit.PostRemoteControlNotice(code, 0);
            return true;
        }
        return false;
    }
}

bool UnitTelegramDispatch::HandleDataTelegram(const CBasicTelegram& telegram)
{
    const int length = telegram.GetReadableLength();
    if (length <= kCodeByte) {
        m_unit.LogMalformedTelegram(telegram, "unit telegram without a command");
        return false;
    }
    switch (telegram.GetByte(kCodeByte)) {
    case kCommandRegisterData: {
        if (!m_unit.m_configBase)
            return false;
        if (m_unit.m_configBase->ParseRegisterTelegram(telegram, &m_unit.m_update) != kImageOk) {
            m_unit.LogMalformedTelegram(telegram, "register data runs past its end");
            return false;
        }
        // Newer than a read of the configuration base running now.
        m_unit.m_sync->OnConfigRegisterChanged(UnitCommandArguments(telegram));
        m_unit.m_update.SetFlag(kFlagRegisterData, true);
        return true;
    }
    case kCommandInfoData: {
        if (!m_unit.m_infoBase)
            return false;
        const std::span<const std::uint8_t> data = UnitCommandArguments(telegram);
        std::uint32_t consumed = 0;
        // What this telegram changed, apart from what earlier ones did.
        CUpdateObject changed;
        const int parsed =
            data.empty() ? kInfoResultOverrun : m_unit.m_infoBase->ParseInfoTelegram(data, consumed, &changed, false);
        for (int flag = 1; flag < CUpdateObject::kFlagCount; ++flag) {
            if (changed.IsFlagSet(flag))
                m_unit.m_update.SetFlag(flag, true);
        }
        // Newer than a read of the information base running now, also a
        // value the unit kept against this PC's write.
        if (!data.empty())
            m_unit.m_sync->OnInfoChanged(data);
        if (parsed != kInfoResultOk) {
            m_unit.LogMalformedTelegram(telegram, "information data cannot be read");
            return false;
        }
        m_unit.m_update.SetFlag(kFlagInfoData, true);
        m_unit.m_update.SetFlag(kFlagInfoAnswer, true);
        if ((m_unit.m_update.IsFlagSet(21) || m_unit.m_update.IsFlagSet(22) || m_unit.m_update.IsFlagSet(23)) &&
            m_unit.UpdateConnectionState(2))
            m_unit.m_update.SetFlag(kFlagConnectionState, true);
        // The unit runs another configuration: read it.
        if (changed.IsFlagSet(kFlagConfigurationName))
            m_unit.ReadConfigBase();
        return true;
    }
    case kCommandAudioLevels:
        m_unit.OnAudioLevelTelegram(telegram);
        return true;
    case kCommandFileChanged: {
        // Kind byte, then the file name from d10.
        if (length < kFirstArgument + 2) {
            m_unit.LogMalformedTelegram(telegram, "file notice without its name");
            return false;
        }
        const int kind = telegram.GetByte(kFirstArgument);
        m_unit.OnUnitFileChanged(platform::Cp1252ToUtf8(NarrowText(telegram, kFirstArgument + 1)), kind);
        return true;
    }
    case kUnitCommandPresetLoaded:
        return m_unit.OnPresetLoadedTelegram(telegram);
    case kUnitCommandDateTime:
        return m_unit.OnUnitDateTime(telegram);
    case kUnitCommandDisconnectStatistics:
        return m_unit.OnDisconnectStatistics(telegram);
    default:
        // The unit's further commands follow with their handlers.
        return false;
    }
}

bool UnitTelegramDispatch::HandleTextTelegram(const CBasicTelegram& telegram)
{
    std::string text;
    if (telegram.GetType() == kTypeTextWithHeader) {
        // The text starts in the header: bytes 6 and 7 become a line break.
        text = "\r\n" + NarrowText(telegram, kTelegramHeaderLength);
    } else {
        text = NarrowText(telegram, kTelegramHeaderLength);
    }
    m_unit.m_log.WriteAnsi(text, CUnitLog::kUnitOutput);
    m_unit.GetObservers().TellAll(m_unit.GetLifeToken(),
                                  [&text](UnitObserver& observer) { observer.OnConsoleText(text); });
    return false;
}

bool UnitTelegramDispatch::HandleStatusCodeTelegram(const CBasicTelegram& telegram)
{
    if (telegram.GetReadableLength() <= kCodeByte) {
        m_unit.LogMalformedTelegram(telegram, "status telegram without a code");
        return false;
    }
    m_unit.PostRemoteControlNotice(kRemoteControlStatusCode, telegram.GetByte(kCodeByte));
    return false;
}
