// The line panel's button looks and command choices.
#include "ui/operator/line_panel_rules.h"

#include "registers/qx4_config_base.h"
#include "ui/operator/line_panel_display.h"
#include "unit/line_call_state.h"
#include "unit/qx4.h"
#include "unit/unit_definitions.h"

namespace {

PanelButtonLook Look(std::uint32_t images, bool blinks, bool enabled, bool bright = false)
{
    return PanelButtonLook{images, blinks, enabled, bright};
}

} // namespace

// Works in two steps. The display state first picks the images and blinking and narrows the flags
// j, k, l, g and r; the block at the end then sets enabled on all seven buttons from those flags.
// The enabled value passed to Look in the branches is therefore overwritten, and a new state has
// to set the flags to have an effect.
LinePanelButtons MakeLinePanelButtons(const LinePanelInput& in)
{
    const int s = in.displayState;
    const bool network = in.networkStatus != 0;
    // A network that holds the call leaves nothing routed.
    const bool routed = !network && !in.free && in.target != 0;
    const bool onA1 = !network && in.connected && in.target == in.onAir1;
    // Mode 2 has no second fader for a line, so a match with onAir2 is ignored there.
    const bool onA2 = !network && in.connected && in.mode != 2 && in.target == in.onAir2;
    // Unlike the two fader tests, this one does not look at the network status or the connection.
    const bool onPre = in.target == in.preTalk || in.preTalkByHardware;
    // Whether PRE TALK, HOLD, the faders and R may be used in this state.
    bool j = true, k = true, l = in.allowed, g = in.allowed, r = false;
    LinePanelButtons out;
    const std::uint32_t pre = in.onPreTalkOfStudio ? kPanelImagesPreTalk : kPanelImagesNormal;
    // State 3 is the one ChoosePanelRoute answers with Accept, so every routing button blinks as a
    // way to take the call.
    if (s == 3) {
        for (PanelButtonLook* b :
             {&out.preTalk, &out.hold, &out.onAir, &out.onAir1, &out.onAir2, &out.drop, &out.recall})
            *b = Look(kPanelImagesNormal, true, false);
        r = true;
    } else if (s == 4 && network) {
        out.preTalk = Look(pre, false, false);
        out.hold = out.onAir = out.onAir1 = out.onAir2 = Look(kPanelImagesNormal, false, false);
        out.drop = out.recall = Look(kPanelImagesNormal, true, false);
        // With the network holding the call, routed, onA1 and onA2 are false too, so hold and the
        // faders end up disabled. PRE TALK survives only through onPre, while DROP and R stay
        // usable and blink.
        j = k = l = g = false;
        r = true;
    } else if (s == 4) {
        out.preTalk = Look(pre, false, false);
        out.hold = Look(routed ? kPanelImagesHold : kPanelImagesNormal, false, false);
        out.onAir = out.onAir1 = Look(onA1 ? kPanelImagesOnAir : kPanelImagesNormal, false, false, onA1);
        out.onAir2 = Look(onA2 ? kPanelImagesOnAir : kPanelImagesNormal, false, false, onA2);
        out.drop = out.recall = Look(kPanelImagesNormal, false, false);
        // During a call the faders need a routed line: with target 0 neither can be newly chosen,
        // though PRE TALK and HOLD still can.
        l = g = routed;
        r = true;
    } else if (s == 2 || s == 5 || s == 8 || s == 9) {
        for (PanelButtonLook* b : {&out.preTalk, &out.hold, &out.onAir, &out.onAir1, &out.onAir2, &out.recall})
            *b = Look(kPanelImagesBusy, false, false);
        out.drop = Look(kPanelImagesNormal, true, false);
        // In these states PRE TALK is enabled only if the line is already on it. The other flags
        // keep their starting values, so HOLD and permitted faders stay available and R does not.
        j = onPre;
    } else {
        for (PanelButtonLook* b : {&out.preTalk, &out.hold, &out.onAir, &out.onAir1, &out.onAir2, &out.recall})
            *b = Look(kPanelImagesNormal, false, false);
        out.drop = Look(in.marked ? kPanelImagesMarked : kPanelImagesNormal, false, false, in.marked);
        if (in.marked)
            out.dropCaption = "LOCK";
    }
    // The first operand keeps a button enabled where the line already is, even when own is false.
    // Taking a line to a new place needs own, the state's flag and a usable source.
    out.preTalk.enabled = onPre || (in.own && j && in.usablePreTalk);
    out.hold.enabled = routed || (in.own && k);
    out.onAir.enabled = onA1 || (in.own && l && in.usableOnAir1 && in.allowed);
    // ON AIR and ON AIR 1 stand for the same fader; twoOnAir decides which of them is shown.
    out.onAir1.enabled = out.onAir.enabled;
    out.onAir2.enabled = onA2 || (in.own && g && in.usableOnAir2 && in.allowed);
    out.drop.enabled = in.own;
    // r is set only in states 3 and 4, so R is disabled in all others.
    out.recall.enabled = in.own && r && in.usableRecall;
    out.selectEnabled = in.own && in.free;
    out.assignEnabled = in.own && in.databaseConnected && !in.free;
    out.twoOnAir = in.mode == 1 || in.mode == 4;
    return out;
}

int PanelPreTalkLabelSource(int holdingStation, int ownPreTalk)
{
    // Station 0 is no station: the line is nobody's, so this PC's source names the button.
    const int source = GetPreTalkSourceOfStation(holdingStation);
    // A station without a PRE TALK source yields 0 as well and falls back to this PC's.
    return source != 0 ? source : ownPreTalk;
}

int PanelCommandStation(unsigned mode, int ownStation)
{
    return mode == 5 ? 0 : ownStation;
}

// The order of the tests matters. A line held elsewhere is refused before anything else, and a
// free line dials whatever its state or target. On a busy line, accepting comes before comparing
// targets. After that, a click on the current target opens the DTMF pad: with the line on 4,
// choosing 4 opens it and choosing 5 moves the line.
PanelRouteAction ChoosePanelRoute(bool heldByOther, bool free, int state, int currentTarget, int target,
                                  bool havePreselection)
{
    if (heldByOther)
        return PanelRouteAction::Refused;
    if (free)
        return havePreselection ? PanelRouteAction::DialPreselection : PanelRouteAction::AskNumber;
    if (state == 3)
        return PanelRouteAction::Accept;
    if (currentTarget == target)
        return PanelRouteAction::DtmfPad;
    return PanelRouteAction::SetTarget;
}

PanelDropAction ChoosePanelDrop(bool free, bool markingDisabled, int networkStatus)
{
    // Freedom is tested first, so a leftover network status on a free line never leads to a
    // release.
    if (free)
        return markingDisabled ? PanelDropAction::None : PanelDropAction::ToggleMark;
    return networkStatus != 0 ? PanelDropAction::NetworkRelease : PanelDropAction::Drop;
}

PanelRecallAction ChoosePanelRecall(int lineKind, int networkStatus)
{
    // Flash needs network status 1 or 2 on a line that is not of kind 1; all other combinations,
    // status 0 included, ask for a number.
    if (lineKind == 1 || (networkStatus != 1 && networkStatus != 2))
        return PanelRecallAction::AskNumber;
    return PanelRecallAction::Flash;
}

int PanelOnAirTarget(unsigned modeRegister, int line, int firstOnAirSource)
{
    const unsigned mode = modeRegister & 0x0Fu;
    if (mode == 2 || (mode == 5 && (modeRegister & 0x20u) == 0))
        return line + 3;
    return firstOnAirSource;
}

bool IsPanelOnAirAllowed(unsigned mode, int station, std::uint32_t permissionBits)
{
    if (mode == 5)
        return true;
    // The range check must come before the shift: station 0 would shift by -1 and station 33 by
    // 32, both undefined for a 32-bit word. Station 3 tests bit 2, the value 0x4.
    return station >= 1 && station <= 32 && ((permissionBits >> (station - 1)) & 1u) != 0;
}

// Collects the line's call state, the station facts and the configuration into one plain structure
// for MakeLinePanelButtons. A line out of range gives the defaults, a free line with no target.
// The function does not set usableRecall, which keeps its default of true.
LinePanelInput ReadLinePanel(CQx4& unit, int line)
{
    LinePanelInput in;
    if (line < 0 || line >= CKplBase::kLineCount)
        return in;
    const CLineCallState& state = unit.GetLines().GetLine(line);
    const CQx4ConfigBase* config = unit.GetQx4ConfigBase();
    const StationFacts facts = unit.GetStationFacts();
    const std::uint32_t hardware = unit.GetBoardHardwareType();
    const int connection = state.GetConnectionState();
    in.displayState = state.GetDisplayState();
    in.free = state.IsLineFree();
    in.networkStatus = state.GetNetworkStatus();
    in.connected = IsLineExtPhoneOrConnected(static_cast<LineConnectionState>(connection), hardware);
    in.mode = facts.operationMode & 0x0Fu;
    in.target = state.GetAudioTarget();
    in.preTalk = GetOwnPreTalkSource(facts);
    // The own source always counts; another PRE TALK source counts only outside the two-studio
    // modes, where it could belong to the other studio.
    in.onPreTalkOfStudio =
        in.target == in.preTalk || (IsPreTalkSource(static_cast<AudioSource>(in.target)) && !IsTwoStudioMode(in.mode));
    in.preTalkByHardware = (hardware == 51 || hardware == 56) && in.displayState == 1;
    // Mode 2 ties each line to its own fader, line + 3, the same rule as in PanelOnAirTarget.
    in.onAir1 = in.mode == 2 ? line + 3 : GetFirstOnAirSource(facts, line);
    in.onAir2 = GetSecondOnAirSource(facts, line);
    in.mirrored = IsPanelMirrored(in.connected, in.mode, in.target, in.onAir1, in.onAir2);
    // Both the holding test and the permission test below must use this station, which is 0 in
    // mode 5, rather than the PC's own number.
    const int station = PanelCommandStation(in.mode, unit.GetOwnStation());
    const int s = in.displayState;
    // own is also false in states 1, 6 and above 9, whoever holds the line. That disables DROP,
    // SELECT and ASSIGN there, and leaves the routing buttons only their "already there"
    // exceptions.
    in.own = !state.IsHeldByOtherStation(station) && !(s == 1 || s == 6 || s > 9);
    // Without a configuration base no permission bit is set, so ON AIR is allowed in mode 5 only.
    const std::uint32_t permission =
        config != nullptr ? static_cast<std::uint32_t>(config->audioLineBits53.GetValue()) : 0;
    in.allowed = IsPanelOnAirAllowed(in.mode, station, permission);
    // The channel-to-request value stands for a channel still to be assigned, so it is judged by
    // the free dynamic channels and not looked up as an audio line. Other sources count as
    // unusable without a configuration base.
    const auto usable = [&](int source) {
        if (source == kPreTalkChannelToRequest)
            return CountFreeDynamicPreTalkChannels(facts) > 0;
        return config != nullptr && config->audioInterface.IsAudioLineUsed(static_cast<std::uint8_t>(source));
    };
    in.usablePreTalk = usable(in.preTalk);
    in.usableOnAir1 = usable(in.onAir1);
    in.usableOnAir2 = usable(in.onAir2);
    in.marked = state.IsMarked();
    in.databaseConnected = state.IsDatabaseUsable();
    return in;
}

bool IsPanelLineOnAir(const LinePanelInput& in)
{
    // The connected test prevents a match on a line that merely has a fader as its target. The
    // network status is not considered here, unlike in the button looks.
    return in.connected && (in.target == in.onAir1 || (in.mode != 2 && in.target == in.onAir2));
}
