/*
 * Classifies a line's connection state for call handling and names it. Where the state is Ext.
 * Phone, the answer also depends on the hardware type, and the predicates that take one share a
 * single test for it. The predicates overlap and are not complements of each other, so a caller
 * has to pick the one that fits its question.
 */
#include "registers/line_states.h"

#include "platform/format.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 10> kLineStateNames = {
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

// Hardware types on which a line in state 1 (Ext. Phone) counts as busy.
bool HasExtPhoneLines(std::uint32_t h)
{
    return h == 51 || h == 56;
}

} // namespace

bool IsLineFree(LineConnectionState s, std::uint32_t h)
{
    // States 0, 6, 7 and any unknown number reach the default and count as free, so a line still
    // waiting for CLIP is free here.
    switch (s) {
    case kLineCalling:
    case kLineIncomingCall:
    case kLineConnected:
    case kLineCallingWaitForSetup:
    case kLineCallingSendDtmf:
    case kLineCallingSendPrefixDtmf:
        return false;
    case kLineExternalPhone:
        return !HasExtPhoneLines(h);
    default:
        return true;
    }
}

bool IsLineExtPhoneOrConnected(LineConnectionState s, std::uint32_t h)
{
    return s == kLineConnected || IsExtPhoneState(s, h);
}

bool IsLineCallingOrConnected(LineConnectionState s, std::uint32_t h)
{
    // Narrower than IsCallingState on the calling side: states 5, 8 and 9 give false.
    return s == kLineCalling || s == kLineConnected || IsExtPhoneState(s, h);
}

bool IsCallingState(LineConnectionState s)
{
    return s == kLineCalling || s == kLineCallingWaitForSetup || s == kLineCallingSendDtmf ||
           s == kLineCallingSendPrefixDtmf;
}

bool IsIncomingCallState(LineConnectionState s)
{
    return s == kLineIncomingCall;
}

bool IsExtPhoneState(LineConnectionState s, std::uint32_t h)
{
    return s == kLineExternalPhone && HasExtPhoneLines(h);
}

std::string GetLineStateName(LineConnectionState s)
{
    // The state is a plain int, so negative values are possible and must not reach the index.
    if (s >= 0 && s < static_cast<int>(kLineStateNames.size()))
        return std::string(kLineStateNames[static_cast<std::size_t>(s)]);
    return platform::Format("CS: %d", s);
}
