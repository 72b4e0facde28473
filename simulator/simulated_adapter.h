// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// The measuring adapter's side of the exchange, as the simulated adapter
// plays it: no I/O and no clock, so its answers can be checked directly.
namespace simulator {

// What the adapter's inputs show at a moment, in its sample ticks. The pins
// carry square waves, the analog inputs a sine (ADC2) and a triangle (ADC3).
struct Inputs {
    static std::uint8_t pb3(long tick); // 0 or 8
    static std::uint8_t pb4(long tick); // 0 or 16
    static std::uint8_t adc2(long tick); // 0..255
    static std::uint8_t adc3(long tick); // 0..255
};

// Takes the request bytes one by one (lead byte 5, factor, command) and
// answers each complete request. Bytes before a lead byte are ignored, as is
// a request with a command the adapter does not know.
class SimulatedAdapter {
public:
    // The reply once byte completes a request, else nothing.
    std::vector<std::uint8_t> receive(std::uint8_t byte);
    // Drops a request that was cut short (the port was closed midway).
    void reset() { expect_ = Expect::Lead; }

    // The reply to one request. The pins are sampled every factor ticks and
    // the analog inputs every 2^factor ticks, so a larger factor shows more
    // periods of the same signals.
    static std::vector<std::uint8_t> replyTo(std::uint8_t factor, std::uint8_t command);

private:
    enum class Expect { Lead, Factor, Command };
    Expect expect_ = Expect::Lead;
    std::uint8_t factor_ = 0;
};

} // namespace simulator
