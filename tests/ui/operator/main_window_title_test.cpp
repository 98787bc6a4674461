// The main window's title from the selected unit.
#include "ui/operator/main_window_title.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds the window title from a plain struct of facts and checks the exact text, so no window or
// unit is needed. One fully filled set of facts is the base; the rows change a few fields of a
// copy, which shows what each part of the title depends on. The last test covers the helper that
// cuts the preset name out of a file name.
TEST(MainWindowTitle, NamesStationSystemInterfacePresetAndInstance)
{
    MainWindowTitleFacts online;
    online.hasUnit = true;
    online.connected = true;
    online.lineInterfaceName = "POTS";
    online.systemName = "Studio 1";
    online.ownStationName = "Studio A";
    online.activeConfigFile = "A:NEWS.CFG";

    struct Case {
        const char* what;
        MainWindowTitleFacts facts;
        const char* title;
    };
    std::vector<Case> cases;
    cases.push_back({"online with a preset", online, "Studio A : ROVAN QX4 Riredovo - Studio 1 : POTS (NEWS)"});
    // Rows store their own copy of the facts, so this one can be changed for the next row; fields
    // not reset carry over.
    MainWindowTitleFacts facts = online;
    facts.activeConfigFile = "R:TMPCFGB.CFG";
    cases.push_back(
        {"a temporary configuration is no preset", facts, "Studio A : ROVAN QX4 Riredovo - Studio 1 : POTS"});
    facts.activeConfigFile = "A:STARTUP.CFD";
    cases.push_back({"nor is the start-up one", facts, "Studio A : ROVAN QX4 Riredovo - Studio 1 : POTS"});
    facts.activeConfigFile = "NOCOLON";
    cases.push_back(
        {"a name without colon is used whole", facts, "Studio A : ROVAN QX4 Riredovo - Studio 1 : POTS (NOCOLON)"});
    facts = online;
    // The file name is still set; the flag alone removes "(NEWS)".
    facts.activeConfigFileErased = true;
    cases.push_back({"an erased preset is named no more", facts, "Studio A : ROVAN QX4 Riredovo - Studio 1 : POTS"});
    facts = online;
    facts.systemName.clear();
    cases.push_back({"no system name", facts, "Studio A : ROVAN QX4 Riredovo : POTS (NEWS)"});
    facts = online;
    // System and interface names stay filled, so it is the missing connection that drops them from
    // the title.
    facts.connected = false;
    facts.activeConfigFile.clear();
    cases.push_back({"offline: neither name nor interface", facts, "Studio A : ROVAN QX4 Riredovo"});
    // Continues from the offline facts above, hence no system or interface name before the suffix.
    facts.instance = 2;
    cases.push_back({"a second instance says so", facts, "Studio A : ROVAN QX4 Riredovo - 2. Instance"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MainWindowTitle(c.facts).value_or("<none>"), c.title);
    }
}

TEST(MainWindowTitle, WithoutAUnitTheTitleStays)
{
    // Default facts have no unit; the empty optional differs from an empty title.
    EXPECT_FALSE(MainWindowTitle(MainWindowTitleFacts{}).has_value());
}

TEST(MainWindowTitle, PresetNameIsBetweenColonAndDot)
{
    EXPECT_EQ(PresetNameOfFile("A:NEWS.CFG"), "NEWS");
    // The name is cut only when both colon and dot are there; with one missing, the whole text
    // comes back.
    EXPECT_EQ(PresetNameOfFile("A:NEWS"), "A:NEWS");
    EXPECT_EQ(PresetNameOfFile("NEWS.CFG"), "NEWS.CFG");
    EXPECT_EQ(PresetNameOfFile("A:.CFG"), "");
}

} // namespace
