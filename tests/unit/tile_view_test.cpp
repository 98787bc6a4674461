// What a unit tile shows and does, as tables: the LED by connection state, the
// per-tile memory of the state drawn, button sizes by tile height, the connect
// button's action and each line column's look by line state.
#include "unit/tile_hints.h"
#include "unit/tile_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The LED of a state is a pair. Only states 4, 5 and 6 fill its second half here; the others leave
// it at -1.
TEST(TileView, LedByConnectionState)
{
    // States 0, 10 and -1 lie outside 1 to 9 and share the pair {10, -1}, so an unknown state
    // still gets a defined LED.
    const std::vector<std::pair<int, TileLed>> cases = {
        {1, {0, -1}}, {2, {1, -1}},  {3, {2, -1}},  {4, {4, 3}},   {5, {8, 7}},    {6, {6, 5}},
        {7, {9, -1}}, {8, {11, -1}}, {9, {12, -1}}, {0, {10, -1}}, {10, {10, -1}}, {-1, {10, -1}},
    };
    for (const auto& [state, led] : cases) {
        EXPECT_EQ(TileLedForState(state), led) << state;
    }
}

// Two memories are driven in turn, because a last state shared between tiles would pass with one
// tile and fail only with two.
TEST(TileView, EachTileKeepsItsOwnLastDrawnStateWhileTheSettleTimerRuns)
{
    TileStatusMemory first;
    TileStatusMemory second;
    // With false as second argument the state passed in is returned and remembered, which gives
    // each memory a different starting value: 1 and 9.
    EXPECT_EQ(first.StateToShow(1, false), 1);
    EXPECT_EQ(second.StateToShow(9, false), 9);
    // While the settle timers run each tile keeps what it drew, not what another drew last.
    EXPECT_EQ(first.StateToShow(2, true), 1);
    // Both memories are offered the same new state 2. The answer 9 can only come from this
    // object's own memory, since the other one holds 1.
    EXPECT_EQ(second.StateToShow(2, true), 9);
    EXPECT_EQ(first.StateToShow(2, false), 2);
    // The state 2 offered while the timer ran was not recorded, so the last drawn state is still
    // 9.
    EXPECT_EQ(second.LastDrawn(), 9);
}

// Heights are given in pixels of the screen. At 144 dpi a tile of 360 equals 240 at 96 dpi, whose
// button height 27 becomes 27 * 1.5 = 40.5 and is expected as 40.
TEST(TileView, ButtonHeightByTileHeightAt96AndAt144Dpi)
{
    struct Case {
        int tileHeight, dpi, height;
    };
    // The table covers both ends and the range between: 40 from a tile height of 266 up, 20 from
    // 220 down, even for a height of 0, and 27 for 240 in between.
    const Case cases[] = {
        {300, 96, 40}, {267, 96, 40}, {266, 96, 40}, {240, 96, 27},  {220, 96, 20},
        {219, 96, 20}, {150, 96, 20}, {0, 96, 20},   {400, 144, 60}, {360, 144, 40},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TileButtonHeight(c.tileHeight, c.dpi), c.height) << c.tileHeight << " at " << c.dpi;
    }
    // The width depends on the dpi alone and scales linearly: twice the dpi gives 2 * 81 = 162.
    EXPECT_EQ(TileButtonWidth(96), 81);
    EXPECT_EQ(TileButtonWidth(192), 162);
}

TEST(TileView, ConnectButtonActionByLineState)
{
    // The second argument is the same in every call, so the table varies just the line state and
    // whether there is a number.
    constexpr std::uint32_t kHw = 50;
    struct Case {
        int state;
        bool number;
        TileCallAction action;
    };
    // The number matters in state 0: with one the button dials, without one it does nothing.
    // States 3 and 4 have their action without a number, and states 2 and 5 have none even with
    // one.
    const Case cases[] = {
        {0, true, TileCallAction::Dial},     {0, false, TileCallAction::None}, {3, false, TileCallAction::Accept},
        {4, false, TileCallAction::DtmfPad}, {2, true, TileCallAction::None},  {5, true, TileCallAction::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseTileCallAction(c.state, kHw, c.number), c.action) << c.state;
    }
}

TEST(TileView, LineButtonsByState)
{
    struct Case {
        int state;
        bool onAir, locked;
        TileButtonLook connect, drop;
    };
    // On air changes the images and the second flag of the connect button and leaves the drop
    // button alone. A locked idle line changes the drop button instead, to LOCK. States 1 and 6
    // differ from the idle unlocked row only in the last flag of both buttons.
    const Case cases[] = {
        {2,
         false,
         false,
         {"CALLING", kTileImagesCalling, false, false, true},
         {"DROP", kTileImagesCall, true, false, true}},
        {3,
         false,
         false,
         {"ACCEPT", kTileImagesAccept, true, false, true},
         {"DROP", kTileImagesCall, true, false, true}},
        {4,
         true,
         false,
         {"CONNECT", kTileImagesOnAir, false, true, true},
         {"DROP", kTileImagesCall, false, false, true}},
        {4,
         false,
         false,
         {"CONNECT", kTileImagesConnect, false, false, true},
         {"DROP", kTileImagesCall, false, false, true}},
        {0, false, true, {"CALL", kTileImagesCall, false, false, true}, {"LOCK", kTileImagesLock, false, true, true}},
        {0, false, false, {"CALL", kTileImagesCall, false, false, true}, {"DROP", kTileImagesCall, false, false, true}},
        // An external phone, a reserved line: not usable.
        {1,
         false,
         false,
         {"CALL", kTileImagesCall, false, false, false},
         {"DROP", kTileImagesCall, false, false, false}},
        {6,
         false,
         false,
         {"CALL", kTileImagesCall, false, false, false},
         {"DROP", kTileImagesCall, false, false, false}},
    };
    for (const Case& c : cases) {
        TileLineInput in;
        in.state = c.state;
        // The caller of MakeTileLineView supplies this flag beside the state, so the test has to
        // keep the two consistent: here states 0, 1 and 6 count as free, 2, 3 and 4 do not.
        in.free = c.state == 0 || c.state == 1 || c.state == 6;
        in.online = true;
        in.audioUsed = true;
        in.onAir = c.onAir;
        in.locked = c.locked;
        const TileLineView view = MakeTileLineView(in);
        EXPECT_EQ(view.connect, c.connect) << c.state;
        EXPECT_EQ(view.drop, c.drop) << c.state;
    }
}

TEST(TileView, EnablingAndTexts)
{
    struct Case {
        const char* what;
        TileLineInput in;
        bool connectEnabled, dropEnabled, labelBold;
        std::string number, partner;
        bool timer;
    };
    // Builds the common part of an input; the cases below then set the one or two extra fields
    // they are about.
    const auto input = [](int state, bool online, bool audioUsed, bool registered = true) {
        TileLineInput in;
        in.state = state;
        in.free = state != 3;
        in.online = online;
        in.audioUsed = audioUsed;
        in.registered = registered;
        return in;
    };
    // A ringing line shows its own number and the caller's name. Without a line number the number
    // column falls back to the word "Number", as the other rows expect.
    TileLineInput ringing = input(3, true, true);
    ringing.lineNumber = "0301234";
    ringing.callerName = "Studio guest";
    const TileLineInput offline = input(0, false, true);
    const TileLineInput noAudio = input(0, true, false);
    const TileLineInput unregistered = input(0, true, true, false);
    TileLineInput ended = input(0, true, true);
    // An active status puts its text into the partner column and switches the status timer on,
    // although the line is idle again.
    ended.statusActive = true;
    ended.statusText = "User busy";
    // A blocked HD choice greys only the connect button; the drop button stays usable.
    TileLineInput hdRefused = input(0, true, true);
    hdRefused.hdBlocked = true;
    // The label is not bold without an audio line or a registration, but stays bold for an offline
    // unit. So boldness does not follow from the buttons being enabled, and the table checks them
    // separately.
    const Case cases[] = {
        {"HD chosen, the unit allows none", hdRefused, false, true, true, "Number", "", false},
        {"ringing", ringing, true, true, true, "0301234", "Studio guest", false},
        {"offline", offline, false, false, true, "Number", "", false},
        {"no audio line", noAudio, false, true, false, "Number", kTileNoAudioLineText, false},
        {"unregistered", unregistered, false, false, false, "Number", "", false},
        {"ended with a cause", ended, true, true, true, "Number", "User busy", true},
    };
    for (const Case& c : cases) {
        const TileLineView view = MakeTileLineView(c.in);
        EXPECT_EQ(view.connect.enabled, c.connectEnabled) << c.what;
        EXPECT_EQ(view.drop.enabled, c.dropEnabled) << c.what;
        EXPECT_EQ(view.labelBold, c.labelBold) << c.what;
        EXPECT_EQ(view.number, c.number) << c.what;
        EXPECT_EQ(view.partner, c.partner) << c.what;
        EXPECT_EQ(view.showStatusTimer, c.timer) << c.what;
    }
}

TEST(TileView, LineIdentificationByLineKind)
{
    struct Case {
        TileLineIdFacts facts;
        std::string text;
    };
    // For ISDN the last value picks the prefix: 0x41 and 0x11 give DN, 0x02 gives MSN, and an
    // empty number still leaves the prefix. A VoIP line whose flag is false shows "<invalid>" in
    // place of its name. The kind Other ignores the name altogether.
    const Case cases[] = {
        {{TileLineKind::Voip, "studio1", true, 0}, "SIP: studio1"},
        {{TileLineKind::Voip, "studio1", false, 0}, "SIP: <invalid>"},
        {{TileLineKind::Isdn, "301234", true, 0x41}, "DN: 301234"},
        {{TileLineKind::Isdn, "301234", true, 0x02}, "MSN: 301234"},
        {{TileLineKind::Isdn, "", true, 0x11}, "DN: "},
        {{TileLineKind::Pots, "0305550", true, 1}, "POTS: 0305550"},
        {{TileLineKind::Other, "x", true, 1}, "#"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TileLineIdText(c.facts), c.text) << c.text;
    }
}

// A greyed button of an online unit says why; the status window speaks for a unit that is not online.
TEST(TileView, GreyedButtonsSayWhy)
{
    struct Case {
        const char* what;
        int state;
        bool online, audioUsed, registered;
        std::string connectHint, dropHint;
    };
    // The text names the audio line counted from 1, so the index 2 passed to MakeTileHints below
    // appears as AIR 3.
    const std::string noAir3 = "No audio interface carries AIR 3, the audio line of this line.\n"
                               "Calls on it can be neither taken nor made from this PC: assign AIR 3\n"
                               "in the unit's configuration, page \"Mode & Audio Line\".";
    // The order of reasons shows in the last row: the line is reserved and has no audio line, and
    // the reservation is what both hints say. A missing audio line alone explains just the connect
    // button, as the drop button gets no hint there.
    const Case cases[] = {
        {"usable", 0, true, true, true, "", ""},
        {"ringing, usable", 3, true, true, true, "", ""},
        {"no audio line", 0, true, false, true, noAir3, ""},
        {"ringing without an audio line", 3, true, false, true, noAir3, ""},
        {"unit not online", 0, false, false, true, "", ""},
        {"unregistered", 0, true, true, false, "The line's SIP account is not registered.",
         "The line's SIP account is not registered."},
        {"external phone", 1, true, true, true, "An external phone uses the line.", "An external phone uses the line."},
        {"reserved", 6, true, false, true, "The line is reserved.", "The line is reserved."},
    };
    for (const Case& c : cases) {
        TileLineInput in;
        in.state = c.state;
        in.free = c.state != 3;
        in.online = c.online;
        in.audioUsed = c.audioUsed;
        in.registered = c.registered;
        const TileLineView view = MakeTileLineView(in);
        const TileHints hints = MakeTileHints(in, view, 2);
        EXPECT_EQ(hints.connect, c.connectHint) << c.what;
        EXPECT_EQ(hints.drop, c.dropHint) << c.what;
        // Ties the hints to the view: the connect button is enabled exactly when it has no hint
        // and the unit is online. The online part is needed because an offline unit is greyed with
        // an empty hint.
        EXPECT_EQ(view.connect.enabled, c.connectHint.empty() && c.online) << c.what;
    }
}

} // namespace

namespace {

TEST(TileView, TileRectanglesInTheOverview)
{
    struct Case {
        const char* what;
        int position, count, width, height, pageSize, columns, lines;
        TileRectangle rect;
    };
    // Position 4 of a 3 x 3 page is column 1, row 1: 1200 / 3 = 400 wide and 720 / 3 = 240 high.
    // Position 10 with 9 tiles a page is index 1 of the second page. Two tiles in three lines of
    // 600 would be 200 high and are raised to 267, while the full pages stay at 240, where three
    // rows of 267 would need 801.
    const Case cases[] = {
        {"first of a full page", 0, 9, 1200, 720, 9, 3, 3, {0, 0, 400, 240}},
        {"middle of a full page", 4, 9, 1200, 720, 9, 3, 3, {400, 240, 800, 480}},
        {"second page starts again", 10, 18, 1200, 720, 9, 3, 3, {400, 0, 800, 240}},
        {"two tiles in 1 x 3: at least 267", 1, 2, 600, 600, 3, 1, 3, {0, 267, 600, 534}},
        {"high screen: at most 300", 0, 1, 600, 1200, 1, 1, 1, {0, 0, 600, 300}},
        {"no columns, lines or page size", 3, 1, 600, 600, 0, 0, 0, {0, 0, 600, 300}},
    };
    for (const Case& c : cases) {
        // Zero columns, lines and page size must not divide by zero: the last row expects one tile
        // over the full width, at the top even for position 3, with the height limited to 300.
        EXPECT_EQ(GetTileRect(c.position, c.count, c.width, c.height, c.pageSize, c.columns, c.lines, 96), c.rect)
            << c.what;
    }
}

} // namespace
