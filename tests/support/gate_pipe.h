#pragma once
// A pipe a process of a test (a forked child) waits on until the test lets
// it go on: where nothing from outside can time a step, the test holds it.
#include "platform/unique_fd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

struct GatePipe {
    GatePipe()
    {
        int ends[2] = {-1, -1};
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        read.Reset(ends[0]);
        write.Reset(ends[1]);
    }
    // Lets one waiter go on.
    void LetGo() const { EXPECT_EQ(::write(write.Get(), "g", 1), 1); }
    // Waits until the test lets this process go on; false when it never will.
    bool Wait() const
    {
        char byte = 0;
        ssize_t got = 0;
        while ((got = ::read(read.Get(), &byte, 1)) < 0 && errno == EINTR) {}
        return got == 1;
    }
    platform::UniqueFd read;
    platform::UniqueFd write;
};

} // namespace testsupport
