// Shared main of every test executable: the platform window stand-in runs on
// QtCore's event loop, so a core application object exists for the whole run.
#include "platform/event_loop_choice.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The loop the program runs on.
    platform::PreferQtsOwnEventLoop();
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
