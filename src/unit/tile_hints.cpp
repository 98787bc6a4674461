#include "unit/tile_hints.h"

#include "platform/format.h"
#include "registers/line_states.h"

namespace {

// Why a line of an online unit cannot be worked with; empty when it can.
std::string UnusableReason(const TileLineInput& in)
{
    if (!in.registered)
        return "The line's SIP account is not registered.";
    if (in.state == kLineExternalPhone)
        return "An external phone uses the line.";
    if (in.state == kLineReserved)
        return "The line is reserved.";
    if (in.state > 9)
        return "The line is not available.";
    return {};
}

// Why the connect button of an online unit's line is greyed.
std::string ConnectReason(const TileLineInput& in, int line)
{
    if (std::string reason = UnusableReason(in); !reason.empty())
        return reason;
    // The tile calls and takes calls on the line's own ON AIR channel (audio line n + 3).
    if (!in.audioUsed)
        return platform::Format("No audio interface carries AIR %d, the audio line of this line.\n"
                                "Calls on it can be neither taken nor made from this PC: assign AIR %d\n"
                                "in the unit's configuration, page \"Mode & Audio Line\".",
                                line + 1, line + 1);
    if (in.hdBlocked)
        return "The unit allows no HD calls.";
    return {};
}

} // namespace

TileHints MakeTileHints(const TileLineInput& input, const TileLineView& view, int line)
{
    TileHints hints;
    if (!input.online)
        return hints;
    if (!view.connect.enabled)
        hints.connect = ConnectReason(input, line);
    if (!view.drop.enabled)
        hints.drop = UnusableReason(input);
    return hints;
}
