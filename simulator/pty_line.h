// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/adapter_protocol.h"

namespace simulator {

// One byte of 8N1 at the adapter's rate: start bit, 8 data bits, stop bit.
inline constexpr std::chrono::nanoseconds kByteTime{std::chrono::nanoseconds(std::chrono::seconds(10)) /
                                                    adapter::kBaudRate};

// The adapter's end of the serial line: the master of a raw pseudo-terminal
// whose slave the programs open. It lives on when a program closes the port
// and serves the next one that opens it.
class PtyLine {
public:
    // No line at all when the system has no pseudo-terminal to give.
    static std::optional<PtyLine> open();
    PtyLine(PtyLine&& other) noexcept;
    PtyLine& operator=(PtyLine&&) = delete;
    ~PtyLine();

    // What to type into the port box.
    const std::string& portPath() const { return portPath_; }

    // Bytes the program sent within the wait, or none. While no program has
    // the port open, this waits out the time and returns none.
    std::vector<std::uint8_t> receive(std::chrono::milliseconds wait);
    // True when no program holds the port since the last receive.
    bool closedByProgram() const { return closedByProgram_; }

    // Sends the reply at line pace, each byte complete one byte time after the
    // one before; the first one byte time after start. Gives up when the
    // program closes the port or keepGoing() turns false.
    template <typename KeepGoing>
    void sendPaced(const std::vector<std::uint8_t>& reply, std::chrono::steady_clock::time_point start,
                   KeepGoing keepGoing);

private:
    PtyLine(int master, std::string portPath) : master_(master), portPath_(std::move(portPath)) {}
    bool writeByte(std::uint8_t byte);

    int master_ = -1;
    std::string portPath_;
    bool closedByProgram_ = true;
};

} // namespace simulator

template <typename KeepGoing>
void simulator::PtyLine::sendPaced(const std::vector<std::uint8_t>& reply,
                                   std::chrono::steady_clock::time_point start, KeepGoing keepGoing)
{
    auto due = start;
    for (const std::uint8_t byte : reply) {
        due += kByteTime;
        std::this_thread::sleep_until(due);
        if (!keepGoing() || !writeByte(byte))
            return;
    }
}
