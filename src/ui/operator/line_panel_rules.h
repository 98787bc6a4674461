#pragma once
// What a line panel of the single-unit window shows and does, without widgets:
// the looks of its seven routing buttons by display state, the source whose
// label the PRE TALK button carries, and the action of each routing, DROP and
// R click. CLineDlg binds its grid to these; the tests check them as tables.
#include "unit/tile_view.h"

#include <cstdint>
#include <string>

// Packed image sets of the panel's buttons (normal / pushed / blink / inactive):
// the tile's faces, and PRE TALK's own (2 / 6 / 5 / 10).
inline constexpr std::uint32_t kPanelImagesNormal = kTileImagesCall;
inline constexpr std::uint32_t kPanelImagesPreTalk = 0x2F285182;
inline constexpr std::uint32_t kPanelImagesHold = kTileImagesConnect;
inline constexpr std::uint32_t kPanelImagesOnAir = kTileImagesOnAir;
inline constexpr std::uint32_t kPanelImagesBusy = kTileImagesCalling;
inline constexpr std::uint32_t kPanelImagesMarked = kTileImagesLock;
inline constexpr std::uint32_t kPanelBrightCaption = kTileBrightCaption;
inline constexpr std::uint32_t kPanelCaption = 0x1E1E1E;

// The line as RefreshButtons reads it.
struct LinePanelInput {
    int displayState = 0;
    bool free = true;               // IsLineFree for the unit's hardware
    int networkStatus = 0;          // non-zero: the network holds the call
    bool connected = false;         // connected or Ext. Phone
    unsigned mode = 0;              // operation mode (low 4 bits of register 50)
    int target = 0;                 // the line's audio target
    int preTalk = 0;                // this PC's PRE TALK source p
    bool onPreTalkOfStudio = false; // the target is a PRE TALK source of p's studio
    bool preTalkByHardware = false; // hardware 51 or 56 and display state 1
    int onAir1 = 0, onAir2 = 0;     // the fader sources a1, a2
    bool mirrored = false;          // on the other studio's counterpart of a1 or a2
    bool own = true;                // no other station holds the line
    bool allowed = true;            // mode 5 or the station's bit of register 53
    bool usablePreTalk = true, usableOnAir1 = true, usableOnAir2 = true, usableRecall = true;
    bool marked = false; // the line's mark (free lines show "LOCK")
    bool databaseConnected = false;
};

struct PanelButtonLook {
    std::uint32_t images = kPanelImagesNormal;
    bool blinks = false;
    bool enabled = false;
    bool bright = false; // caption 0xFEFEFE, else 0x1E1E1E
    bool operator==(const PanelButtonLook&) const = default;
};

struct LinePanelButtons {
    PanelButtonLook preTalk, hold, onAir, onAir1, onAir2, drop, recall;
    bool twoOnAir = false; // ON AIR 1 / ON AIR 2 shown, ON AIR hidden
    std::string dropCaption = "DROP";
    bool selectEnabled = false;
    bool assignEnabled = false;
};

LinePanelButtons MakeLinePanelButtons(const LinePanelInput& in);

// The PRE TALK source whose label the PRE TALK button shows: the holding
// station's own PRE TALK source, or p when no station (0) holds the line.
int PanelPreTalkLabelSource(int holdingStation, int ownPreTalk);

// The station the panel's commands are sent for: this PC's, or 0 in mode 5.
int PanelCommandStation(unsigned mode, int ownStation);

// ON AIR may be taken from this station outside a call: mode 5, or the
// station's bit (station - 1) of the ON AIR permission word (register 53).
// Station 0 is no station and has no bit.
bool IsPanelOnAirAllowed(unsigned mode, int station, std::uint32_t permissionBits);

class CQx4;
// Reads line n (0..5) of the unit as the panel shows it; station is the
// commands' station (PanelCommandStation).
LinePanelInput ReadLinePanel(CQx4& unit, int line);

// ---- commands ----
enum class PanelRouteAction { Refused, DialPreselection, AskNumber, Accept, DtmfPad, SetTarget };
PanelRouteAction ChoosePanelRoute(bool heldByOther, bool free, int state, int currentTarget, int target,
                                  bool havePreselection);

enum class PanelDropAction { None, ToggleMark, NetworkRelease, Drop };
PanelDropAction ChoosePanelDrop(bool free, bool markingDisabled, int networkStatus);

enum class PanelRecallAction { AskNumber, Flash };
// lineKind 1 is a POTS line.
PanelRecallAction ChoosePanelRecall(int lineKind, int networkStatus);

// The connected line is on one of its faders (ON AIR 1, or ON AIR 2 outside mode 2).
bool IsPanelLineOnAir(const LinePanelInput& in);

// The ON AIR target of button 1005: line + 3 in mode 2, and in mode 5 without
// bit 0x20 of the operation-mode register; else the line's first fader source.
int PanelOnAirTarget(unsigned modeRegister, int line, int firstOnAirSource);
