// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <termios.h>

#include "acquisition/console_guard.h"
#include "acquisition/mode_text.h"
#include "acquisition/serial_port.h"

namespace acquisition {

// Makes a termios raw and gives it the settings of a mode text, CLOCAL and
// CREAD, VMIN=1 and VTIME=0. False for a rate termios has no constant for.
bool applyLineSettings(termios& line, const LineSettings& settings);

// The serial component on POSIX termios. Opens only a terminal device that is
// not a console, takes it exclusively (flock, which holds even for root, plus
// TIOCEXCL) and runs it raw. A line that hung up (adapter unplugged) reads -1
// at once until the port is opened again. Never prints.
class PosixSerialPort : public SerialPort {
public:
    static constexpr std::chrono::milliseconds kDefaultReadTimeout{300};
    // How long SENDBYTE waits for room in a full output buffer before it
    // drops the byte.
    static constexpr std::chrono::milliseconds kWriteTimeout{2000};

    // The folders are where port names and consoles are looked up; tests
    // point them at a temporary tree. The system's own consoles are refused
    // whatever folders are given.
    explicit PosixSerialPort(std::filesystem::path deviceDir = "/dev", std::filesystem::path sysDir = "/sys");
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    // 1 when open, 0 on any failure (then no port is open).
    std::int16_t OPENCOM(std::string_view modeText) override;
    void CLOSECOM() override;
    void TIMEINIT() override;
    // Negative values count as 0: READBYTE then only takes a waiting byte.
    void TIMEOUTS(std::int16_t milliseconds) override;
    // Sends the low 8 bits and waits until they left the output buffer.
    void SENDBYTE(std::int16_t value) override;
    std::int16_t READBYTE() override;
    // Sleeps on the steady clock whether or not a port is open.
    void DELAY(double milliseconds) override;
    void RTS(std::int16_t on) override;
    void DTR(std::int16_t on) override;
    void discardInput() override;

private:
    bool isRefusedDevice(dev_t device) const;
    bool configure(int fd, const LineSettings& settings) const;
    void setModemLine(int line, bool on);
    void markHungUp();

    PortResolver resolver_;
    SystemFolders folders_;
    std::chrono::milliseconds readTimeout_ = kDefaultReadTimeout;
    int fd_ = -1;
    bool hungUp_ = false;
};

} // namespace acquisition
