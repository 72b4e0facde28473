// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulator/pty_line.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace simulator {

namespace {
// While no program holds the port the master reports a hang-up at once;
// look again after this pause instead of spinning.
constexpr std::chrono::milliseconds kIdleRecheck{10};
// A reply byte that finds no room in the terminal for this long is dropped.
constexpr std::chrono::milliseconds kWriteRoomWait{1000};
} // namespace

std::optional<PtyLine> PtyLine::open()
{
    // Raw from the start: in the default line discipline the bytes would be
    // echoed and newlines translated before a program sets the port up.
    termios raw{};
    cfmakeraw(&raw);
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, &raw, nullptr) != 0)
        return std::nullopt;
    // Only the programs hold the slave, so that a program can lock it for
    // itself; the master keeps the terminal alive in between.
    ::close(slave);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    // Never block in write: a program that stops reading must not hang the
    // adapter past a stop request.
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    return PtyLine(master, name);
}

PtyLine::PtyLine(PtyLine&& other) noexcept
    : master_(other.master_), portPath_(std::move(other.portPath_)), closedByProgram_(other.closedByProgram_)
{
    other.master_ = -1;
}

PtyLine::~PtyLine()
{
    if (master_ >= 0)
        ::close(master_);
}

std::vector<std::uint8_t> PtyLine::receive(std::chrono::milliseconds wait)
{
    pollfd p{master_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(wait.count()));
    if (ready <= 0)
        return {};
    if (p.revents & POLLIN) {
        std::uint8_t buffer[64];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            closedByProgram_ = false;
            return {buffer, buffer + n};
        }
        // EIO: the program closed the port just now.
    }
    closedByProgram_ = true;
    std::this_thread::sleep_for(std::min(wait, kIdleRecheck));
    return {};
}

bool PtyLine::writeByte(std::uint8_t byte)
{
    // Writing to the master still works once the program has closed the
    // port; the rest of the reply would wait in the terminal and be read as
    // the start of the next one, so a hang-up ends the reply.
    pollfd hangUp{master_, 0, 0};
    if (::poll(&hangUp, 1, 0) == 1 && (hangUp.revents & POLLHUP)) {
        closedByProgram_ = true;
        return false;
    }
    if (::write(master_, &byte, 1) == 1)
        return true;
    if (errno == EAGAIN) {
        pollfd p{master_, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(kWriteRoomWait.count())) == 1 && (p.revents & POLLOUT))
            return ::write(master_, &byte, 1) == 1;
        return false;
    }
    // EINTR: a stop request.
    return false;
}

} // namespace simulator
