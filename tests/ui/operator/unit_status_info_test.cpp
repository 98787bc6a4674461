// What the status window over a tile says for each state of its unit, and
// that texts from the unit or its configuration never break the rich text.
#include "ui/operator/unit_status_info.h"

#include "controls/drawing/rtf_reader.h"
#include "link/comm_interface.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// The text the rich text shows.
std::string Shown(const std::string& rtf)
{
    // A failed read is recorded with the RTF but does not end the test, so the caller's comparison
    // still runs on whatever the document holds. Trimming also drops a trailing paragraph break,
    // which lets callers compare whole messages exactly.
    QTextDocument document;
    EXPECT_TRUE(SetDocumentFromRtf(document, rtf)) << rtf;
    // The templates put a blank before the text.
    return document.toPlainText().trimmed().toStdString();
}

// Looks for a fragment in the text as displayed, not in the RTF source, so control words and
// escapes between the characters do not matter.
bool Shows(const UnitStatusView& view, const std::string& text)
{
    return Shown(view.rtf).find(text) != std::string::npos;
}

// The state with nothing to report: built unchanged, it gives neither show nor pending. Tests
// start here and alter single facts, so what then appears comes from that one change.
UnitStatusFacts Synchronised()
{
    UnitStatusFacts facts;
    facts.connectionState = 4;
    facts.interfaceType = CCommInterface::kUdp;
    facts.infoBaseRead = facts.allPhasesDone = facts.infoAndListingRead = true;
    facts.ownStation = 3;
    return facts;
}

// A locked line on top of the synchronised state. The mode keeps its default, and an empty text
// selects the built-in message instead of a custom one.
UnitStatusFacts NightService(std::string text, int destination)
{
    UnitStatusFacts facts = Synchronised();
    facts.ownLinesLocked = true;
    facts.nightServiceText = std::move(text);
    facts.lockDestination = destination;
    // Numbers and names are filled in step, so a wrong index is visible in the text: destination 2
    // must give both "Desk 2" and "555-2".
    for (int d = 0; d < kNightServiceDestinationCount; ++d) {
        facts.destinationNumbers.push_back("555-" + std::to_string(d));
        facts.destinationNames.push_back("Desk " + std::to_string(d));
    }
    return facts;
}

TEST(UnitStatusInfo, NoConnectionNamesTheLinkToCheckAndShowsEvenAfterHide)
{
    // The -1 row stands for an interface type that matches none of the named ones; it gets the
    // same general hint as TCP.
    const struct {
        int type;
        const char* hint;
    } cases[] = {{CCommInterface::kUdp, "Please check the LAN connection."},
                 {CCommInterface::kRs232, "Please check the RS232 connection."},
                 {CCommInterface::kTcp, "Please check the LAN or RS232 connection."},
                 {-1, "Please check the LAN or RS232 connection."}};
    for (const auto& c : cases) {
        UnitStatusFacts facts;
        facts.interfaceType = c.type;
        // The second argument is the operator's earlier hide, the third the previous pending flag.
        // Both go in opposite to what is expected back, so the results cannot be mere copies of
        // the inputs.
        const UnitStatusView view = BuildUnitStatusView(facts, true, false);
        EXPECT_TRUE(view.show);
        EXPECT_TRUE(view.pending);
        EXPECT_FALSE(view.hiddenByOperator);
        EXPECT_TRUE(Shows(view, "There is no connection to the")) << c.type;
        EXPECT_TRUE(Shows(view, c.hint)) << c.type;
    }
}

TEST(UnitStatusInfo, BootStatesShowUnlessHiddenAndSevenOrEightHide)
{
    // Status 3 is the hidden row: the view is not shown, yet stays pending. Status 10 lies past
    // the reported values and, with all else synchronised, leaves nothing to show.
    const struct {
        std::uint32_t status;
        bool hidden;
        bool show;
        bool pending;
    } cases[] = {{1, false, true, true},   {6, false, true, true},   {9, false, true, true},   {3, true, false, true},
                 {7, false, false, false}, {8, false, false, false}, {10, false, false, false}};
    for (const auto& c : cases) {
        UnitStatusFacts facts = Synchronised();
        facts.bootStatus = c.status;
        // Pending goes in as true, so the false expected for 7, 8 and 10 proves that it is
        // cleared, not just left alone.
        const UnitStatusView view = BuildUnitStatusView(facts, c.hidden, true);
        EXPECT_EQ(view.show, c.show) << c.status;
        EXPECT_EQ(view.pending, c.pending) << c.status;
        EXPECT_EQ(view.hiddenByOperator, c.hidden) << c.status;
    }
}

TEST(UnitStatusInfo, AlarmsAreListedNotCentredWithTheirHeading)
{
    UnitStatusFacts facts = Synchronised();
    facts.alarms = {"Power Supply 1"};
    UnitStatusView view = BuildUnitStatusView(facts, false, false);
    EXPECT_TRUE(view.show);
    EXPECT_TRUE(view.pending);
    EXPECT_TRUE(Shows(view, "The following alarm is active:"));

    // A second entry switches the heading from singular to plural.
    facts.alarms.push_back("AES/EBU Input 1 : 48 kHz");
    view = BuildUnitStatusView(facts, false, false);
    EXPECT_TRUE(Shows(view, "The following alarms are active:"));
    EXPECT_TRUE(Shows(view, "AES/EBU Input 1 : 48 kHz"));
    // In RTF \qc centres a paragraph and \fs counts half points, so \fs14 is 7 point type. Both
    // are checked in the source because the plain text does not carry them.
    EXPECT_EQ(view.rtf.find("\\qc"), std::string::npos);
    EXPECT_NE(view.rtf.find("\\fs14"), std::string::npos);

    // Hidden by the operator: pending, not shown.
    view = BuildUnitStatusView(facts, true, false);
    EXPECT_FALSE(view.show);
    EXPECT_TRUE(view.pending);
}

TEST(UnitStatusInfo, ControlPortThenNothingThenSynchronising)
{
    UnitStatusFacts facts = Synchronised();
    facts.ownStation = kControlPortStation;
    EXPECT_TRUE(Shows(BuildUnitStatusView(facts, false, false), "Control Port!"));
    facts.ownStation = 3;
    // Pending goes in as true and must come back false once nothing is left to report.
    UnitStatusView view = BuildUnitStatusView(facts, false, true);
    EXPECT_FALSE(view.show);
    EXPECT_FALSE(view.pending);

    // Still synchronising: pending keeps its value; hidden stays until the listing is read.
    facts.allPhasesDone = false;
    view = BuildUnitStatusView(facts, true, true);
    EXPECT_FALSE(view.show);
    EXPECT_TRUE(view.pending);
    EXPECT_TRUE(Shows(view, "Synchronising with ROVAN QX4 system ..."));
    // Without the listing the operator's hide is dropped: hidden goes in as true, comes back
    // false, and the view shows again.
    facts.infoAndListingRead = false;
    view = BuildUnitStatusView(facts, true, false);
    EXPECT_TRUE(view.show);
    EXPECT_FALSE(view.hiddenByOperator);
}

TEST(UnitStatusInfo, NightServiceShowsEvenAfterHideWithItsOwnColoursAndButton)
{
    // The empty text brings up the built-in message, and the hide passed in below does not
    // suppress it.
    UnitStatusFacts facts = NightService("", 0);
    UnitStatusView view = BuildUnitStatusView(facts, true, false);
    EXPECT_TRUE(view.show);
    EXPECT_EQ(view.buttonText, "SWITCH OFF");
    EXPECT_EQ(view.windowColour, 0x501650u);
    EXPECT_EQ(view.textColour, 0x360036u);
    EXPECT_EQ(view.ownerCommand, kSwitchOffNightServiceCommand);
    EXPECT_FALSE(view.pending);
    EXPECT_TRUE(Shows(view, "Night Service is active!"));
    facts.nightServiceMode = 1;
    EXPECT_TRUE(Shows(BuildUnitStatusView(facts, false, false), "Incoming calls will be transferred"));
    // Night service alone leaves pending false; an alarm beside it sets the flag.
    facts.alarms = {"Power Supply 1"};
    EXPECT_TRUE(BuildUnitStatusView(facts, false, false).pending);
}

TEST(UnitStatusInfo, NightServiceMessageFillsItsDestination)
{
    // A placeholder is replaced wherever it occurs, twice in the third row. Entries run from 0 to
    // 11, so 11 is the last that resolves and 12 the first that gives "?". In the nested row just
    // the inner {name} matches, and the braces around it stay as plain text.
    const struct {
        const char* text;
        int destination;
        const char* shown;
    } cases[] = {
        {"Calls go to {name}\n{number}", 2, "Calls go to Desk 2\n555-2"},
        {"No placeholders here", 2, "No placeholders here"},
        {"To {name} at {number}, {name}", 11, "To Desk 11 at 555-11, Desk 11"},
        // No locked line: the placeholders stay.
        {"To {name} at {number}", -1, "To {name} at {number}"},
        // A destination the configuration has no entry for shows as "?".
        {"To {name} at {number}", 12, "To ? at ?"},
        {"To {name} at {number}", 15, "To ? at ?"},
        {"{nam{name}e}", 0, "{namDesk 0e}"},
    };
    for (const auto& c : cases) {
        const UnitStatusView view = BuildUnitStatusView(NightService(c.text, c.destination), false, false);
        EXPECT_EQ(Shown(view.rtf), c.shown) << c.text;
    }
}

TEST(UnitStatusInfo, TextsFromTheUnitShowAsWritten)
{
    // Control characters of the rich text, a control word and characters beyond ASCII.
    const std::string hostile = "C:\\Night {\\b0 }\\par}} Grüße \xE2\x82\xAC";
    // The hostile characters arrive by two routes, the message itself and the name put in for
    // {name}; each needs escaping. Unescaped, the name's brace would open a new RTF group and its
    // final backslash would swallow the character after it.
    UnitStatusFacts facts = NightService(hostile + " {name}", 0);
    facts.destinationNames[0] = "{\\rtf1 Desk}\\";
    UnitStatusView view = BuildUnitStatusView(facts, false, false);
    EXPECT_EQ(Shown(view.rtf), hostile + " {\\rtf1 Desk}\\");
    // The document still ends where the window's template ends it.
    EXPECT_EQ(view.rtf.substr(view.rtf.size() - 8), "\\b0\\par}");

    // Alarm texts are a third route into the RTF. Starting again from the synchronised state
    // removes the night service message, so the alarm list is what shows.
    facts = Synchronised();
    facts.alarms = {"In {1}\\x", "Kanal \xC3\xA4"};
    view = BuildUnitStatusView(facts, false, false);
    EXPECT_TRUE(Shows(view, "In {1}\\x"));
    EXPECT_TRUE(Shows(view, "Kanal \xC3\xA4"));
}

TEST(UnitStatusInfo, AMinimisedOwnerChangesNothing)
{
    // These facts describe a missing connection, which otherwise shows and clears the operator's
    // hide. The minimised owner takes precedence, and both flags come back as they went in.
    UnitStatusFacts facts;
    facts.parentMinimised = true;
    const UnitStatusView view = BuildUnitStatusView(facts, true, true);
    EXPECT_FALSE(view.changes);
    EXPECT_TRUE(view.hiddenByOperator);
    EXPECT_TRUE(view.pending);
}

} // namespace
