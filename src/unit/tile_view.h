#pragma once
// What a unit tile shows and does, without widgets: the state LED by
// connection state, the size of the call and drop buttons by tile height, the
// action of a line's connect button, and each line column's captions, image
// sets, texts and looks. The tile window binds its grid to these; the tests
// check them as tables.
#include <cstdint>
#include <string>

class CKplBase;

// ---- state LED ----
// The LED image for a connection state; blinkImage -1 for a steady image.
struct TileLed {
    int image = 10;
    int blinkImage = -1;
    bool operator==(const TileLed&) const = default;
};
inline constexpr int kTileLedOnMs = 450;
inline constexpr int kTileLedOffMs = 350;
TileLed TileLedForState(int connectionState);

// The state a tile's LED shows. Each tile keeps its own: while the unit's
// settle timer runs, the state drawn last by this tile stays shown.
class TileStatusMemory {
public:
    // The state to draw now; remembered as drawn.
    int StateToShow(int connectionState, bool settleTimerArmed);
    int LastDrawn() const { return m_lastDrawn; }

private:
    int m_lastDrawn = 0;
};

// ---- sizes ----
// The call and drop buttons' image height for a tile of `tileHeight` pixels at
// `dpiY`, and their width at `dpiX`.
int TileButtonHeight(int tileHeight, int dpiY);
int TileButtonWidth(int dpiX);

// ---- the connect button ----
enum class TileCallAction { None, Dial, Accept, DtmfPad };
// What a press on the connect button of a line in `state` does; a free line
// dials only when there is a number to dial.
TileCallAction ChooseTileCallAction(int state, std::uint32_t hardwareType, bool haveNumber);

// ---- one line column ----
// Packed image sets of the line buttons (normal / pushed / blink / inactive).
inline constexpr std::uint32_t kTileImagesCall = 0x2F285040;    // 0 / 1 / 5 / 10
inline constexpr std::uint32_t kTileImagesCalling = 0x2F285245; // 5 / 9 / 5 / 10
inline constexpr std::uint32_t kTileImagesAccept = 0x2F285240;  // 0 / 9 / 5 / 10
inline constexpr std::uint32_t kTileImagesOnAir = 0x2F285204;   // 4 / 8 / 5 / 10
inline constexpr std::uint32_t kTileImagesConnect = 0x2F2851C3; // 3 / 7 / 5 / 10
inline constexpr std::uint32_t kTileImagesLock = 0x2F28530B;    // 11 / 12 / 5 / 10
// The caption colour of "CONNECT" on air and of "LOCK".
inline constexpr std::uint32_t kTileBrightCaption = 0xFEFEFE;
inline constexpr std::uint32_t kTileGreyText = 0x808080;

struct TileLineInput {
    int state = 0;             // the line's connection state
    bool free = true;          // IsLineFree for the unit's hardware
    bool online = false;       // the unit's basic data are read
    bool audioUsed = false;    // the line's audio line is assigned to a channel
    bool registered = true;    // false: a VoIP line whose account the unit reports unusable
    bool hdBlocked = false;    // an ISDN line, HD chosen, and the unit allows no HD calls
    bool locked = false;       // the line's lock bit
    bool onAir = false;        // the line's audio target is an ON AIR source
    bool hdStream = false;     // the line carries the HD stream
    std::string lineNumber;    // the unit's number text of the call
    std::string callerName;    // the caller's display name
    bool statusActive = false; // a finished call's status is still to be shown
    std::string statusText;    // its text (may be empty for some line kinds)
    std::string lineId = "#";  // "LineId%d" (see TileLineIdText)
};

struct TileButtonLook {
    std::string caption;
    std::uint32_t images = kTileImagesCall;
    bool blinks = false;
    bool brightCaption = false;
    bool enabled = false;
    bool operator==(const TileButtonLook&) const = default;
};

struct TileLineView {
    TileButtonLook connect;
    TileButtonLook drop;
    std::string number;   // "Number%d"
    std::string partner;  // "Partner%d"
    bool freeLook = true; // grey italic number and partner
    bool partnerIsStatus = false;
    bool labelBold = false;       // "Label%d" bold (usable and audio line used)
    int mode = 0;                 // "Mode%d" image
    bool showStatusTimer = false; // the line's refresh timer must run
};

TileLineView MakeTileLineView(const TileLineInput& input);

// Reads line n (0..5) of the unit as the tile shows it; `hdSelected` is the
// mode selector's HD choice. Empty input for other lines.
TileLineInput ReadTileLine(CKplBase& unit, int line, bool hdSelected);

// ---- the line identification ----
enum class TileLineKind { Other, Isdn, Pots, Voip };
struct TileLineIdFacts {
    TileLineKind kind = TileLineKind::Other;
    std::string identity;           // the SIP account name, the MSN or the POTS number
    bool accountUsable = true;      // VoIP: the unit reports the line's account usable
    std::uint32_t isdnSettings = 0; // the ISDN settings value; low four bits 1: "DN"
};
// "SIP: <account>" ("SIP: <invalid>" without a usable account), "DN: <msn>" or
// "MSN: <msn>", "POTS: <number>"; "#" for a line of another kind.
std::string TileLineIdText(const TileLineIdFacts& facts);

// ---- place in the overview ----
struct TileRectangle {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const TileRectangle&) const = default;
};
// The rectangle of the tile at running place `position` in an overview of
// width x height that shows pageSize tiles in `columns` x `lines`; count is the
// number of used tiles. A page whose last row is not needed gets tiles at least
// 267 high; no tile is higher than 300 (both scaled to dpiY). A page, column
// or line count below 1 counts as 1 (no division by zero).
TileRectangle GetTileRect(int position, int count, int width, int height, int pageSize, int columns, int lines,
                          int dpiY);
