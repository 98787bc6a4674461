/*
 * Tests a check box that sits on a group box's frame and switches the controls belonging to that
 * box. A fixture places the widgets side by side on one page, so a control belongs to the group by
 * its position or its id, not by its parent. Each test makes its own check on that page, attaches
 * it to the box and then reads the state of the widgets themselves after SetCheck, click or
 * ShowGroup. Settings such as the DPI source, the id list or hiding the check come before
 * attaching, which applies them at once.
 */
#include "button_test_support.h"

#include "controls/buttons/group_check.h"
#include "platform/gui/dialog_controls.h"
#include "platform/gui/dpi_scaler.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <array>

namespace {

// A settings page: a group box with two edits inside, a background picture that
// covers the whole box, and an edit outside the box.
class GroupCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The box spans x 20 to 220 and y 20 to 120. Both inside edits lie wholly within it, while
        // the outside edit starts at y 150, below its bottom edge.
        page.resize(300, 200);
        background.setGeometry(0, 0, 300, 200);
        box.setGeometry(20, 20, 200, 100);
        inside1.setGeometry(40, 50, 100, 20);
        inside2.setGeometry(40, 80, 100, 20);
        outside.setGeometry(40, 150, 100, 20);
        platform::gui::SetControlId(box, 1200);
        platform::gui::SetControlId(inside1, 1201);
        platform::gui::SetControlId(inside2, 1202);
        platform::gui::SetControlId(outside, 1203);
    }

    // Declared first and so destroyed last: the child widgets are members too, and must detach
    // from the page before it would delete its remaining children.
    QWidget page;
    QLabel background{&page};
    QGroupBox box{"Caller database", &page};
    QLineEdit inside1{&page};
    QLineEdit inside2{&page};
    QLineEdit outside{&page};
};

TEST_F(GroupCheckTest, AttachPlacesTheCheckOnTheFrameAtTheScreenDpi)
{
    struct Case {
        int dpi;
        int extra;
        int indent;
    };
    // MulDiv rounds: 25 x 144 / 96 = 37.5 -> 38.
    for (const Case c : {Case{96, 25, 10}, Case{144, 38, 15}}) {
        SCOPED_TRACE(c.dpi);
        CGroupCheck check("&Use the database", &page);
        // A fixed DPI makes the expected pixels independent of the screen the test runs on.
        check.SetScreenDpiSource([dpi = c.dpi] { return std::optional<ScreenDpi>(ScreenDpi{dpi, dpi}); });
        check.Attach(&box, false, false, true);
        // Measured without the ampersand, which only marks the shortcut key and takes no width.
        const int textWidth = QFontMetrics(check.font()).horizontalAdvance("Use the database");
        EXPECT_EQ(check.width(), textWidth + c.extra);
        EXPECT_EQ(check.x(), 20 + c.indent);
        EXPECT_EQ(check.y(), 20);
        EXPECT_EQ(box.title(), "");
        // Attach has emptied the title, so it is put back for the next round to start from the
        // same box.
        box.setTitle("Caller database");
    }
}

TEST_F(GroupCheckTest, CheckEnablesTheControlsOverTheBox)
{
    CGroupCheck check("Active", &page);
    check.Attach(&box, false, false, true);
    const std::vector<QWidget*> group = check.GroupControls();
    EXPECT_EQ(group, (std::vector<QWidget*>{&inside1, &inside2}));

    // The last case returns to 1 to show that a disabled group comes back.
    struct Case {
        int check;
        bool enabled;
    };
    // An indeterminate check disables the group.
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.check);
        check.SetCheck(c.check);
        EXPECT_EQ(check.GetCheck(), c.check);
        EXPECT_EQ(inside1.isEnabled(), c.enabled);
        EXPECT_EQ(inside2.isEnabled(), c.enabled);
        EXPECT_TRUE(outside.isEnabled());
        EXPECT_TRUE(background.isEnabled()); // covers the whole box: not part of it
    }

    // A click switches the group too.
    check.SetCheck(0);
    check.click();
    EXPECT_EQ(check.GetCheck(), 1);
    EXPECT_TRUE(inside1.isEnabled());
}

TEST_F(GroupCheckTest, ShowModeShowsAndHidesTheGroup)
{
    CGroupCheck check("Active", &page);
    check.Attach(&box, true, true, true);
    struct Case {
        int check;
        bool shown;
    };
    // An indeterminate check shows the group in show mode.
    for (const Case c : {Case{0, false}, Case{2, true}, Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.check);
        check.SetCheck(c.check);
        // The page is never shown, so isVisible would be false throughout; isHidden tells whether
        // the widget itself was hidden.
        EXPECT_EQ(!inside1.isHidden(), c.shown);
        EXPECT_EQ(!inside2.isHidden(), c.shown);
        EXPECT_EQ(!box.isHidden(), c.shown); // hide group box
        EXPECT_FALSE(outside.isHidden());
    }
    // Unlike a change of the check, this hides the check box as well. The loop left the check at 0
    // with the group hidden, yet ShowGroup(true) brings inside1 back.
    check.ShowGroup(false);
    EXPECT_TRUE(check.isHidden());
    EXPECT_TRUE(box.isHidden());
    check.ShowGroup(true);
    EXPECT_FALSE(check.isHidden());
    EXPECT_FALSE(inside1.isHidden());
}

TEST_F(GroupCheckTest, IdListNamesTheGroup)
{
    CGroupCheck check("Active", &page);
    platform::gui::SetControlId(check, 1299);
    // The list overrides position: 1203 lies outside the box but joins the group, and inside2 lies
    // over the box but stays out.
    const std::array<int, 3> ids = {1201, 1203, 4711}; // a missing id is skipped
    check.SetIdList(ids);
    check.AttachById(1200, false, false);
    EXPECT_EQ(check.GroupBox(), &box);
    EXPECT_EQ(check.GroupControls(), (std::vector<QWidget*>{&inside1, &outside}));
    // No SetCheck came before this: attaching alone applies the unchecked state to the listed
    // controls.
    EXPECT_FALSE(inside1.isEnabled());
    EXPECT_FALSE(outside.isEnabled());
    EXPECT_TRUE(inside2.isEnabled());

    // An empty list does not leave the group empty.
    check.SetIdListAndModes({}, true, false);
    EXPECT_TRUE(check.ShowMode());
    EXPECT_EQ(check.GroupControls().size(), 2u);
}

// A hidden check box leaves the group box to show the state.
TEST_F(GroupCheckTest, HiddenCheckSwitchesTheGroupBox)
{
    CGroupCheck check("Active", &page);
    check.hide();
    // With the check hidden and the last flag false, the box keeps its title, and SetCheck then
    // enables or disables the box itself.
    check.Attach(&box, false, false, false);
    EXPECT_EQ(box.title(), "Caller database");
    check.SetCheck(0);
    EXPECT_FALSE(box.isEnabled());
    check.SetCheck(1);
    EXPECT_TRUE(box.isEnabled());
}

} // namespace
