// SPDX-License-Identifier: GPL-3.0-or-later
// How much longer a capture takes than the line itself needs: each of the
// five captures run against adapter-sim through the real serial component,
// compared with the physical floor of the exchange on a 9600 baud 8N1 line
// (both pauses plus the three request bytes and the N reply bytes).
//
// usage: bench_capture_round_trip [repetitions] [adapter-sim path]
#include <QProcess>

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

using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kDefaultRepetitions = 25;
constexpr int kWarmUp = 2;
constexpr Milliseconds kByteTime{10.0 * 1000.0 / adapter::kBaudRate};

// The controls a capture fills, as the tests stand in for them.
using ListBox = testsupport::FakeListBox;
using NoBusyIndicator = testsupport::CountingBusyIndicator;
using Label = testsupport::FakeText;

struct NamedCapture {
    const char* caption;
    acquisition::CaptureDefinition definition;
    bool analyser;
};

const NamedCapture kCaptures[] = {
    {"L_Pb4_1", acquisition::captures::kAnalyserPb4ToList1, true},
    {"L_Pb4_2", acquisition::captures::kAnalyserPb4ToList2, true},
    {"LG-An Pb3 u.Pb4", acquisition::captures::kAnalyserPb3Pb4, true},
    {"ADC2", acquisition::captures::kScopeAdc2, false},
    {"ADC 2 und 3", acquisition::captures::kScopeAdc2Adc3, false},
};

std::vector<const ListBox*> filledBoxes(const acquisition::CaptureDefinition& capture, const ListBox& box1,
                                        const ListBox& box2)
{
    if (capture.kind == acquisition::CaptureKind::Dual)
        return {&box1, &box2};
    return {capture.firstList == acquisition::ListSlot::List1 ? &box1 : &box2};
}

Milliseconds median(std::vector<Milliseconds> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRepetitions;
    const QString simulatorPath = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(ADAPTER_SIM_PATH);

    QProcess simulator;
    simulator.start(simulatorPath, {});
    if (!simulator.waitForStarted() || !simulator.waitForReadyRead()) {
        std::fprintf(stderr, "adapter-sim did not start\n");
        return 1;
    }
    while (!simulator.canReadLine() && simulator.waitForReadyRead()) {
    }
    const std::string portPath = simulator.readLine().trimmed().toStdString();

    acquisition::PosixSerialPort port;
    if (port.OPENCOM("COM" + portPath + adapter::kLineSettings) == 0) {
        std::fprintf(stderr, "cannot open %s\n", portPath.c_str());
        return 1;
    }
    port.TIMEINIT();
    port.TIMEOUTS(adapter::kReadTimeout);

    ListBox box1;
    ListBox box2;
    acquisition::SampleList list1(box1);
    acquisition::SampleList list2(box2);
    NoBusyIndicator busy;
    Label label12;
    Label label13;
    const acquisition::FactorLabels labels{label12, label13};
    const testsupport::FakeValue bar{7};
    double sampleCount = 0;
    double factor = 3;
    const acquisition::CaptureWindow window{port, busy, list1, list2, sampleCount, factor};

    std::printf("capture round trip against adapter-sim, %d runs each, medians\n"
                "floor: both pauses + (3 + N) bytes at 9600 baud 8N1; over pty: measured - (pauses + N bytes),\n"
                "since a pty takes the request bytes at once\n",
                repetitions);
    std::printf("%-16s %3s %9s %9s %6s %9s %9s %5s\n", "capture", "N", "measured", "floor", "ratio", "overhead",
                "over pty", "lost");
    for (const NamedCapture& capture : kCaptures) {
        std::vector<Milliseconds> times;
        int lostBytes = 0; // reads that timed out: the floor would not hold
        for (int run = 0; run < kWarmUp + repetitions; ++run) {
            const auto start = std::chrono::steady_clock::now();
            acquisition::RunCapture(window, capture.definition, capture.analyser ? &bar : nullptr,
                                    capture.analyser ? &labels : nullptr);
            const auto end = std::chrono::steady_clock::now();
            for (const ListBox* box : filledBoxes(capture.definition, box1, box2))
                for (int i = 0; i < box->entryCount(); ++i)
                    lostBytes += box->entryAt(i) == "-1" ? 1 : 0;
            if (run >= kWarmUp)
                times.push_back(end - start);
        }
        const int n = capture.definition.replyBytes;
        const Milliseconds pauses{2 * capture.definition.pause};
        // On the line each SENDBYTE waits for its byte to leave; a pty hands
        // the request over at once, so its own floor lacks those three bytes.
        const Milliseconds floor = pauses + (3 + n) * kByteTime;
        const Milliseconds ptyFloor = pauses + n * kByteTime;
        const Milliseconds measured = median(times);
        std::printf("%-16s %3d %7.2fms %7.2fms %6.3f %7.2fms %7.2fms %5d\n", capture.caption, n, measured.count(),
                    floor.count(), measured / floor, (measured - floor).count(), (measured - ptyFloor).count(),
                    lostBytes);
    }

    port.CLOSECOM();
    simulator.terminate();
    simulator.waitForFinished();
    return 0;
}
