#include "platform/unique_fd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

using platform::UniqueFd;

namespace {

bool IsOpenDescriptor(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// Both ends of a fresh pipe: two descriptors the test may close.
struct Pipe {
    Pipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
    int fds[2] = {-1, -1};
};

} // namespace

TEST(UniqueFd, ClosesWhatItOwnsWhenItGoes)
{
    Pipe pipe;
    {
        UniqueFd owner(pipe.fds[0]);
        EXPECT_TRUE(owner.IsOpen());
        EXPECT_EQ(owner.Get(), pipe.fds[0]);
    }
    EXPECT_FALSE(IsOpenDescriptor(pipe.fds[0]));
    UniqueFd other(pipe.fds[1]);
}

TEST(UniqueFd, EmptyOwnerHoldsNone)
{
    UniqueFd none;
    EXPECT_FALSE(none.IsOpen());
    EXPECT_EQ(none.Get(), -1);
    EXPECT_TRUE(none.Close());
    EXPECT_EQ(none.Release(), -1);
}

TEST(UniqueFd, MovingHandsTheDescriptorOn)
{
    Pipe pipe;
    UniqueFd first(pipe.fds[0]);
    UniqueFd second(std::move(first));
    EXPECT_FALSE(first.IsOpen()); // NOLINT(bugprone-use-after-move): moved-from state is part of the contract
    EXPECT_EQ(second.Get(), pipe.fds[0]);

    // Assigning closes what the target held before.
    UniqueFd third(pipe.fds[1]);
    third = std::move(second);
    EXPECT_FALSE(IsOpenDescriptor(pipe.fds[1]));
    EXPECT_EQ(third.Get(), pipe.fds[0]);
    EXPECT_TRUE(IsOpenDescriptor(pipe.fds[0]));

    auto& alias = third;
    third = std::move(alias); // onto itself: still held, still open
    EXPECT_EQ(third.Get(), pipe.fds[0]);
    EXPECT_TRUE(IsOpenDescriptor(pipe.fds[0]));
}

TEST(UniqueFd, ReleaseGivesUpWithoutClosing)
{
    Pipe pipe;
    int released = -1;
    {
        UniqueFd owner(pipe.fds[0]);
        released = owner.Release();
        EXPECT_FALSE(owner.IsOpen());
    }
    EXPECT_EQ(released, pipe.fds[0]);
    EXPECT_TRUE(IsOpenDescriptor(released));
    UniqueFd cleanup[] = {UniqueFd(pipe.fds[0]), UniqueFd(pipe.fds[1])};
}

TEST(UniqueFd, ResetClosesTheOldAndTakesTheNew)
{
    Pipe pipe;
    UniqueFd owner(pipe.fds[0]);
    owner.Reset(pipe.fds[1]);
    EXPECT_FALSE(IsOpenDescriptor(pipe.fds[0]));
    EXPECT_EQ(owner.Get(), pipe.fds[1]);

    owner.Reset(pipe.fds[1]); // the same one again: kept open
    EXPECT_TRUE(IsOpenDescriptor(pipe.fds[1]));

    owner.Reset();
    EXPECT_FALSE(owner.IsOpen());
    EXPECT_FALSE(IsOpenDescriptor(pipe.fds[1]));
}

TEST(UniqueFd, CloseReportsWhetherCloseSucceeded)
{
    Pipe pipe;
    UniqueFd good(pipe.fds[0]);
    EXPECT_TRUE(good.Close());
    EXPECT_FALSE(good.IsOpen());
    EXPECT_FALSE(IsOpenDescriptor(pipe.fds[0]));

    // A number closed behind the owner's back: close fails and says why.
    UniqueFd stale(pipe.fds[1]);
    ASSERT_EQ(::close(pipe.fds[1]), 0);
    errno = 0;
    EXPECT_FALSE(stale.Close());
    EXPECT_EQ(errno, EBADF);
    EXPECT_FALSE(stale.IsOpen());
}
