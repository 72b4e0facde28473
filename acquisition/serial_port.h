// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace acquisition {

// The serial component: the one open port of the process, reached through the
// adapter library's nine routines. Windows and operations are handed a
// SerialPort, so a test can give them a recording stand-in and a Windows back
// end can sit beside the POSIX one.
//
// Contract every implementation keeps: no routine throws or prints; each
// tolerates being called with no port open (RTS, DTR, CLOSECOM, SENDBYTE and
// DELAY return quietly, READBYTE returns -1 at once).
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens the port named by a mode text such as "COM1:9600,N,8,1"; closes
    // any port open before. Returns 0 when the port cannot be opened.
    virtual std::int16_t OPENCOM(std::string_view modeText) = 0;
    virtual void CLOSECOM() = 0;
    // Resets the read time-out to its default.
    virtual void TIMEINIT() = 0;
    // Bounds how long READBYTE waits for a byte, in milliseconds.
    virtual void TIMEOUTS(std::int16_t milliseconds) = 0;
    // Returns once the byte has been handed to the line.
    virtual void SENDBYTE(std::int16_t value) = 0;
    // 0..255, or -1 when no byte arrives within the time-out.
    virtual std::int16_t READBYTE() = 0;
    virtual void DELAY(double milliseconds) = 0;
    virtual void RTS(std::int16_t on) = 0;
    virtual void DTR(std::int16_t on) = 0;

    // Drops bytes that arrived but were not read (a late or overlong reply of
    // an earlier request), so they cannot be taken for the next reply.
    virtual void discardInput() = 0;
};

} // namespace acquisition
