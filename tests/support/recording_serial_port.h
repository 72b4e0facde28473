// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "acquisition/serial_port.h"
#include "tests/support/call_log.h"

namespace testsupport {

// A serial component that opens nothing: it logs every call with its
// argument ("OPENCOM COM1:9600,N,8,1", "TIMEOUTS 300", "READBYTE") and
// answers from a script. READBYTE hands out the queued replies, then -1.
class RecordingSerialPort : public acquisition::SerialPort {
public:
    // Logs into log when given (shared with other stand-ins), else into its own.
    explicit RecordingSerialPort(CallLog* log = nullptr);

    void setOpenResult(std::int16_t result) { openResult_ = result; }
    void queueReplies(const std::vector<std::int16_t>& values);

    const std::vector<std::string>& calls() const { return log_->entries(); }
    void clearCalls() { log_->clear(); }

    std::int16_t OPENCOM(std::string_view modeText) override;
    void CLOSECOM() override;
    void TIMEINIT() override;
    void TIMEOUTS(std::int16_t milliseconds) override;
    void SENDBYTE(std::int16_t value) override;
    std::int16_t READBYTE() override;
    void DELAY(double milliseconds) override;
    void RTS(std::int16_t on) override;
    void DTR(std::int16_t on) override;
    void discardInput() override;

private:
    CallLog ownLog_;
    CallLog* log_;
    std::int16_t openResult_ = 1;
    std::deque<std::int16_t> replies_;
};

} // namespace testsupport
