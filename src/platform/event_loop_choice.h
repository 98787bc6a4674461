#pragma once
// The event loop the program's threads run. Qt's default on Linux runs it on
// GLib's main loop, whose wake-up writes to an event descriptor for every event
// posted, also for one a busy thread posts to itself. The window thread posts a
// notice for each burst of received telegrams and each change of a unit, so
// with thirty units coming online those writes alone cost it a tenth of its
// time. Qt's own loop wakes a thread once until it looks at its events again;
// nothing in the program runs on a GLib main loop.
namespace platform {

// Call before the Qt application object exists; the threads that get their
// event loop later follow the same choice.
void PreferQtsOwnEventLoop();

} // namespace platform
