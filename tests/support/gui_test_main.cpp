// Main of the test executables that open windows: a full QApplication (the
// scripts run them with QT_QPA_PLATFORM=offscreen).
#include "platform/event_loop_choice.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Test discovery runs the executable during the build, where no display may exist.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    // The loop the program runs on.
    platform::PreferQtsOwnEventLoop();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
