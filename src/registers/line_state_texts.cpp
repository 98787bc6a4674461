/*
 * Turns raw state and target numbers into short display texts, and sorts connection states into
 * outgoing and acceptable calls. The functions share no changing state. Numbers without a text of
 * their own are shown as digits, so an unexpected register value stays visible.
 */
#include "registers/line_state_texts.h"

#include "platform/format.h"

#include <array>
#include <string_view>

namespace {

constexpr int kStateIncomingCall = 3;

constexpr std::array<std::string_view, 10> kConnectionStateTexts = {
    "disconnect",
    "Ext. Phone",
    "calling",
    "incoming call",
    "connect",
    "calling - wait for call tone/setup",
    "rfu",
    "incoming call - wait for CLIP",
    "calling - send dtmf dial tones",
    "calling - send prefix dtmf dial tones",
};

constexpr int kTargetHold = 0;
constexpr int kFirstOnAir = 3;
constexpr int kLastOnAir = 14;
constexpr int kFirstPreTalk = 16;
constexpr int kLastPreTalk = 32;
constexpr int kTargetMonitor = 100;
constexpr int kTargetNotUsed = 255;

} // namespace

std::string GetLineConnectionStateText(int state)
{
    // The range check comes before the cast, since a negative state would become a huge index.
    if (state >= 0 && state < static_cast<int>(kConnectionStateTexts.size()))
        return std::string(kConnectionStateTexts[static_cast<std::size_t>(state)]);
    return platform::Format("CS: %d", state);
}

std::string GetAudioChannelShortName(int target)
{
    if (target == kTargetHold)
        return "HLD";
    // Numbering starts at 1: target 3 gives 3 - 2 = "AIR 1", 14 gives "AIR 12".
    if (target >= kFirstOnAir && target <= kLastOnAir)
        return platform::Format("AIR %d", target - (kFirstOnAir - 1));
    // Target 16 gives 16 - 15 = "PRE 1"; 15 lies between the two ranges and ends up as "Audio 15".
    if (target >= kFirstPreTalk && target <= kLastPreTalk)
        return platform::Format("PRE %d", target - (kFirstPreTalk - 1));
    if (target == kTargetMonitor)
        return "MON";
    if (target == kTargetNotUsed)
        return "not used";
    return platform::Format("Audio %d", target);
}

bool IsOutgoingCallState(int state)
{
    return state == 2 || state == 5 || state == 8 || state == 9;
}

bool IsAcceptableIncomingCallState(int state)
{
    // State 7 is also an incoming call, but it still waits for CLIP and gives false.
    return state == kStateIncomingCall;
}
