// SPDX-License-Identifier: GPL-3.0-or-later
// A capture with no port open (never opened, or after a failed "Open COM"):
// every READBYTE must come back at once, so the whole reply of -1 entries is
// listed without waiting. Measured is the time spent in the N reads of each
// capture, and the whole capture less its two pauses.
//
// usage: bench_silent_capture [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "acquisition/capture.h"
#include "acquisition/posix_serial_port.h"
#include "tests/support/fake_controls.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kDefaultRuns = 200;
constexpr Milliseconds kTarget{1.0};

// The controls a capture fills, as the tests stand in for them.
using ListBox = testsupport::FakeListBox;
using NoBusyIndicator = testsupport::CountingBusyIndicator;

// The real component, with the time spent in READBYTE added up.
class ReadTimingPort : public acquisition::SerialPort {
public:
    explicit ReadTimingPort(acquisition::SerialPort& port) : port_(port) {}

    Milliseconds readTime{0};
    int reads = 0;
    int missing = 0;

    std::int16_t READBYTE() override
    {
        const auto start = Clock::now();
        const std::int16_t value = port_.READBYTE();
        readTime += Clock::now() - start;
        ++reads;
        missing += value == -1 ? 1 : 0;
        return value;
    }
    std::int16_t OPENCOM(std::string_view modeText) override { return port_.OPENCOM(modeText); }
    void CLOSECOM() override { port_.CLOSECOM(); }
    void TIMEINIT() override { port_.TIMEINIT(); }
    void TIMEOUTS(std::int16_t milliseconds) override { port_.TIMEOUTS(milliseconds); }
    void SENDBYTE(std::int16_t value) override { port_.SENDBYTE(value); }
    void DELAY(double milliseconds) override { port_.DELAY(milliseconds); }
    void RTS(std::int16_t on) override { port_.RTS(on); }
    void DTR(std::int16_t on) override { port_.DTR(on); }
    void discardInput() override { port_.discardInput(); }

private:
    acquisition::SerialPort& port_;
};

struct NamedCapture {
    const char* caption;
    acquisition::CaptureDefinition definition;
};

const NamedCapture kCaptures[] = {
    {"L_Pb4_1", acquisition::captures::kAnalyserPb4ToList1},
    {"L_Pb4_2", acquisition::captures::kAnalyserPb4ToList2},
    {"LG-An Pb3 u.Pb4", acquisition::captures::kAnalyserPb3Pb4},
    {"ADC2", acquisition::captures::kScopeAdc2},
    {"ADC 2 und 3", acquisition::captures::kScopeAdc2Adc3},
};

Milliseconds median(std::vector<Milliseconds> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;

    ListBox box1;
    ListBox box2;
    acquisition::SampleList list1(box1);
    acquisition::SampleList list2(box2);
    NoBusyIndicator busy;
    double sampleCount = 0;
    double factor = 3;

    std::printf("capture with no port open, %d runs each, medians\n", runs);
    std::printf("%-16s %-22s %3s %10s %14s %7s\n", "capture", "port", "N", "all reads", "capture-pauses", "-1s");
    bool allMet = true;
    Milliseconds worst{0};
    for (const bool failedOpen : {false, true}) {
        // Nothing is ever opened: the empty port text names no device, so
        // the failed open does not even look at the file system.
        acquisition::PosixSerialPort serial;
        if (failedOpen && serial.OPENCOM(std::string("COM") + adapter::kLineSettings) != 0) {
            std::fprintf(stderr, "an empty port text opened a port\n");
            return 1;
        }
        serial.TIMEINIT();
        serial.TIMEOUTS(adapter::kReadTimeout);
        for (const NamedCapture& capture : kCaptures) {
            std::vector<Milliseconds> readTimes;
            std::vector<Milliseconds> unpaused;
            int missing = 0;
            for (int run = 0; run < runs; ++run) {
                ReadTimingPort port(serial);
                const acquisition::CaptureWindow window{port, busy, list1, list2, sampleCount, factor};
                const auto start = Clock::now();
                acquisition::RunCapture(window, capture.definition);
                const Milliseconds whole = Clock::now() - start;
                readTimes.push_back(port.readTime);
                unpaused.push_back(whole - Milliseconds(2 * capture.definition.pause));
                missing = port.missing;
            }
            const Milliseconds reads = median(readTimes);
            worst = std::max(worst, reads);
            allMet = allMet && reads < kTarget && missing == capture.definition.replyBytes;
            std::printf("%-16s %-22s %3d %8.4fms %12.4fms %7d\n", capture.caption,
                        failedOpen ? "after a failed open" : "never opened", capture.definition.replyBytes,
                        reads.count(), median(unpaused).count(), missing);
        }
    }
    // For bench/run_all.sh: figure, value, target, verdict.
    std::printf("figure\tall reads of a capture with no port open (worst of 10 medians)\t%.4f ms\t< %.0f ms\t%s\n",
                worst.count(), kTarget.count(), allMet ? "met" : "MISSED");
    return 0;
}
