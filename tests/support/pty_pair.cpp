// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/pty_pair.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

// Holds both ends of a pseudo-terminal open from construction on, so bytes can be written before
// the program under test opens the slave by its path. hangUp and releaseSlave set their descriptor
// to -1 after closing it, so a test may call them early and the destructor can call them again.
// Reading and writing use the master and stop short on an error.
PtyPair::PtyPair()
{
    // A raw line discipline on both ends: with the default one, bytes written
    // to the master before the program opens the slave would be echoed back.
    termios raw{};
    cfmakeraw(&raw);
    char name[256] = {};
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        std::perror("openpty");
        std::abort();
    }
    slavePath_ = name;
}

PtyPair::~PtyPair()
{
    hangUp();
    releaseSlave();
}

void PtyPair::write(const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes; done makes the next round start behind them.
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

std::vector<std::uint8_t> PtyPair::read(std::size_t count, std::chrono::milliseconds timeout)
{
    std::vector<std::uint8_t> bytes;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (bytes.size() < count && master_ >= 0) {
        // The cast cuts off fractions, so less than one millisecond left counts as 0 and ends the
        // wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{master_, POLLIN, 0};
        // A timeout or an interrupted poll returns to the loop head, where the deadline decides.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        if (!(p.revents & POLLIN))
            break;
        std::uint8_t buffer[256];
        // Never takes more than is still missing, so later bytes wait for the next call: for a
        // count of 300, 256 at most and then the rest.
        const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (n <= 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

void PtyPair::hangUp()
{
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
}

void PtyPair::releaseSlave()
{
    if (slave_ >= 0)
        ::close(slave_);
    slave_ = -1;
}

} // namespace testsupport
