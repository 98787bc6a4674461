#pragma once
// What the status window over a unit tile says, without the window: the facts
// gathered from the unit, and from them the rich text, the colours, the button
// and whether the window shows.
//
// Every text that comes from the unit or its configuration (alarm and input
// names, the Night Service message and its destination) is escaped before it
// goes into the rich text, so it shows as written and never changes the
// document around it.
#include "platform/gui/colour.h"

#include <cstdint>
#include <string>
#include <vector>

class CQx4;

// The command the window posts to its owner when the operator switches Night Service off.
inline constexpr int kSwitchOffNightServiceCommand = 40120;
// Night Service destinations the configuration holds: six for each of the two entries.
inline constexpr int kNightServiceDestinationCount = 12;
inline constexpr int kControlPortStation = 11;

struct UnitStatusFacts {
    bool parentMinimised = false;
    int connectionState = 0;         // 0: no connection
    int interfaceType = -1;          // of the unit's link; -1 without a link
    bool infoBaseRead = false;       // synchronisation phase 1
    bool allPhasesDone = false;      // phases 0..4
    bool infoAndListingRead = false; // phases 1 and 3
    std::uint32_t bootStatus = 0;
    // The names of the active alarms that concern this PC, in increasing number,
    // AES/EBU inputs already with their status.
    std::vector<std::string> alarms;
    bool ownLinesLocked = false;
    int studio = 0;                              // 1: this PC works in studio 2 of two separate ones
    int lockDestination = -1;                    // of the first locked own line; -1 none
    std::string nightServiceText;                // the configuration's message for the studio
    int nightServiceMode = 0;                    // 1: calls are transferred
    std::vector<std::string> destinationNumbers; // the configuration's table, index = destination
    std::vector<std::string> destinationNames;
    int ownStation = 0;
};

struct UnitStatusView {
    bool changes = true; // false: the parent is minimised, nothing changes
    bool show = false;
    bool pending = false;
    bool hiddenByOperator = false;
    std::string rtf;
    std::string buttonText = "HIDE";
    platform::gui::COLORREF windowColour = 0x0000C0;
    platform::gui::COLORREF textColour = 0x000080; // the rich text's background
    int ownerCommand = 0;
};

// What the unit's state gives; hiddenByOperator and pending as they stand.
UnitStatusView BuildUnitStatusView(const UnitStatusFacts& facts, bool hiddenByOperator, bool pending);

// The facts as the unit holds them now.
UnitStatusFacts CollectUnitStatusFacts(CQx4& unit);

// The Night Service message as rich text: line feeds as paragraphs, the
// destination's number and name for "{number}" and "{name}" (with no
// destination, -1, the placeholders stay; a destination outside the table
// gives "?"). Everything else shows as written.
std::string NightServiceMessageRtf(const std::string& text, int destination, const std::vector<std::string>& numbers,
                                   const std::vector<std::string>& names);
