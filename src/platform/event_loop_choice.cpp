#include "platform/event_loop_choice.h"

#include <cstdlib>

namespace platform {

void PreferQtsOwnEventLoop()
{
    // Qt reads the variable when it makes a thread's event dispatcher.
    ::setenv("QT_NO_GLIB", "1", 1);
}

} // namespace platform
