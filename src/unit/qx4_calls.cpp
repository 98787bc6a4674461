// CQx4: dialling, accepting, dropping calls and routing a line's audio, and the
// waits for a line's state.
#include "unit/qx4.h"

#include "app/message_pump_wait.h"
#include "link/telegram.h"
#include "platform/tick.h"
#include "registers/update_object.h"
#include "unit/call_command_telegrams.h"

#include <algorithm>

namespace {

constexpr int kIncomingCallState = 3;

} // namespace

CallModeRules CQx4::GetCallModeRules() const
{
    CallModeRules rules;
    // Without a configuration base the rules keep their default values, so callers need no check
    // of their own.
    if (const CQx4ConfigBase* const config = GetQx4ConfigBase()) {
        rules.mode = config->operationMode.GetMode();
        rules.preTalkShared = config->operationMode.GetSwitch(0);
        rules.onAirShared = config->operationMode.GetSwitch(1);
        rules.noHoldingOnAir = config->operationMode.GetSwitch(2);
    }
    return rules;
}

std::optional<int> CQx4::GetLineConnectionState(int line) const
{
    const CQx4InfoBase* const info = GetQx4InfoBase();
    if (info == nullptr || !IsLineIndex(line))
        return std::nullopt;
    return static_cast<int>(info->connectionStates.GetValue()[static_cast<std::size_t>(line)]);
}

std::optional<int> CQx4::GetLineAudioTarget(int line) const
{
    const CQx4InfoBase* const info = GetQx4InfoBase();
    if (info == nullptr || !IsLineIndex(line))
        return std::nullopt;
    return static_cast<int>(info->audioTargets.GetValue()[static_cast<std::size_t>(line)]);
}

bool CQx4::Dial(int line, int kind, int target, std::string_view number, int station, bool flag)
{
    if (!IsLineIndex(line) || number.empty())
        return false;
    const int holding = HoldingStation(GetCallModeRules(), target, station, flag);
    const CQx4ConfigBase* const config = GetQx4ConfigBase();
    // Must come before the telegram is filled, because the kind selects the command.
    if (config != nullptr && config->IsPotsLine(line))
        kind = 0;
    CKplTelegram telegram;
    if (!FillDialTelegram(telegram, line, target, holding, kind, PrepareDialNumber(line, number)))
        return false;
    SendTelegram(telegram);
    // Reached only after sending, so a number the telegram refused never enters the list. It is
    // the number as entered, not the prepared form.
    m_lastDialled.Add(number);
    // The routing result is ignored: the call is already dialled. For a requested PRE TALK channel
    // this call waits and the unit may be gone when it returns, so no member may be used after it.
    if (holding != 0)
        SetLineAudioTarget(line, target, holding, flag);
    return true;
}

bool CQx4::AcceptCall(int line, int target, int station, bool flag)
{
    // An invalid line or a missing information base gives an empty optional, which never equals 3,
    // so this test rejects those cases too.
    if (GetLineConnectionState(line) != kIncomingCallState)
        return false;
    const int holding = HoldingStation(GetCallModeRules(), target, station, flag);
    CKplTelegram telegram;
    FillAcceptCallTelegram(telegram, line, target, holding);
    SendTelegram(telegram);
    if (holding != 0)
        SetLineAudioTarget(line, target, holding, flag);
    return true;
}

bool CQx4::SetLineAudioTarget(int line, int target, int station, bool flag)
{
    if (!IsLineIndex(line))
        return false;
    if (target == kPreTalkChannelToRequest) {
        // Taken before the wait, while the object surely exists. Once the token has expired, not
        // even a member may be read, hence the immediate return.
        const std::weak_ptr<const bool> alive = GetLifeToken();
        int source = 0;
        const bool assigned = GetAssignedDynamicPreTalkSource(source);
        if (alive.expired())
            return false; // the unit went away while the channel was asked for
        target = assigned ? source : kAudioSourceHold;
    }
    // Read after the request: the configuration may have changed while it waited.
    const CallModeRules rules = GetCallModeRules();
    // Cleared before the flag byte is worked out, so that byte, the release telegrams and the
    // final telegram all use the same station.
    if (rules.mode == kModeWithoutHoldingStations)
        station = 0;
    const int flagByte = AudioTargetFlagByte(rules, target, station, flag);

    if (IsExclusiveTarget(rules, target)) {
        for (int other = 0; other < kLineCount; ++other) {
            if (other != line && GetLineAudioTarget(other) == target) {
                CKplTelegram release;
                FillAudioTargetTelegram(release, other, kAudioSourceHold, station, 0);
                SendTelegram(release);
            }
        }
    }
    CKplTelegram telegram;
    FillAudioTargetTelegram(telegram, line, target, station, flagByte);
    SendTelegram(telegram);
    return true;
}

bool CQx4::DropLine(int line, int seconds)
{
    if (!IsLineIndex(line))
        return false;
    CKplTelegram telegram;
    FillDropLineTelegram(telegram, line);
    SendTelegram(telegram);
    // Zero is not the same as negative: it still tests the reported state once and gives false
    // when the line is not free yet.
    if (seconds < 0)
        return true;
    return WaitForLineState(line, IsLineFree, seconds);
}

bool CQx4::SendLineDial(int code, int line, std::string_view number, int target)
{
    if (!IsLineIndex(line))
        return false;
    // A line in PRE TALK stays there while it dials.
    const std::optional<int> current = GetLineAudioTarget(line);
    if (current && IsPreTalkSource(*current))
        target = *current;
    CKplTelegram telegram;
    if (!FillLineDialTelegram(telegram, code, line, target, PrepareDialNumber(line, number)))
        return false;
    SendTelegram(telegram);
    return true;
}

bool CQx4::SendDtmfDigit(int line, std::string_view digits)
{
    if (!IsLineIndex(line))
        return false;
    CKplTelegram telegram;
    if (!FillDtmfTelegram(telegram, line, digits))
        return false;
    SendTelegram(telegram);
    return true;
}

bool CQx4::SendLineNumber(int line, std::string_view number)
{
    if (!IsLineIndex(line))
        return false;
    CKplTelegram telegram;
    if (!FillLineNumberTelegram(telegram, line, PrepareDialNumber(line, number)))
        return false;
    SendTelegram(telegram);
    m_lastDialled.Add(number);
    return true;
}

bool CQx4::WaitForLineState(int line, const LineStateTest& test, int seconds)
{
    if (!IsLineIndex(line) || !test)
        return false;
    // Capturing the test by reference is enough because the wait finishes before this method
    // returns. The lambda also uses this object, so the wait checks the life token before calling
    // it again.
    return WaitForLineCondition(
        [this, line, &test]() -> std::optional<bool> {
            // Fetched anew on each call, since the data model can be released while messages are
            // pumped; a pointer kept across the wait could dangle.
            const CQx4InfoBase* const info = GetQx4InfoBase();
            const std::optional<int> state = GetLineConnectionState(line);
            if (info == nullptr || !state)
                return std::nullopt;
            return test(*state, static_cast<std::uint32_t>(info->hardwareType.GetValue()));
        },
        seconds);
}

bool CQx4::WaitForLineStateValue(int line, LineConnectionState value, int seconds)
{
    return WaitForLineState(
        line, [value](LineConnectionState state, std::uint32_t) { return state == value; }, seconds);
}

bool CQx4::WaitForNetworkStatus(int line, const std::function<bool(int status)>& test, int seconds)
{
    if (!IsLineIndex(line) || !test)
        return false;
    return WaitForLineCondition(
        [this, line, &test]() -> std::optional<bool> {
            const CQx4InfoBase* const info = GetQx4InfoBase();
            if (info == nullptr)
                return std::nullopt;
            return test(static_cast<int>(info->networkStates.GetValue()[static_cast<std::size_t>(line)]));
        },
        seconds);
}

bool CQx4::WaitForLineCondition(const std::function<std::optional<bool>()>& test, int seconds)
{
    // Tested before the time is looked at, so a condition that already holds succeeds even with
    // zero or negative seconds. An empty result means the data is gone and counts as failure.
    const std::optional<bool> now = test();
    if (!now || *now)
        return now.value_or(false);
    if (seconds <= 0)
        return false;
    const std::weak_ptr<const bool> alive = GetLifeToken();
    // Multiplied in 64 bits and capped: 3,000,000 seconds would be 3,000,000,000 ms and becomes
    // 2,147,483,647. The cap keeps the wait within half the tick range, which the expiry test
    // below relies on.
    const auto total = static_cast<std::uint32_t>(std::min<std::int64_t>(std::int64_t{seconds} * 1000, 0x7FFFFFFF));
    // The sum may wrap, and the unsigned subtraction below undoes that. From tick 0xFFFFFF00 with
    // 1000 ms the deadline is 0x2E8; at tick 0x100 there are 488 ms left, and at 0x2E9 the
    // difference is 0xFFFFFFFF, more than the total, so the wait ends.
    const std::uint32_t deadline = platform::GetTickCount() + total;
    for (;;) {
        const std::uint32_t remaining = deadline - platform::GetTickCount();
        // A remaining time larger than the whole wait: the deadline passed, or
        // the tick went back.
        if (remaining == 0 || remaining > total)
            return false;
        // The result is not needed: the flag does not tell which line changed, so the condition is
        // tested after every wake-up. A timeout also gets one last test before the loop ends.
        WaitPumping(kFlagLines, remaining);
        // Anything may have run meanwhile: the unit may be gone, its data model
        // released or its link closed (then nobody will report the line again).
        if (alive.expired())
            return false;
        // Cancelled waits and a quit request end every wait at once; so does this one.
        if (AreWaitsCancelled() || IsQuitRequested())
            return test().value_or(false);
        const std::optional<bool> result = test();
        if (!result)
            return false;
        if (*result)
            return true;
        // Checked after the test, so a state that was reported just before the link closed still
        // counts as success.
        if (GetLink() == nullptr)
            return false;
    }
}
