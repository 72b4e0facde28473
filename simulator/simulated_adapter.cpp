// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulator/simulated_adapter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "acquisition/adapter_protocol.h"

namespace simulator {

namespace {

// Periods in ticks: at the analyser's factor 4 one period of PB4 fills the
// 62 samples, at the highest factor 31 about eight do.
constexpr long kPb4Period = 248;
// One and a half times the period of PB4, so the edges of the two pins shift against each other
// and line up again every 744 ticks.
constexpr long kPb3Period = 372;
// ADC2 shows about one period at divider 4 and about eight at divider 7.
constexpr long kAdc2Period = 768;
// At divider 7 the 31 pairs span 31 * 128 = 3968 ticks, nearly four triangles.
constexpr long kAdc3Period = 1024;
constexpr int kHighestDivider = 7;

constexpr std::uint8_t kTopLevel = 255;

// The sign of % follows the dividend in C++, so one % is not enough for negative ticks: for tick
// -1 and period 248 it gives -1, then 247 after the addition. The second % brings phases that were
// already positive back below the period.
long phaseOf(long tick, long period)
{
    return ((tick % period) + period) % period;
}

// Clamped before the cast, so a rounding error in the sine cannot wrap around to the other end of
// the range. 0.5 gives 127.5, which rounds to 128.
std::uint8_t level(double fraction) // 0..1 to 0..255
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(fraction, 0.0, 1.0) * kTopLevel));
}

// Factor 0 counts as 1; an interval of 0 would sample tick 0 over and over.
long pinInterval(std::uint8_t factor)
{
    return std::max<long>(factor, 1);
}

long analogInterval(std::uint8_t factor)
{
    // The factor is any byte a program sends. Without the limit, a shift by 64 or more would be
    // undefined; with it, 8 to 255 all give 128 ticks, as 7 does.
    return 1L << std::min<int>(factor, kHighestDivider);
}

using Sampler = std::uint8_t (*)(long);

// Every reply starts at tick 0, so the same request gets the same bytes each time.
std::vector<std::uint8_t> samples(Sampler input, int count, long interval)
{
    std::vector<std::uint8_t> reply;
    for (int i = 0; i < count; ++i)
        reply.push_back(input(i * interval));
    return reply;
}

// Both inputs are sampled at the same tick, and their bytes alternate in the reply.
std::vector<std::uint8_t> pairs(Sampler first, Sampler second, int pairCount, long interval)
{
    std::vector<std::uint8_t> reply;
    for (int i = 0; i < pairCount; ++i) {
        reply.push_back(first(i * interval));
        reply.push_back(second(i * interval));
    }
    return reply;
}

} // namespace

std::uint8_t Inputs::pb4(long tick)
{
    // High for ticks 0 to 123. At factor 4 that is samples 0 to 30; sample 31 falls on tick 124
    // and is the first low one.
    return phaseOf(tick, kPb4Period) < kPb4Period / 2 ? adapter::kPb4Bit : 0;
}

// High a third of the time, so it does not look like PB4.
std::uint8_t Inputs::pb3(long tick)
{
    return phaseOf(tick, kPb3Period) < kPb3Period / 3 ? adapter::kPb3Bit : 0;
}

// Starts at mid-level 128, peaks with 255 at tick 192 and reaches 0 at tick 576.
std::uint8_t Inputs::adc2(long tick)
{
    const double angle = 2 * std::numbers::pi * double(phaseOf(tick, kAdc2Period)) / kAdc2Period;
    return level(0.5 + 0.5 * std::sin(angle));
}

std::uint8_t Inputs::adc3(long tick)
{
    const double fraction = double(phaseOf(tick, kAdc3Period)) / kAdc3Period;
    // Both branches meet at the peak: tick 512 gives fraction 0.5 and level 255, while ticks 256
    // and 768 both give 128.
    return level(fraction < 0.5 ? 2 * fraction : 2 * (1 - fraction));
}

std::vector<std::uint8_t> SimulatedAdapter::receive(std::uint8_t byte)
{
    // Position alone decides what a byte means after the lead byte, so 5, 5, 100 is a request with
    // factor 5 and not a restarted one.
    switch (expect_) {
    case Expect::Lead:
        if (byte == adapter::kLeadByte)
            expect_ = Expect::Factor;
        return {};
    case Expect::Factor:
        factor_ = byte;
        expect_ = Expect::Command;
        return {};
    case Expect::Command:
        // Set before the command is looked at, so an unknown command also leaves the adapter
        // waiting for a lead byte.
        expect_ = Expect::Lead;
        return replyTo(factor_, byte);
    }
    return {};
}

std::vector<std::uint8_t> SimulatedAdapter::replyTo(std::uint8_t factor, std::uint8_t command)
{
    constexpr int kPairs = adapter::kPairedReplyBytes / 2;
    switch (command) {
    case adapter::kCommandPb4:
        return samples(&Inputs::pb4, adapter::kAnalyserReplyBytes, pinInterval(factor));
    case adapter::kCommandPb3Pb4:
        return pairs(&Inputs::pb4, &Inputs::pb3, kPairs, pinInterval(factor));
    case adapter::kCommandAdc2:
        return samples(&Inputs::adc2, adapter::kScopeSingleReplyBytes, analogInterval(factor));
    case adapter::kCommandAdc2Adc3:
        // ADC3 goes first in each pair, the reverse of the order in the command's name; the pin
        // pairs likewise start with PB4.
        return pairs(&Inputs::adc3, &Inputs::adc2, kPairs, analogInterval(factor));
    default:
        return {};
    }
}

} // namespace simulator
