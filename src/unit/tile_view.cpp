// What a unit tile shows and does, from the unit's state.
#include "unit/tile_view.h"

#include "unit/tile_hints.h"

#include "registers/audio_sources.h"
#include "registers/info_texts.h"
#include "registers/line_states.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "unit/kpl_base.h"
#include "unit/line_call_state.h"
#include "unit/qx4.h"

#include <algorithm>

namespace {

// Scales a size given for 96 dpi and rounds to the nearest pixel for positive values: 267 at 120
// dpi is 333.75 and gives 334. The product is formed in long long so that it cannot overflow an
// int.
int MulDiv96(int value, int dpi)
{
    return static_cast<int>((static_cast<long long>(value) * dpi + 48) / 96);
}

bool IsCallingLine(int state)
{
    return state == 2 || state == 5 || state == 8 || state == 9;
}

// The states in which a finished call's status may show (the free display).
bool IsIdleDisplayState(int state)
{
    return state == 0 || state == 1 || state == 6 || state > 9;
}

// How long after a call's end its status stays in the partner cell, in milliseconds.
constexpr int kStatusShowMs = 5000;
constexpr int kIsdnLineKind = 0;
constexpr int kVoipLineKind = 6;
// Tested separately from the low four bits: a value of 0x41 both allows HD calls and selects the
// "DN" label.
constexpr std::uint32_t kHdCallsAllowed = 0x40; // of the ISDN settings value
constexpr std::uint32_t kIsdnAccessDn = 1;      // the ISDN settings value's low four bits

// The kinds are tried in the order VoIP, ISDN, POTS, and a line that is none of them keeps the
// kind Other and an empty identity. A VoIP account counts as unusable while the unit's info base
// is absent.
TileLineIdFacts ReadTileLineIdFacts(const CQx4ConfigBase& config, const CQx4InfoBase* info, int line)
{
    TileLineIdFacts facts;
    facts.isdnSettings = config.isdnProtocol.GetWord();
    if (config.IsVoipLine(line)) {
        facts.kind = TileLineKind::Voip;
        facts.identity = config.sipUsers.GetValue().GetPart(line);
        facts.accountUsable =
            info != nullptr && info->voipAccountUsable.GetValue()[static_cast<std::size_t>(line)] != 0;
    } else if (config.IsIsdnLine(line)) {
        facts.kind = TileLineKind::Isdn;
        facts.identity = config.lineMsns.GetValue().GetPart(line);
    } else if (config.IsPotsLine(line)) {
        facts.kind = TileLineKind::Pots;
        facts.identity = config.potsPhoneNumbers.GetValue().GetPart(line);
    }
    return facts;
}

} // namespace

// Only the ISDN remote state and the two alarm states have a second image to blink with. A state
// not listed gets image 10, the same as a default TileLed.
TileLed TileLedForState(int connectionState)
{
    switch (connectionState) {
    case CKplBase::kStateOnline:
        return {0, -1};
    case CKplBase::kStateOffline:
        return {1, -1};
    case CKplBase::kStateBootMode:
        return {2, -1};
    case CKplBase::kStateIsdnRemote:
        return {4, 3};
    case CKplBase::kStateIsdnRemoteAlarm:
        return {8, 7};
    case CKplBase::kStateOnlineAlarm:
        return {6, 5};
    case CKplBase::kStateFactory:
        return {9, -1};
    case CKplBase::kStateWrongApplication:
        return {11, -1};
    case CKplBase::kStateSynchronising:
        return {12, -1};
    default:
        return {10, -1};
    }
}

// A state passed while the timer is armed is not remembered, so the caller must ask again once the
// timer has ended. A tile that has drawn nothing yet shows 0 until then.
int TileStatusMemory::StateToShow(int connectionState, bool settleTimerArmed)
{
    if (!settleTimerArmed)
        m_lastDrawn = connectionState;
    return m_lastDrawn;
}

int TileButtonHeight(int tileHeight, int dpiY)
{
    const int full = MulDiv96(267, dpiY);
    // From 220 pixels on, the button loses half of what the tile lacks to the full height. At 96
    // dpi a tile of 267 gives 40 and one of 247 gives 40 - 10 = 30. Lower tiles are measured by
    // half their height: 200 gives 35 - 83, which the minimum below lifts to 20.
    int height = tileHeight >= 220 ? MulDiv96(40, dpiY) - std::max(0, (full - tileHeight) / 2)
                                   : MulDiv96(35, dpiY) - std::max(0, (full - tileHeight / 2) / 2);
    return std::max(height, MulDiv96(20, dpiY));
}

int TileButtonWidth(int dpiX)
{
    // The scaled width is rounded first and the three quarters are cut down: 81 at 96 dpi, 135 * 3
    // / 4 = 101 at 120 dpi.
    return MulDiv96(108, dpiX) * 3 / 4;
}

TileCallAction ChooseTileCallAction(int state, std::uint32_t hardwareType, bool haveNumber)
{
    const auto s = static_cast<LineConnectionState>(state);
    // The number matters only for a free line; accepting a call or opening the pad works without
    // one.
    if (IsLineFree(s, hardwareType))
        return haveNumber ? TileCallAction::Dial : TileCallAction::None;
    if (IsIncomingCallState(s))
        return TileCallAction::Accept;
    if (IsLineExtPhoneOrConnected(s, hardwareType))
        return TileCallAction::DtmfPad;
    return TileCallAction::None;
}

TileLineView MakeTileLineView(const TileLineInput& in)
{
    TileLineView view;
    bool usable = in.registered;
    // These conditions apply to the connect button alone. Dropping needs just a usable line of an
    // online unit, so a call can be ended even if no audio interface carries the line.
    const bool callControl = in.online && in.audioUsed && !in.hdBlocked;
    if (IsCallingLine(in.state)) {
        view.connect = {"CALLING", kTileImagesCalling, false, false};
        view.drop = {"DROP", kTileImagesCall, true, false};
    } else if (in.state == 3) {
        view.connect = {"ACCEPT", kTileImagesAccept, true, false};
        view.drop = {"DROP", kTileImagesCall, true, false};
    } else if (in.state == 4) {
        view.connect = {"CONNECT", in.onAir ? kTileImagesOnAir : kTileImagesConnect, false, in.onAir};
        view.drop = {"DROP", kTileImagesCall, false, false};
    } else {
        view.connect = {"CALL", kTileImagesCall, false, false};
        // The lock caption can appear only in this branch; while a line is calling, ringing or
        // connected, the button keeps "DROP".
        view.drop = in.locked ? TileButtonLook{"LOCK", kTileImagesLock, false, true}
                              : TileButtonLook{"DROP", kTileImagesCall, false, false};
        // In these states neither button works, whatever the registration says.
        if (in.state == 1 || in.state == 6 || in.state > 9)
            usable = false;
    }
    const bool busyText = IsCallingLine(in.state) || in.state == 3 || in.state == 4;
    // A line in a call state shows the call's number even if it is flagged free; otherwise a free
    // line shows the placeholder "Number".
    view.number = busyText || !in.free ? in.lineNumber : std::string("Number");
    view.freeLook = in.free;
    view.showStatusTimer = IsIdleDisplayState(in.state) && in.statusActive;
    // A status still to be shown takes the place of the caller's name, even when its text is
    // empty.
    if (view.showStatusTimer) {
        view.partner = in.statusText;
        view.partnerIsStatus = true;
    } else if (!in.free) {
        view.partner = in.callerName;
    }
    view.mode = in.free ? 0 : (in.hdStream ? 1 : 0);
    // Set after the branches, because each of them assigns a whole button look and so puts enabled
    // back to false.
    view.connect.enabled = usable && callControl;
    view.drop.enabled = usable && in.online;
    view.labelBold = usable && in.audioUsed;
    // A free line tells at a glance why nobody can call on it (its buttons' tool tips say more).
    if (in.online && in.free && !in.audioUsed && !view.partnerIsStatus)
        view.partner = kTileNoAudioLineText;
    return view;
}

TileLineInput ReadTileLine(CKplBase& unit, int line, bool hdSelected)
{
    TileLineInput in;
    if (line < 0 || line >= CKplBase::kLineCount)
        return in;
    const CLineCallState& state = unit.GetLines().GetLine(line);
    // For a unit of another class both pointers below are null. The line then has no audio, the
    // identification "#" and counts as registered.
    const auto* qx4 = dynamic_cast<const CQx4*>(&unit);
    const CQx4InfoBase* info = qx4 != nullptr ? qx4->GetQx4InfoBase() : nullptr;
    const CQx4ConfigBase* config = qx4 != nullptr ? qx4->GetQx4ConfigBase() : nullptr;
    in.state = state.GetConnectionState();
    in.free = state.IsLineFree();
    in.online = unit.IsFactorySyncDone();
    in.audioUsed = config != nullptr && config->audioInterface.IsAudioLineUsed(static_cast<std::uint8_t>(line + 3));
    in.locked = (state.GetLockLow() & 0x0F) != 0;
    in.onAir = IsOnAirSource(static_cast<AudioSource>(state.GetAudioTarget()));
    in.hdStream = state.IsStreamState2();
    if (config != nullptr) {
        const TileLineIdFacts facts = ReadTileLineIdFacts(*config, info, line);
        in.lineId = TileLineIdText(facts);
        // Only a VoIP line depends on an account, so lines of other kinds count as registered.
        in.registered = facts.kind != TileLineKind::Voip || facts.accountUsable;
        // An ISDN line is called in HD only when the unit allows HD calls.
        in.hdBlocked = hdSelected && facts.kind == TileLineKind::Isdn && (in.free || IsCallingLine(in.state)) &&
                       (facts.isdnSettings & kHdCallsAllowed) == 0;
    }
    if (info != nullptr) {
        if (const std::string* text = info->GetLineNumberText(static_cast<std::size_t>(line)))
            in.lineNumber = *text;
    }
    // The caller's name; without one the unit's caller text of the line, then
    // the number the record holds (the number cell shows the line's own).
    const std::string callerText = info != nullptr ? info->callerTexts[static_cast<std::size_t>(line)].GetValue() : "";
    in.callerName = state.GetCallerRecord().GetDisplayName(false, "", callerText);
    const std::int64_t sinceEnd = state.GetMsSinceCallEnd();
    // The status is shown from 0 to 4999 ms after the end; a negative time counts as no ended
    // call. A line that has left the idle states drops the status at once.
    if (IsIdleDisplayState(in.state) && state.GetStatusWord() != 0 && sinceEnd >= 0 && sinceEnd < kStatusShowMs) {
        in.statusActive = true;
        // For other line kinds the text stays empty, while statusActive still keeps the refresh
        // timer needed.
        if (state.GetLineKind() == kIsdnLineKind)
            in.statusText = GetIsdnErrorText(state.GetStatusWord());
        else if (state.GetLineKind() == kVoipLineKind)
            in.statusText = GetSipErrorText(state.GetStatusWord());
    }
    return in;
}

std::string TileLineIdText(const TileLineIdFacts& facts)
{
    switch (facts.kind) {
    case TileLineKind::Voip:
        return "SIP: " + (facts.accountUsable ? facts.identity : std::string("<invalid>"));
    case TileLineKind::Isdn:
        // Only the low four bits decide the label, so the HD bit in the same value does not change
        // it.
        return ((facts.isdnSettings & 0x0F) == kIsdnAccessDn ? "DN: " : "MSN: ") + facts.identity;
    case TileLineKind::Pots:
        return "POTS: " + facts.identity;
    case TileLineKind::Other:
        break;
    }
    return "#";
}

TileRectangle GetTileRect(int position, int count, int width, int height, int pageSize, int columns, int lines,
                          int dpiY)
{
    // The three counts are raised to 1 before they serve as divisors below.
    pageSize = std::max(1, pageSize);
    columns = std::max(1, columns);
    lines = std::max(1, lines);
    // Places run on across pages: with 6 tiles a page in 3 columns, position 7 becomes 1, which is
    // column 1 of row 0.
    const int p = std::max(0, position) % pageSize;
    const int column = p % columns;
    const int row = p / columns;
    const int w = width / columns;
    int h = height / lines;
    // The tiles of this page fit without the last row, so they may grow beyond their share. With 3
    // tiles in 3 x 2 and a height of 400 at 96 dpi, 200 becomes 267.
    if (count <= columns * (lines - 1))
        h = std::max(h, MulDiv96(267, dpiY));
    // The cap comes last and holds for full pages too: 800 pixels in 2 lines give 400, cut to 300
    // at 96 dpi. Rows are placed by this final height, so spare space stays at the bottom.
    h = std::min(h, MulDiv96(300, dpiY));
    return {column * w, row * h, column * w + w, row * h + h};
}
