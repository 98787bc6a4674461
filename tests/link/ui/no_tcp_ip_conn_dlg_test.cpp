// The no-connection window as the operator meets it: the unit's address in the
// text, "Connect" (a real click) hides it and tries again, Escape leaves it.
#include "link/ui/no_tcp_ip_conn_dlg.h"

#include "controls/buttons/vex_button.h"
#include "window_test_support.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class NoConnectionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
        owner.resize(500, 300);
        owner.show();
        ASSERT_TRUE(window.CreateModeless(&owner));
    }

    windowtest::LanguageResources resources;
    QWidget owner;
    int attempts = 0;
    // Destroyed before owner because it is declared after it. CreateModeless makes it a child of
    // owner, and a QWidget deletes the children it still has, which would be fatal for a member
    // object. The callback counts retries, so a test can tell a retry from a mere hide.
    CNoTcpIpConnDlg window{[this] {
        ++attempts;
    }};
};

TEST_F(NoConnectionWindowTest, TextNamesTheAddressAndShowsTheWindow)
{
    // CreateModeless leaves the window hidden; setting the connection text is what shows it.
    EXPECT_FALSE(window.isVisible());
    window.SetConnectionText("192.168.1.20:10000");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.parentWidget(), &owner);
    EXPECT_EQ(window.Text(), "\nThere is no TCP/IP connection to address\n\n192.168.1.20:10000\n\nPress button to try "
                             "to build up a new connection.");
}

TEST_F(NoConnectionWindowTest, ConnectHidesAndTriesAgainEscapeDoesNothing)
{
    window.SetConnectionText("10.0.0.5:10000");
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(attempts, 0);
    // The click goes through the real button, so hiding and the callback are both reached by the
    // operator's path.
    const QPoint centre = window.ConnectButton()->rect().center();
    QTest::mouseClick(window.ConnectButton(), Qt::LeftButton, {}, centre);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(attempts, 1);
}

} // namespace
