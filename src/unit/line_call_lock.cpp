// CLineCallState: calls of a locked line forwarded to a fixed number, and a
// line moved onto this PC's dynamic PRE TALK channel.
//
// Both wait for the unit while the event loop runs. The line belongs to the
// unit, so after every wait the unit's life token is checked before anything
// of the line is touched again; the forwarding mark keeps the updates that run
// during the waits from starting a second forwarding of the same call.
#include "unit/line_call_state.h"

#include "unit/kpl_base.h"
#include "unit/qx4.h"
#include "unit/unit_definitions.h"

namespace {

constexpr int kIncomingCall = 3;
// Codes of unit command 159 the forwarding sends.
constexpr int kLineDialForward = 64;
constexpr int kLineDialFinishTransfer = 67;
constexpr int kLockForwards = 1;
constexpr int kConnectWaitSeconds = 3;
constexpr std::uint32_t kSettleSeconds = 1;
constexpr std::uint32_t kPotsNumberSeconds = 5;

std::string WithoutLeadingBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

} // namespace

void CLineCallState::MoveToDynamicPreTalk(int target)
{
    const CQx4ConfigBase* const config = Config();
    if (config == nullptr || !IsPreTalkSource(target))
        return;
    const int own = m_qx4->GetOwnStation();
    const auto enabled = static_cast<std::uint32_t>(config->switches244.GetValue());
    if (target != GetPreTalkSourceOfStation(own) || ((enabled >> (target - 16)) & 1u) == 0)
        return;
    if (m_qx4->GetDynamicPreTalkIndex() >= 0 || m_qx4->IsDynamicPreTalkRequested())
        return;
    m_qx4->SetLineAudioTarget(m_line, kAudioSourceOwnPreTalk, own, true);
}

void CLineCallState::HandleLock(int s, int s2, int oldS, int oldS2)
{
    if (m_forwarding || GetLockLow() != kLockForwards)
        return;
    const std::weak_ptr<const bool> alive = m_unit->GetLifeToken();
    const std::uint32_t h = HardwareType();
    const bool pots = IsPotsLine();

    if (!pots && GetNetworkStatus() != 0) {
        if (!IsLineExtPhoneOrConnected(oldS2, h) && IsLineExtPhoneOrConnected(s2, h))
            m_qx4->SendLineDial(kLineDialFinishTransfer, m_line, {}, kForwardingTarget);
        if (IsCallingState(oldS2) && ::IsLineFree(s2, h)) {
            m_forwarding = true;
            m_unit->WaitPumping(0, kSettleSeconds, true);
            if (alive.expired())
                return;
            m_forwarding = false;
            m_qx4->DropLine(m_line, 0);
        }
        return;
    }

    const CQx4ConfigBase* const config = Config();
    const std::string number = config != nullptr
                                   ? WithoutLeadingBlanks(config->nightServiceNumbers.GetValue().GetPart(GetLockHigh()))
                                   : std::string();
    if (number.empty())
        return;

    if (::IsLineFree(oldS, h) && s == kIncomingCall) {
        m_forwarding = true;
        const int own = m_qx4->GetOwnStation();
        m_qx4->AcceptCall(m_line, kForwardingTarget, own, false);
        m_qx4->SetLineAudioTarget(m_line, kForwardingTarget, own, false);
        m_qx4->WaitForLineState(m_line, IsLineExtPhoneOrConnected, kConnectWaitSeconds);
        if (alive.expired())
            return;
        m_unit->WaitPumping(0, kSettleSeconds, true);
        if (alive.expired())
            return;
        if (pots) {
            m_qx4->SendLineNumber(m_line, number);
            m_unit->WaitPumping(0, kPotsNumberSeconds, true);
            if (alive.expired())
                return;
            m_qx4->DropLine(m_line, 0);
        } else {
            m_qx4->SendLineDial(kLineDialForward, m_line, number, kForwardingTarget);
        }
        m_forwarding = false;
        return;
    }

    if (!pots && IsLineExtPhoneOrConnected(s, h) && IsCallingState(oldS2) && ::IsLineFree(s2, h))
        m_qx4->DropLine(m_line, 0);
}
