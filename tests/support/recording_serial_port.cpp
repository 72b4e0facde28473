// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/recording_serial_port.h"

#include <sstream>

namespace testsupport {

namespace {

// 10 as "10", 2.5 as "2.5": the shortest text that tells the values apart.
std::string numberText(double value)
{
    std::ostringstream text;
    // The default format keeps six significant digits, enough for any std::int16_t; a double such
    // as 1234567 would become 1.23457e+06.
    text << value;
    return text.str();
}

} // namespace

// Falling back to ownLog_ keeps log_ from being null, so the other methods use it unchecked. With
// a shared log, calls() also returns the entries of the other writers and clearCalls() erases
// them.
RecordingSerialPort::RecordingSerialPort(CallLog* log) : log_(log != nullptr ? log : &ownLog_) {}

void RecordingSerialPort::queueReplies(const std::vector<std::int16_t>& values)
{
    // Adds behind replies still waiting: {1, 2} and then {3} are read as 1, 2, 3.
    replies_.insert(replies_.end(), values.begin(), values.end());
}

std::int16_t RecordingSerialPort::OPENCOM(std::string_view modeText)
{
    log_->add("OPENCOM " + std::string(modeText));
    return openResult_;
}

void RecordingSerialPort::CLOSECOM()
{
    log_->add("CLOSECOM");
}

void RecordingSerialPort::TIMEINIT()
{
    log_->add("TIMEINIT");
}

void RecordingSerialPort::TIMEOUTS(std::int16_t milliseconds)
{
    log_->add("TIMEOUTS " + numberText(milliseconds));
}

void RecordingSerialPort::SENDBYTE(std::int16_t value)
{
    log_->add("SENDBYTE " + numberText(value));
}

std::int16_t RecordingSerialPort::READBYTE()
{
    // Logged before the queue is looked at, so a read that gets -1 is recorded too.
    log_->add("READBYTE");
    if (replies_.empty())
        return -1;
    const std::int16_t value = replies_.front();
    replies_.pop_front();
    return value;
}

void RecordingSerialPort::DELAY(double milliseconds)
{
    log_->add("DELAY " + numberText(milliseconds));
}

void RecordingSerialPort::RTS(std::int16_t on)
{
    log_->add("RTS " + numberText(on));
}

void RecordingSerialPort::DTR(std::int16_t on)
{
    log_->add("DTR " + numberText(on));
}

void RecordingSerialPort::discardInput()
{
    // Only logs: queued replies stay and are still handed out afterwards.
    log_->add("discardInput");
}

} // namespace testsupport
