// CKplBase: the drain of the link's receive list, the dispatch by telegram
// type and the handlers of the link's own notices and the unit's text output.
//
// Every field is read within the telegram's length (GetReadableLength); a
// telegram that lacks a field its type or code needs is dropped and logged.
#include "unit/kpl_base.h"
#include "registers/update_object.h"
#include "unit/unit_file_transfers.h"

#include "util/tick_math.h"
#include "link/comm_interface.h"
#include "link/telegram.h"
#include "platform/cp1252.h"
#include "platform/format.h"
#include "platform/tick.h"
#include "unit/unit_window_messages.h"

#include <span>

namespace {

constexpr std::uint8_t kTypeTextWithHeader = 0x30;
constexpr std::uint8_t kTypeUnitText = 0x72;
constexpr std::uint8_t kTypeCommand90 = 0x90;
constexpr std::uint8_t kTypeStatusCode = 0x95;

constexpr int kCodeByte = 8;        // the command or notice code
constexpr int kFirstArgument = 9;   // its first argument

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

// While the state stays "PC Offline" the unit is read again at most this often.
constexpr std::uint32_t kResynchroniseIntervalMs = 10000;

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

bool CKplBase::ProcessReceivedTelegrams()
{
    if (!m_link)
        return false;
    const std::weak_ptr<const bool> alive = m_alive;
    std::array<bool, 4> reraise{}; // flags 26..29
    bool changed = false;

    // The link is asked afresh for every telegram: a wait inside a handler may
    // have closed or replaced it.
    for (TelegramPtr telegram; m_link && m_link->GetReceivedTelegram(telegram);) {
        bool result = false;
        bool failed = false;
        const int type = telegram->GetType();
        try {
            result = DispatchTelegram(*telegram);
        } catch (...) {
            failed = true;
        }
        // A unit data telegram goes back to its ring slot, any other is deleted;
        // neither needs the unit.
        telegram.reset();
        if (alive.expired())
            return false;
        if (failed)
            m_log.Write(platform::Format("Telegram of type 0x%02X could not be handled.\n", type),
                        CUnitLog::kUnitNotice);
        changed = changed || result;
        if (!ServiceChangeFlags(reraise))
            return false;
    }

    for (int k = 0; k < 4; ++k) {
        if (reraise[static_cast<std::size_t>(k)])
            m_update.SetFlag(kFlagLines + k, true);
    }
    if ((m_update.IsFlagSet(kFlagSip) || m_update.IsFlagSet(kFlagFileSystemInfo)) && m_recordLogfile &&
        m_recordLogfile->HasWindow()) {
        m_recordLogfile->UpdateControls();
        if (alive.expired())
            return false;
    }
    if (changed)
        NotifyWindow();
    return false;
}

bool CKplBase::ServiceChangeFlags(std::array<bool, 4>& reraise)
{
    const std::weak_ptr<const bool> alive = m_alive;
    if (m_update.IsFlagSet(kFlagLines)) {
        m_lines.Update();
        if (alive.expired())
            return false;
        m_update.SetFlag(kFlagLines, false);
        reraise[0] = true;
    }
    const std::array<std::pair<int, CTtlProcessingContainer*>, 3> containers{
        {{kFlagTtlInputs, m_ttl.get()}, {kFlagDhdInputs, m_dhd.get()}, {kFlagEmberInputs, m_ember.get()}}};
    for (std::size_t k = 0; k < containers.size(); ++k) {
        const auto [flag, container] = containers[k];
        if (!m_update.IsFlagSet(flag))
            continue;
        m_update.SetFlag(flag, false);
        const bool again = container != nullptr && container->ProcessInputs(*this);
        if (alive.expired())
            return false;
        if (again)
            reraise[k + 1] = true;
    }
    return true;
}

bool CKplBase::DispatchTelegram(const CBasicTelegram& telegram)
{
    const std::weak_ptr<const bool> alive = m_alive;
    bool result = false;
    if (telegram.GetReadableLength() < kTelegramHeaderLength) {
        LogMalformedTelegram(telegram, "shorter than its header");
    } else {
        switch (telegram.GetType()) {
        case kTypeTextWithHeader:
        case kTelegramTypeStringCommand:
        case kTypeUnitText:
            result = OnTextTelegram(telegram);
            break;
        case kTelegramTypePoll:
            result = true;
            break;
        case kTelegramTypeUnitData:
            result = OnDataTelegram(telegram);
            break;
        case kTelegramTypeLinkCommand:
            result = OnConnectionEvent(telegram);
            break;
        case kTypeCommand90:
            result = OnCommand90Telegram(telegram);
            break;
        case kTypeStatusCode:
            result = OnStatusCodeTelegram(telegram);
            break;
        case kTelegramTypeFileTransfer:
            result = OnFileTransferTelegram(telegram);
            break;
        default:
            break;
        }
    }
    if (!alive.expired())
        AfterTelegram();
    return result;
}

void CKplBase::AfterTelegram()
{
    if (m_connectionState == kStateOffline) {
        const std::uint32_t now = platform::GetTickCount();
        if (TickDiff(m_offlineSince, now) > kResynchroniseIntervalMs) {
            m_offlineSince = now;
            const std::weak_ptr<const bool> alive = m_alive;
            Resynchronise();
            if (alive.expired())
                return;
        }
    }
    // Read, but not everything: go on with what is missing.
    if (m_connectionState == kStateFactory && !AnyTransfer())
        SyncNextStep();
}

bool CKplBase::OnConnectionEvent(const CBasicTelegram& telegram)
{
    if (telegram.GetReadableLength() <= kCodeByte) {
        LogMalformedTelegram(telegram, "link notice without a code");
        return false;
    }
    const std::uint8_t code = telegram.GetByte(kCodeByte);
    switch (code) {
    case kNoticeLinkLost:
        if (UpdateConnectionState(0))
            m_update.SetFlag(kFlagConnectionState, true);
        return true;
    case kNoticeLinkUp: {
        const int before = m_connectionState;
        // What an earlier link read no longer counts: "PC Offline", not the
        // state of the old phases, until the unit is read afresh.
        if (before == kStateNoConnection)
            SetSyncPhaseDone(-1, false); // recomputes the state
        else
            UpdateConnectionState(2);
        if (m_connectionState != before) {
            m_update.SetFlag(kFlagConnectionState, true);
            m_update.SetFlag(kFlagLines, true);
            Resynchronise();
        }
        return true;
    }
    case kNoticeOpenAgain:
        if (m_link)
            Connect(m_link->GetInterfaceType(), m_parentWindow);
        return false;
    case kNoticeSocketConnected:
        m_log.Write(platform::Format("Socket connected: %s\n",
                                     platform::Cp1252ToUtf8(NarrowText(telegram, kFirstArgument))),
                    CUnitLog::kUnitNotice);
        return true;
    case kNoticeSocketClosed:
        // The reason, then the four bytes of the address as far as the notice carries them.
        m_log.Write(platform::Format("Socket closed: %d - %d.%d.%d.%d\n", ByteOrZero(telegram, 9),
                                     ByteOrZero(telegram, 10), ByteOrZero(telegram, 11), ByteOrZero(telegram, 12),
                                     ByteOrZero(telegram, 13)),
                    CUnitLog::kUnitNotice);
        return true;
    case kNoticeRemoteProgress: {
        if (telegram.GetReadableLength() < kFirstArgument + 3) {
            LogMalformedTelegram(telegram, "remote-control progress without its value");
            return false;
        }
        const std::uint32_t value = (static_cast<std::uint32_t>(telegram.GetByte(9)) << 16) |
                                    (static_cast<std::uint32_t>(telegram.GetByte(10)) << 8) | telegram.GetByte(11);
        PostRemoteControlNotice(code, value);
        return true;
    }
    default:
        if (code >= kNoticeRemoteFirst && code <= kNoticeRemoteLast) {
            m_lastRemoteControlCode = code;
            PostRemoteControlNotice(code, 0);
            return true;
        }
        return false;
    }
}

bool CKplBase::OnDataTelegram(const CBasicTelegram& telegram)
{
    const int length = telegram.GetReadableLength();
    if (length <= kCodeByte) {
        LogMalformedTelegram(telegram, "unit telegram without a command");
        return false;
    }
    switch (telegram.GetByte(kCodeByte)) {
    case kCommandRegisterData: {
        if (!m_configBase)
            return false;
        if (m_configBase->ParseRegisterTelegram(telegram, &m_update) != kImageOk) {
            LogMalformedTelegram(telegram, "register data runs past its end");
            return false;
        }
        m_update.SetFlag(kFlagRegisterData, true);
        return true;
    }
    case kCommandInfoData: {
        if (!m_infoBase)
            return false;
        const auto count = static_cast<std::size_t>(length > kFirstArgument ? length - kFirstArgument : 0);
        const std::span<const std::uint8_t> data(telegram.GetData() + kFirstArgument, count);
        std::uint32_t consumed = 0;
        // What this telegram changed, apart from what earlier ones did.
        CUpdateObject changed;
        const int parsed =
            data.empty() ? kInfoResultOverrun : m_infoBase->ParseInfoTelegram(data, consumed, &changed, false);
        for (int flag = 1; flag < CUpdateObject::kFlagCount; ++flag) {
            if (changed.IsFlagSet(flag))
                m_update.SetFlag(flag, true);
        }
        if (parsed != kInfoResultOk) {
            LogMalformedTelegram(telegram, "information data cannot be read");
            return false;
        }
        m_update.SetFlag(kFlagInfoData, true);
        m_update.SetFlag(kFlagInfoAnswer, true);
        if ((m_update.IsFlagSet(21) || m_update.IsFlagSet(22) || m_update.IsFlagSet(23)) &&
            UpdateConnectionState(2))
            m_update.SetFlag(kFlagConnectionState, true);
        // The unit runs another configuration: read it.
        if (changed.IsFlagSet(kFlagConfigurationName))
            ReadConfigBase();
        return true;
    }
    case kCommandAudioLevels:
        OnAudioLevelTelegram(telegram);
        return true;
    case kCommandFileChanged: {
        // Kind byte, then the file name from d10.
        if (length < kFirstArgument + 2) {
            LogMalformedTelegram(telegram, "file notice without its name");
            return false;
        }
        const int kind = telegram.GetByte(kFirstArgument);
        OnUnitFileChanged(platform::Cp1252ToUtf8(NarrowText(telegram, kFirstArgument + 1)), kind);
        return true;
    }
    case kUnitCommandPresetLoaded:
        return OnPresetLoadedTelegram(telegram);
    case kUnitCommandDateTime:
        return OnUnitDateTime(telegram);
    case kUnitCommandDisconnectStatistics:
        return OnDisconnectStatistics(telegram);
    default:
        // The unit's further commands follow with their handlers.
        return false;
    }
}

bool CKplBase::OnTextTelegram(const CBasicTelegram& telegram)
{
    std::string text;
    if (telegram.GetType() == kTypeTextWithHeader) {
        // The text starts in the header: bytes 6 and 7 become a line break.
        text = "\r\n" + NarrowText(telegram, kTelegramHeaderLength);
    } else {
        text = NarrowText(telegram, kTelegramHeaderLength);
    }
    m_log.WriteAnsi(text, CUnitLog::kUnitOutput);
    return false;
}

bool CKplBase::OnStatusCodeTelegram(const CBasicTelegram& telegram)
{
    if (telegram.GetReadableLength() <= kCodeByte) {
        LogMalformedTelegram(telegram, "status telegram without a code");
        return false;
    }
    PostRemoteControlNotice(kRemoteControlStatusCode, telegram.GetByte(kCodeByte));
    return false;
}

bool CKplBase::OnCommand90Telegram(const CBasicTelegram&)
{
    return false;
}

bool CKplBase::OnAudioLevelTelegram(const CBasicTelegram& telegram)
{
    // A listener may unregister itself while it takes the levels.
    const std::vector<LevelMeterListener*> listeners = m_levelListeners;
    for (LevelMeterListener* listener : listeners)
        listener->OnAudioLevels(telegram);
    return true;
}

void CKplBase::NotifyWindow()
{
    if (!m_notifyWindow || m_changedId == 0)
        return;
    if (!m_notifyWindow.PostCommand(m_changedId))
        return;
    // A wait ends on a changed notice that carries its flag.
    for (const auto& wait : m_waits) {
        if (wait->flag > 0 && m_update.IsFlagSet(wait->flag))
            wait->notified = true;
    }
}

void CKplBase::PostReceivedNotice()
{
    if (m_notifyWindow && m_receivedId != 0)
        m_notifyWindow.PostCommand(m_receivedId);
}

void CKplBase::PostRemoteControlNotice(std::uint32_t code, std::uint32_t value)
{
    if (m_remoteControlWindow)
        m_remoteControlWindow.PostCommand(kRemoteControlNoticeMessage, PackWindowMessage(code, value));
}

void CKplBase::LogMalformedTelegram(const CBasicTelegram& telegram, std::string_view why)
{
    m_log.Write(platform::Format("Telegram dropped (type 0x%02X, %d bytes): %s\n", telegram.GetType(),
                                 telegram.GetReadableLength(), why),
                CUnitLog::kUnitNotice);
}
