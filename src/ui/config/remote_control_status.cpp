/*
 * Translates connection events into status text and timer orders, and counts password repeats.
 * RemoteControlEvent keeps no state of its own: the caller passes in the online flag and carries
 * out the returned outcome. PasswordRepeat is driven separately, with Start for a new exchange and
 * OnTick for each timer tick.
 */
#include "ui/config/remote_control_status.h"

#include "app/application.h"
#include "platform/format.h"
#include "registers/info_texts.h"

namespace {

constexpr int kCauseWithoutText = 31;
constexpr std::uint32_t kPasswordAccepted = 1;

std::string ReasonText(std::uint32_t reason)
{
    switch (reason) {
    case 1:
        return "Remote control not allowed";
    case 2:
        return "Password check failure";
    case 3:
        return "Telephone number check failure";
    default:
        return {};
    }
}

} // namespace

std::string RemoteControlCallEndText(std::uint32_t data)
{
    // 0x1002 splits into cause 16 and reason 2, "Password check failure". With cause 31, as in
    // 0x1F02, the reason is dropped as well.
    const int cause = static_cast<int>((data >> 8) & 0xFF);
    if (cause == kCauseWithoutText)
        return {};
    const std::string causeText = GetIsdnErrorText(cause);
    const std::string reason = ReasonText(data & 0xFF);
    // With one part missing the sum is just the other part, without a stray line break.
    if (causeText.empty() || reason.empty())
        return causeText + reason;
    return causeText + "\n" + reason;
}

RemoteControlEventOutcome RemoteControlEvent(std::uint32_t code, std::uint32_t data, bool isdnCallActive,
                                             bool& onlineShown)
{
    RemoteControlEventOutcome outcome;
    switch (code) {
    case 176:
        outcome.statusLine = "Connect failed";
        break;
    case 177:
        outcome.statusLine = "Connection established";
        outcome.startPasswordExchange = true;
        // Resetting the flag lets the next event 181 add its line again; repeats of 181 after that
        // leave statusLine empty.
        onlineShown = false;
        break;
    case 179:
        outcome.statusLine = "Not Connected";
        break;
    case 180:
        if (isdnCallActive)
            outcome.statusLine = platform::Format("Reading data from %s", kProductTitle);
        break;
    case 181:
        if (!onlineShown)
            outcome.statusLine = "Remote control online";
        onlineShown = true;
        break;
    case 182:
        outcome.statusLine = "Remote control offline";
        onlineShown = false;
        break;
    case 183:
        outcome.statusLine = RemoteControlCallEndText(data);
        break;
    case 184:
        outcome.statusLine = data == kPasswordAccepted ? "Password OK" : "Password incorrect";
        outcome.stopPasswordTimer = true;
        break;
    default:
        break;
    }
    return outcome;
}

PasswordRepeat::Tick PasswordRepeat::OnTick()
{
    // The count is compared before it is raised: ticks 1 to 10 see 0 to 9 and send again, tick 11
    // sees 10 and gives up.
    const bool giveUp = m_count >= kMaxRepeats;
    ++m_count;
    return giveUp ? Tick::kGiveUp : Tick::kSendAgain;
}
