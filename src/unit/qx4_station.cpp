// CQx4: the commands several control stations share a unit with: the
// configuration lock, the dynamic PRE TALK channels and station messages, and
// the product's received unit commands.
#include "unit/qx4.h"

#include "link/telegram.h"
#include "platform/format.h"
#include "platform/tick.h"
#include "registers/update_object.h"
#include "unit/call_command_telegrams.h"
#include "unit/unit_command_telegrams.h"

#include <algorithm>

namespace {

constexpr int kCommandByte = 8;
constexpr std::uint32_t kConfigLockAnswerMs = 2000;
constexpr std::uint32_t kDynamicPreTalkAnswerSeconds = 5;
constexpr std::size_t kDynamicPreTalkTableStart = 8; // positions 8..13 of the audio interface table
constexpr std::string_view kHoldSignalFile = "C:HOLD.ALW";

// This form of std::equal takes both ends, so texts of different length are unequal and neither is
// read past its end. Only A to Z are folded, whatever the locale: "c:hold.alw" equals
// "C:HOLD.ALW".
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return lower(x) == lower(y);
    });
}

} // namespace

// The command byte picks the handler, and its result is returned as it is: a false from a
// malformed telegram does not lead to the base class. The one exception is the preset answer,
// which goes on to the base class when it is not about the hold signal. The length test must come
// first, since GetByte(8) needs at least nine bytes.
bool CQx4::OnDataTelegram(const CBasicTelegram& telegram)
{
    if (telegram.GetReadableLength() > kCommandByte) {
        switch (telegram.GetByte(kCommandByte)) {
        case kUnitCommandConfigLock:
            return OnConfigLockAnswer(telegram);
        case kUnitCommandStationMessage:
            return OnStationMessageTelegram(telegram);
        case kUnitCommandDynamicPreTalk:
            return OnDynamicPreTalkAnswer(telegram);
        case kUnitCommandLineKey:
            return OnLineKeyTelegram(telegram);
        case kUnitCommandPresetLoaded:
            if (OnHoldSignalAnswer(telegram))
                return true;
            break;
        default:
            break;
        }
    }
    return CKplBase::OnDataTelegram(telegram);
}

// ---- configuration lock ----

int CQx4::ClaimConfigLock(bool wait, int station)
{
    station = OwnStationOr(station);
    // The holder and the flag are reset before sending, so that an older answer cannot pass for
    // the one to this claim.
    m_configLockHolder = -1;
    GetUpdateObject().SetFlag(kFlagConfigLock, false);
    CKplTelegram telegram;
    FillConfigLockTelegram(telegram, station);
    SendTelegram(telegram);
    // Without a wait the caller gets -1 from the reset above, unless an answer was handled during
    // the send. A later answer is stored by OnConfigLockAnswer.
    if (!wait)
        return m_configLockHolder;
    const std::weak_ptr<const bool> alive = GetLifeToken();
    const bool answered = WaitPumping(kFlagConfigLock, kConfigLockAnswerMs);
    // The holder is a member, so it may be read only if this object outlived the wait.
    if (alive.expired())
        return -1;
    // The holder named by the answer is returned unchecked against the station claimed for, so a
    // caller has to compare the two.
    return answered ? m_configLockHolder : -1;
}

// Sends without waiting and leaves m_configLockHolder alone: the last holder stays there until the
// next answer or claim.
void CQx4::ReleaseConfigLock(int station)
{
    station = OwnStationOr(station);
    GetUpdateObject().SetFlag(kFlagConfigLock, false);
    CKplTelegram telegram;
    FillConfigUnlockTelegram(telegram, station);
    SendTelegram(telegram);
}

bool CQx4::OnConfigLockAnswer(const CBasicTelegram& telegram)
{
    const std::optional<int> holder = ReadConfigLockAnswer(telegram);
    if (!holder) {
        LogMalformedTelegram(telegram, "configuration lock answer without its station");
        return false;
    }
    // The holder is stored before the flag is set, because the flag ends the wait in
    // ClaimConfigLock, which then reads the holder.
    m_configLockHolder = *holder;
    GetUpdateObject().SetFlag(kFlagConfigLock, true);
    return true;
}

// ---- dynamic PRE TALK ----

void CQx4::RequestDynamicPreTalk(int station)
{
    station = OwnStationOr(station);
    GetUpdateObject().SetFlag(kFlagDynamicPreTalk, false);
    m_dynamicPreTalkRefused = false;
    m_dynamicPreTalkRequested = true;
    const std::uint32_t now = platform::GetTickCount();
    // The release stores 0 here, so a tick count that happens to be 0 is kept as 1 to stay
    // distinct from it.
    m_dynamicPreTalkTick = now == 0 ? 1 : now;
    CKplTelegram telegram;
    FillDynamicPreTalkRequestTelegram(telegram, station);
    SendTelegram(telegram);
}

// The channel index is not cleared here. OnDynamicPreTalkReleased still needs it when the answer
// comes, to find the lines that are on the channel.
void CQx4::ReleaseDynamicPreTalk(int station)
{
    station = OwnStationOr(station);
    GetUpdateObject().SetFlag(kFlagDynamicPreTalk, false);
    m_dynamicPreTalkTick = 0;
    CKplTelegram telegram;
    FillDynamicPreTalkReleaseTelegram(telegram, station);
    SendTelegram(telegram);
}

// The index counts from the table's position 8, so index 2 reads position 10. Without a
// configuration base or with an index out of range the result is 0; the range test also keeps a
// negative index from being turned into a huge unsigned one.
int CQx4::GetDynamicPreTalkSource(int index) const
{
    const CQx4ConfigBase* const config = GetQx4ConfigBase();
    if (config == nullptr || index < 0 || index > kMaxDynamicPreTalkIndex)
        return 0;
    return config->audioInterface.GetValue()[kDynamicPreTalkTableStart + static_cast<std::size_t>(index)];
}

// Requests a channel for this station and waits for the answer. If none comes in time, or the
// index is not in the table's range, the request is taken back with a release, so that the unit
// does not go on holding a channel nobody here uses. The source is written only on success.
bool CQx4::GetAssignedDynamicPreTalkSource(int& source)
{
    const std::weak_ptr<const bool> alive = GetLifeToken();
    RequestDynamicPreTalk(kOwnStation);
    const bool answered = WaitPumping(kFlagDynamicPreTalk, kDynamicPreTalkAnswerSeconds, true);
    if (alive.expired())
        return false;
    if (answered && m_dynamicPreTalkIndex >= 0 && m_dynamicPreTalkIndex <= kMaxDynamicPreTalkIndex) {
        source = GetDynamicPreTalkSource(m_dynamicPreTalkIndex);
        return true;
    }
    ReleaseDynamicPreTalk(kOwnStation);
    return false;
}

void CQx4::SetDynamicPreTalkIndex(int index)
{
    m_dynamicPreTalkIndex = index;
    GetUpdateObject().SetFlag(kFlagDynamicPreTalkIndexSet, true);
}

bool CQx4::OnDynamicPreTalkAnswer(const CBasicTelegram& telegram)
{
    const std::optional<DynamicPreTalkAnswer> answer = ReadDynamicPreTalkAnswer(telegram);
    if (!answer) {
        LogMalformedTelegram(telegram, "dynamic PRE TALK answer without station and channel");
        return false;
    }
    // An answer for another station counts as handled but changes nothing here, and it does not
    // end this station's wait.
    if (answer->station != GetOwnStation())
        return true;
    m_dynamicPreTalkRequested = false;
    if (answer->index == kDynamicPreTalkReleased)
        OnDynamicPreTalkReleased();
    else
        m_dynamicPreTalkIndex = answer->index;
    // Set last, once the index is final, since GetAssignedDynamicPreTalkSource reads the index as
    // soon as its wait ends.
    GetUpdateObject().SetFlag(kFlagDynamicPreTalk, true);
    return true;
}

void CQx4::OnDynamicPreTalkReleased()
{
    // With no channel held there is nothing to move, so a repeated release answer has no effect.
    if (m_dynamicPreTalkIndex < 0)
        return;
    // Lines still on the channel go to HOLD. A channel without a PRE TALK source
    // (index out of the table) has no lines of its own: lines on HOLD stay untouched.
    const int source = GetDynamicPreTalkSource(m_dynamicPreTalkIndex);
    if (IsPreTalkSource(source)) {
        const int own = GetOwnStation();
        for (int line = 0; line < kLineCount; ++line) {
            if (GetLineAudioTarget(line) == source)
                SetLineAudioTarget(line, kAudioSourceHold, own, false);
        }
    }
    // Cleared only after the loop, because the source compared there was looked up through this
    // index.
    m_dynamicPreTalkIndex = -1;
}

// ---- station messages ----

bool CQx4::SendStationMessage(StationMessage message)
{
    // Whatever source the caller filled in is replaced. OnStationMessage compares this number with
    // its own station to drop a message that comes back to its sender.
    message.source = GetOwnStation();
    const std::size_t needed = kTelegramHeaderLength + StationMessageSize(message) + kFrameCrcLength;
    // The unit's receive buffers hold at most a file-transfer frame.
    if (needed > kFileTransferTelegramCapacity)
        return false;
    // The telegram gets at least the default capacity; only a message that needs more makes it
    // larger, up to the limit checked above.
    CKplTelegram telegram(std::max<std::uint32_t>(static_cast<std::uint32_t>(needed), kDefaultTelegramCapacity));
    if (!FillStationMessageTelegram(telegram, message))
        return false;
    SendTelegram(telegram);
    return true;
}

// Packs the single values into a message and passes it to the other overload, which sets the
// source and checks the size. The data is copied, so the caller's span is needed only during the
// call.
bool CQx4::SendStationMessage(int target, int subCommand, int p1, int p2, std::uint32_t value1, std::uint32_t value2,
                              std::string_view text1, std::string_view text2, std::span<const std::uint8_t> data)
{
    StationMessage message;
    message.target = target;
    message.subCommand = subCommand;
    message.p1 = p1;
    message.p2 = p2;
    message.value1 = value1;
    message.value2 = value2;
    message.text1 = text1;
    message.text2 = text2;
    message.data.assign(data.begin(), data.end());
    return SendStationMessage(std::move(message));
}

bool CQx4::OnStationMessageTelegram(const CBasicTelegram& telegram)
{
    const std::optional<StationMessage> message = ReadStationMessage(telegram);
    if (!message) {
        LogMalformedTelegram(telegram, "station message runs past its end");
        return false;
    }
    return OnStationMessage(*message);
}

// True means that the message was meant for this station and its sub-command is known, not that
// the action succeeded: the result of StartProgramForStation is dropped. Own, foreign and unknown
// messages give false.
bool CQx4::OnStationMessage(const StationMessage& message)
{
    const int own = GetOwnStation();
    // The unit hands a message to every station, its sender included.
    if (message.source == own || (message.target != kStationEveryone && message.target != own))
        return false;
    switch (message.subCommand) {
    case kStationMessageNone:
        return true;
    case kStationMessageReloadNumberTypes:
        // Another station changed the caller database's number types; the
        // database reloads them once it is attached here (nothing without one).
        return true;
    case kStationMessageCallHistoryWritten:
        GetUpdateObject().SetFlag(kFlagCallHistoryWritten, true);
        return true;
    case kStationMessageLogText:
        GetLog().Write(message.text1, CUnitLog::kAlwaysShown);
        return true;
    case kStationMessageStartProgram:
        StartProgramForStation(message);
        return true;
    default:
        return false;
    }
}

// An empty starter brings back StartStationProgram, so that StartProgramForStation can call the
// member without testing it.
void CQx4::SetProgramStarter(StationProgramStarter starter)
{
    m_programStarter = starter ? std::move(starter) : StationProgramStarter(StartStationProgram);
}

// This PC's setting is tested before the program name, so a refused request never gets to the
// starter. Each outcome is logged with the asking station's number, which makes the log the place
// to look when a remote start had no effect.
bool CQx4::StartProgramForStation(const StationMessage& message)
{
    const std::string& program = message.text1;
    if (!IsStationProgramStartEnabled(GetSettings())) {
        GetLog().Write(platform::Format("\nStation %d asked to start \"%s\" %s: refused, starting programs for "
                                        "other stations is not enabled on this PC.\n",
                                        message.source, program, message.text2),
                       CUnitLog::kAlwaysShown);
        return false;
    }
    if (program.empty()) {
        GetLog().Write(platform::Format("\nStation %d asked to start a program without a name.\n", message.source),
                       CUnitLog::kAlwaysShown);
        return false;
    }
    const bool started = m_programStarter(program, SplitProgramParameters(message.text2));
    GetLog().Write(started
                       ? platform::Format("\nStation %d started \"%s\" %s\n", message.source, program, message.text2)
                       : platform::Format("\nStation %d could not start \"%s\" %s\n", message.source, program,
                                          message.text2),
                   CUnitLog::kAlwaysShown);
    return started;
}

// ---- keys and the hold signal ----

bool CQx4::OnLineKeyTelegram(const CBasicTelegram& telegram)
{
    const std::optional<LineKeyAnswer> key = ReadLineKeyTelegram(telegram);
    if (!key) {
        LogMalformedTelegram(telegram, "line key without line and character");
        return false;
    }
    // The line number comes from the telegram and is used as an array index below, so it has to be
    // tested first.
    if (!IsLineIndex(key->line))
        return false;
    // The key is stamped with this PC's tick count at the time the telegram is handled.
    m_lineKeys[static_cast<std::size_t>(key->line)].AddKeyCharacter(key->character, platform::GetTickCount());
    GetUpdateObject().SetFlag(kFlagLineKeys, true);
    return true;
}

// False for an unreadable answer or another file's name lets OnDataTelegram pass the telegram on
// to the base class.
bool CQx4::OnHoldSignalAnswer(const CBasicTelegram& telegram)
{
    const std::optional<PresetLoadedAnswer> answer = ReadPresetLoadedTelegram(telegram);
    if (!answer || !EqualsNoCase(answer->name, kHoldSignalFile))
        return false;
    // The error must be in place before the flag is set: SendHoldSignalCommand reads it right
    // after its wait.
    m_holdSignalError = answer->error;
    GetUpdateObject().SetFlag(kFlagHoldSignalStored, true);
    return true;
}
