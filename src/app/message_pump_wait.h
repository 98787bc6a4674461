#pragma once
// Waiting on the UI thread while its event loop keeps running (posted commands,
// timers), and the program's request to end that such waits give way to.
//
// The quit request stands in for a quit message waiting in the UI thread's
// queue: it is process-wide, set from any thread, and stays set until the
// program's main loop (or a test) takes it away with ClearQuitRequest.
#include <cstdint>

void PostQuitRequest();
bool IsQuitRequested();
void ClearQuitRequest();

// Runs the calling thread's event loop for the given time. Returns 0 as soon as a
// quit request is seen (it is left set), 1 when the time is up. A wait of 0 lets
// the events already waiting run once and returns 1 unless a quit is requested.
int WaitWithMessagePump(std::uint32_t milliseconds);
