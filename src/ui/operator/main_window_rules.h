#pragma once
// The main window's rules that need no window: the dialog keys, closing with
// the Night Service question, the stored position, what a unit change
// refreshes, and the test-call mode's step per line.
#include <cstdint>
#include <string>

// Enter (OnOK) never closes the main window.
bool OkEndsMainWindow();
// Escape (OnCancel) ends it only on the way out of a WM_CLOSE (closing set) and
// while the dialog's close lock is clear.
bool CancelEndsMainWindow(bool closing, bool closeLocked);

// The question asked before closing while Night Service is active (every line of
// this PC's studio locked): the text of string 1003 with the product title.
std::string NightServiceQuestion(const std::string& resourceText);
// Whether WM_CLOSE goes on: without Night Service always; with it only on Yes.
// answer: the question box's result (IDYES 6 ...), unused without Night Service.
bool CloseGoesOn(bool ownLinesLocked, int answer);
// Whether the window's position is stored on closing: a minimised window (at
// -32000) or one pushed further than -9 off the screen is not.
bool StoresWindowPosition(int left, int top);

// What a WM_COMMAND 40007 of the selected unit refreshes, from its change flags.
struct UnitChangeReactions {
    bool updateTitle = false;    // flag 15; and what the title shows: 1, 5, 13, 18, 33
    bool updateStatus = false;   // flags 1, 2
    bool refreshMonitor = false; // flags 1, 2, 19..24, 26, 29, 32
};
// isSet(n): whether change flag n is set.
template <class IsSet>
UnitChangeReactions ReactionsToUnitChange(IsSet isSet)
{
    UnitChangeReactions reactions;
    // Nothing in the unit object raises flag 15: the title also follows the
    // flags of what it shows (connection state, the file listing that tells an
    // erased preset, configuration base read, active configuration name, system
    // settings with the unit's name).
    reactions.updateTitle = isSet(15) || isSet(1) || isSet(5) || isSet(13) || isSet(18) || isSet(33);
    reactions.updateStatus = isSet(1) || isSet(2);
    for (const int flag : {1, 2, 19, 20, 21, 22, 23, 24, 26, 29, 32})
        reactions.refreshMonitor = reactions.refreshMonitor || isSet(flag);
    return reactions;
}

// The test-call mode ("dialloop"): every 5 s each line of the selected unit
// dials "3<3 + line>" to HOLD when it is free and is dropped otherwise.
struct TestCallStep {
    bool dial = false; // false: drop
    std::string number;
};
TestCallStep TestCallStepForLine(int line, bool lineFree);
