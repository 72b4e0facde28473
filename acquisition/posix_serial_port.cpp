// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/posix_serial_port.h"

#include <cerrno>
#include <optional>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace acquisition {

namespace {

using Clock = std::chrono::steady_clock;

// Bounds DELAY so that an absurd argument cannot overflow the clock.
constexpr std::chrono::hours kLongestDelay{24};
// Bounds how much discardInput drains from a line that keeps talking.
constexpr std::size_t kMostDiscardedBytes = 64 * 1024;

std::optional<speed_t> speedFor(int baudRate)
{
    switch (baudRate) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return std::nullopt;
    }
}

timespec timespecFor(Clock::duration duration)
{
    using namespace std::chrono;
    if (duration < Clock::duration::zero())
        duration = Clock::duration::zero();
    const auto whole = duration_cast<seconds>(duration);
    return timespec{static_cast<time_t>(whole.count()),
                    static_cast<long>(duration_cast<nanoseconds>(duration - whole).count())};
}

bool isWouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

bool applyLineSettings(termios& line, const LineSettings& settings)
{
    const auto speed = speedFor(settings.baudRate);
    if (!speed)
        return false;
    ::cfmakeraw(&line);
    line.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    line.c_cflag |= CLOCAL | CREAD | (settings.dataBits == 7 ? CS7 : CS8);
    if (settings.parity != Parity::None)
        line.c_cflag |= PARENB | (settings.parity == Parity::Odd ? PARODD : 0);
    if (settings.stopBits == 2)
        line.c_cflag |= CSTOPB;
    // VMIN=1: a hang-up then shows as POLLHUP and an empty read; with VMIN=0
    // it could not be told from a silent line.
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    return ::cfsetispeed(&line, *speed) == 0 && ::cfsetospeed(&line, *speed) == 0;
}

PosixSerialPort::PosixSerialPort(std::filesystem::path deviceDir, std::filesystem::path sysDir)
    : resolver_(deviceDir), folders_{std::move(deviceDir), std::move(sysDir)}
{
}

PosixSerialPort::~PosixSerialPort()
{
    CLOSECOM();
}

std::int16_t PosixSerialPort::OPENCOM(std::string_view modeText)
{
    CLOSECOM();
    const auto mode = parseModeText(modeText);
    if (!mode)
        return 0;
    const auto path = resolver_.devicePath(mode->portText);
    if (!path)
        return 0;

    // Look before opening: opening a real UART already raises its modem
    // lines, and opening a FIFO or a console must not happen at all.
    struct stat named {};
    if (::stat(path->c_str(), &named) != 0 || !S_ISCHR(named.st_mode) || isRefusedDevice(named.st_rdev))
        return 0;

    const int fd = ::open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    // The name may have been swapped between stat and open: check what was
    // really opened. flock is taken before anything changes on the line, so a
    // port busy in another program is left exactly as it was.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISCHR(opened.st_mode) || opened.st_rdev != named.st_rdev || !::isatty(fd)
        || isRefusedDevice(opened.st_rdev) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return 0;
    }
    if (::ioctl(fd, TIOCEXCL) != 0 || !configure(fd, mode->settings)) {
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return 0;
    }
    // Whatever arrived before the port was ours is no reply to us.
    ::tcflush(fd, TCIOFLUSH);
    fd_ = fd;
    hungUp_ = false;
    return 1;
}

void PosixSerialPort::CLOSECOM()
{
    if (fd_ < 0)
        return;
    // The exclusive flag belongs to the tty, not to our descriptor: left set,
    // it would keep a pty that someone else holds open locked after us.
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_); // releases the flock too
    fd_ = -1;
    hungUp_ = false;
}

void PosixSerialPort::TIMEINIT()
{
    readTimeout_ = kDefaultReadTimeout;
}

void PosixSerialPort::TIMEOUTS(std::int16_t milliseconds)
{
    readTimeout_ = std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds);
}

void PosixSerialPort::SENDBYTE(std::int16_t value)
{
    if (fd_ < 0 || hungUp_)
        return;
    const auto byte = static_cast<std::uint8_t>(value & 0xFF);
    const auto deadline = Clock::now() + kWriteTimeout;
    while (true) {
        const ssize_t written = ::write(fd_, &byte, 1);
        if (written == 1)
            break;
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && isWouldBlock(errno)) {
            pollfd wanted{fd_, POLLOUT, 0};
            const timespec left = timespecFor(deadline - Clock::now());
            const int ready = ::ppoll(&wanted, 1, &left, nullptr);
            if (ready == 0)
                return; // the line takes nothing: drop the byte
            if (ready > 0 && (wanted.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(wanted.revents & POLLOUT)) {
                markHungUp();
                return;
            }
            continue;
        }
        markHungUp(); // EIO: the other end is gone
        return;
    }
    while (::tcdrain(fd_) != 0 && errno == EINTR) {
    }
}

std::int16_t PosixSerialPort::READBYTE()
{
    if (fd_ < 0 || hungUp_)
        return -1;
    const auto deadline = Clock::now() + readTimeout_;
    while (true) {
        pollfd wanted{fd_, POLLIN, 0};
        const timespec left = timespecFor(deadline - Clock::now());
        const int ready = ::ppoll(&wanted, 1, &left, nullptr);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (ready == 0)
            return -1; // time-out
        // A byte that came in before the hang-up is still a byte.
        if (wanted.revents & POLLIN) {
            std::uint8_t byte = 0;
            const ssize_t got = ::read(fd_, &byte, 1);
            if (got == 1)
                return byte;
            if (got < 0 && (errno == EINTR || isWouldBlock(errno)))
                continue;
            markHungUp(); // readable but empty, or EIO
            return -1;
        }
        markHungUp(); // POLLHUP, POLLERR or POLLNVAL
        return -1;
    }
}

void PosixSerialPort::DELAY(double milliseconds)
{
    if (!(milliseconds > 0)) // also NaN
        return;
    const std::chrono::duration<double, std::milli> wanted(milliseconds);
    const auto pause = wanted < kLongestDelay ? std::chrono::duration_cast<Clock::duration>(wanted)
                                              : std::chrono::duration_cast<Clock::duration>(kLongestDelay);
    // An absolute wake-up time on the monotonic clock, so a signal that cuts
    // the sleep short does not stretch or shorten the pause.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const auto wakeUp = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) + pause;
    const timespec until = timespecFor(std::chrono::duration_cast<Clock::duration>(wakeUp));
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void PosixSerialPort::RTS(std::int16_t on)
{
    setModemLine(TIOCM_RTS, on != 0);
}

void PosixSerialPort::DTR(std::int16_t on)
{
    setModemLine(TIOCM_DTR, on != 0);
}

void PosixSerialPort::discardInput()
{
    if (fd_ < 0 || hungUp_)
        return;
    ::tcflush(fd_, TCIFLUSH);
    // tcflush misses bytes still on their way through the driver; take
    // whatever is readable now, without waiting for more.
    std::uint8_t buffer[256];
    std::size_t discarded = 0;
    while (discarded < kMostDiscardedBytes) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got > 0) {
            discarded += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0 || !isWouldBlock(errno))
            markHungUp();
        return;
    }
}

bool PosixSerialPort::isRefusedDevice(dev_t device) const
{
    const SystemFolders system;
    if (isConsoleDevice(device, folders_))
        return true;
    const bool sameFolders = folders_.deviceDir == system.deviceDir && folders_.sysDir == system.sysDir
        && folders_.procDir == system.procDir;
    return !sameFolders && isConsoleDevice(device, system);
}

bool PosixSerialPort::configure(int fd, const LineSettings& settings) const
{
    termios line{};
    return ::tcgetattr(fd, &line) == 0 && applyLineSettings(line, settings) && ::tcsetattr(fd, TCSANOW, &line) == 0;
}

void PosixSerialPort::setModemLine(int line, bool on)
{
    if (fd_ < 0)
        return;
    // A pty has no modem lines (ENOTTY), some adapters none either (EINVAL):
    // nothing to do about it, and nothing to report.
    ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line);
}

void PosixSerialPort::markHungUp()
{
    hungUp_ = true;
}

} // namespace acquisition
