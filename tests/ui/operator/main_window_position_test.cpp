// The main window's place on the screen outlives the program: closing writes
// it to the program's registry file, the next start puts the window there.
#include "console_fixture.h"

#include "app/settings_paths.h"
#include "platform/registry.h"

#include <QTest>

namespace {

using namespace consoletest;

class MainWindowPositionTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        UseUdpSlot(0, 9);
    }
    // Opens the window, puts it at `at` and closes it as the operator does (Exit).
    void RunAndCloseAt(QPoint at)
    {
        OpenWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->move(at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->pos() == at; }, 5000));
        QAction* exit = menutest::FindAction(window->MenuBar()->actions(), "&Exit");
        ASSERT_NE(exit, nullptr);
        exit->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
        window.reset();
    }
    // The stored value as a new run of the program reads it from disk.
    static QPoint Stored()
    {
        const platform::Registry registry(kCompanyFolderName, kApplicationName);
        return {registry.GetInt("GUI", "X", -1), registry.GetInt("GUI", "Y", -1)};
    }
};

TEST_F(MainWindowPositionTest, TheNextStartOpensTheWindowWhereTheLastRunClosedIt)
{
    RunAndCloseAt({123, 87});
    EXPECT_EQ(Stored(), QPoint(123, 87));

    OpenWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->pos(), QPoint(123, 87));
    window.reset();

    // Pushed off the screen's edge (as far as a minimised window is): not stored.
    for (const QPoint off : {QPoint(-10, 40), QPoint(40, -10), QPoint(-32000, -32000)}) {
        RunAndCloseAt(off);
        EXPECT_EQ(Stored(), QPoint(123, 87)) << off.x() << "," << off.y();
    }
    RunAndCloseAt({-9, -9});
    EXPECT_EQ(Stored(), QPoint(-9, -9));
}

} // namespace
