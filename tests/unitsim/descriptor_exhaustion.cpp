#include "descriptor_exhaustion.h"

#include "pc_side.h"
#include "platform/unique_fd.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace unitsimtest {

int RunOutOfDescriptors(const ServerUnderTest& server)
{
    const platform::UniqueFd client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const platform::UniqueFd spare(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!client.IsOpen() || !spare.IsOpen())
        return kNoSocket;
    // A low limit keeps filling the table quick; descriptors open above it stay open.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    // Closed on every way out, before the server goes: the sanitizers need
    // descriptors of their own to check its shutdown.
    std::vector<platform::UniqueFd> filler;
    for (int fd = ::dup(spare.Get()); fd >= 0; fd = ::dup(spare.Get()))
        filler.emplace_back(fd);
    if (errno != EMFILE)
        return kNotExhausted;

    // The kernel completes the connection; only the server's accept fails.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(client.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return kNoSocket;
    if (!Eventually(server.backedOff))
        return kNoBackoff;
    // Over half a second a resting listener wakes the loop a few times (one try
    // per rest of 100 ms); a spinning one many thousand times. A slow machine
    // only makes the count smaller.
    const std::uint64_t before = server.loopPasses();
    std::this_thread::sleep_for(500ms);
    const std::uint64_t passes = server.loopPasses() - before;
    std::fprintf(stderr, "loop passes in 500 ms: %llu\n", static_cast<unsigned long long>(passes));
    if (passes > 50)
        return kSpins;

    filler.clear();
    if (!Eventually(server.tookClient))
        return kNoRecovery;
    return kPassed;
}

void ExpectPassedInChildProcess(int (*child)())
{
    testsupport::ChildProcess process(child);
    ASSERT_TRUE(process.Started());
    const std::optional<int> exit = process.WaitForExit(60000ms);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, kPassed) << process.Stderr();
}

} // namespace unitsimtest
