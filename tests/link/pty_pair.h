#pragma once
// A pseudo-terminal pair for serial-port tests: the test plays the far end on
// the master side; the link opens the terminal at Path(). The terminal side is
// held open here (raw) so that the pair never hangs up between the link's
// opens and closes.
#include "platform/unique_fd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

class PtyPair {
public:
    PtyPair()
    {
        m_master.Reset(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        const int master = m_master.Get();
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return;
        char name[128] = {};
        if (::ptsname_r(master, name, sizeof(name)) != 0)
            return;
        m_path = name;
        m_slave.Reset(::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        termios t{};
        if (m_slave.IsOpen() && ::tcgetattr(m_slave.Get(), &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(m_slave.Get(), TCSANOW, &t);
        }
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool IsOpen() const { return m_master.IsOpen() && m_slave.IsOpen(); }
    const std::string& Path() const { return m_path; }
    int Master() const { return m_master.Get(); }

    // Writes from the far end.
    void Send(const std::vector<std::uint8_t>& bytes)
    {
        ASSERT_EQ(::write(Master(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Reads what the link wrote until `done(all bytes so far)` holds or the time is up.
    template <class Done>
    std::vector<std::uint8_t> ReadUntil(Done done, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done(m_read)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd fd{Master(), POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                continue;
            std::uint8_t buffer[4096];
            const ssize_t got = ::read(Master(), buffer, sizeof buffer);
            if (got > 0)
                m_read.insert(m_read.end(), buffer, buffer + got);
        }
        return m_read;
    }

private:
    platform::UniqueFd m_master;
    platform::UniqueFd m_slave; // closed before the master
    std::string m_path;
    std::vector<std::uint8_t> m_read;
};
