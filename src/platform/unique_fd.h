#pragma once
// UniqueFd: the one owner of a raw file descriptor (a file, a socket, a
// terminal, an eventfd, a pidfd). It closes the descriptor when it goes or is
// given another; moving hands the descriptor on. -1 stands for none.
namespace platform {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept : m_fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const noexcept { return m_fd; }
    bool IsOpen() const noexcept { return m_fd >= 0; }
    // Gives the descriptor up without closing it; the owner holds none afterwards.
    [[nodiscard]] int Release() noexcept;
    // Closes the descriptor held (if any) and takes fd; given the one it holds,
    // it keeps it open.
    void Reset(int fd = -1) noexcept;
    // Closes the descriptor now and tells whether close succeeded, for callers
    // that must know (a file's last write error can show only here; errno
    // then says which). True when none was held.
    bool Close() noexcept;

private:
    int m_fd = -1;
};

} // namespace platform
