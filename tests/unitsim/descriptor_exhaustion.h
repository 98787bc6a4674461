#pragma once
// A server of the simulated unit when the process runs out of descriptors: a
// client connects while the server cannot accept. Its thread must rest instead
// of polling the readable listener again and again, and take the client once
// descriptors come free. Run in a child process (support/child_process.h), so
// that running out touches no other test.
#include <cstdint>
#include <functional>

namespace unitsimtest {

// Exit codes of the child, one per step that can fail.
enum DescriptorStep { kPassed = 0, kNoServer, kNoSocket, kNotExhausted, kNoBackoff, kSpins, kNoRecovery };

struct ServerUnderTest {
    std::uint16_t port = 0;
    std::function<bool()> backedOff;           // an accept failed and the listener rests
    std::function<std::uint64_t()> loopPasses; // passes of the server's poll loop so far
    std::function<bool()> tookClient;          // the waiting client was taken
};

// Runs the steps above against a started server; the step that failed, or kPassed.
int RunOutOfDescriptors(const ServerUnderTest& server);

// Runs child (which starts a server and returns RunOutOfDescriptors' step) in a
// process of its own and expects kPassed.
void ExpectPassedInChildProcess(int (*child)());

} // namespace unitsimtest
