/*
 * Transfers, replaces and closes an owned descriptor, with any negative value meaning none.
 */
#include "platform/unique_fd.h"

#include <unistd.h>

namespace platform {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other)
        Reset(other.Release());
    return *this;
}

int UniqueFd::Release() noexcept
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void UniqueFd::Reset(int fd) noexcept
{
    if (m_fd >= 0 && m_fd != fd)
        ::close(m_fd);
    m_fd = fd;
}

bool UniqueFd::Close() noexcept
{
    // Giving it up first keeps the destructor from closing the same number again.
    const int fd = Release();
    return fd < 0 || ::close(fd) == 0;
}

} // namespace platform
