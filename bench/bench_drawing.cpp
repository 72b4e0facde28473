// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a full trace on the programs' real plot surfaces, in their shown
// windows, including the repaint of the surface: quillet's step trace and
// paired step traces ("Plot 1", "Plot 1 und 2"), vanterm's line trace and
// paired line trace ("Oszillogramm darstellen", "Oszillogramme darstellen").
// Every sample differs from the one before, so every step has its edge.
//
// usage: bench_drawing [runs]    (under QT_QPA_PLATFORM=offscreen or an X server)
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "acquisition/posix_serial_port.h"
#include "analyser/analyser_window.h"
#include "display/forms.h"
#include "display/traces.h"
#include "scope/scope_window.h"
#include "tests/support/fake_controls.h"

namespace {

using Clock = std::chrono::steady_clock;
using Microseconds = std::chrono::duration<double, std::micro>;

constexpr int kDefaultRuns = 300;
// These rounds run on top of the requested ones and their times are dropped, so first-use costs
// stay out of the medians; the default makes 320 rounds, 300 of them counted.
constexpr int kWarmUp = 20;
// Compared with the median total, drawing plus repaint, and met only when strictly below.
constexpr Microseconds kTarget{1000};

// The list a trace reads, as the tests stand in for it.
using ListBox = testsupport::FakeListBox;

// A list filled as a capture fills it.
struct FilledList {
    // valueAt receives the index, from 0 to count - 1, so a pattern can depend on the position in
    // the list.
    explicit FilledList(const std::function<std::int16_t(int)>& valueAt, int count = 62)
    {
        for (int i = 0; i < count; ++i)
            list.Append(valueAt(i));
    }
    // Must stay declared before list, which is constructed from it; members are initialised in
    // declaration order.
    ListBox box;
    acquisition::SampleList list{box};
};

// Takes a copy because it sorts, so the caller's order is kept. Needs at least one value: with
// none, mid - 1 would wrap round.
Microseconds median(std::vector<Microseconds> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    // With 300 values mid is 150 and the result is the mean of sorted entries 149 and 150; with 3
    // values it is entry 1.
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// surfaces must name every surface that draw paints on, since timeDrawing clears and repaints just
// these.
struct Drawing {
    const char* name;
    std::vector<display::PlotSurfaceWidget*> surfaces;
    std::function<void()> draw;
};

// Each median is taken on its own, so total need not equal draw plus repaint: draws 1, 2, 9 with
// repaints 5, 1, 1 give medians 2 and 1, but a total of 6.
struct Timing {
    Microseconds draw;
    Microseconds repaint;
    Microseconds total;
};

// The drawing and the repaint of its surfaces, timed; the erasing between
// runs is not.
Timing timeDrawing(const Drawing& drawing, int runs)
{
    std::vector<Microseconds> draws;
    std::vector<Microseconds> repaints;
    std::vector<Microseconds> totals;
    for (int run = 0; run < kWarmUp + runs; ++run) {
        for (display::PlotSurfaceWidget* surface : drawing.surfaces)
            surface->ClearDrawing();
        // Handles what the clearing has queued before the clock starts, so that it does not count
        // as drawing.
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        drawing.draw();
        const auto drawn = Clock::now();
        // repaint() paints before it returns; update() would only queue the painting, which would
        // then fall after the end time.
        for (display::PlotSurfaceWidget* surface : drawing.surfaces)
            surface->repaint();
        const auto end = Clock::now();
        // Round 20 is the first one kept, so each list ends with exactly runs entries.
        if (run >= kWarmUp) {
            draws.push_back(drawn - start);
            repaints.push_back(end - drawn);
            totals.push_back(end - start);
        }
    }
    return {median(draws), median(repaints), median(totals)};
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number gives 0, which is raised to 1 like any negative count, so the
    // medians always have a value.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    // Qt gets the program name only, not the run count. QApplication keeps a reference to this
    // variable, so it must outlive the application.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    forms::prepareApplication();

    // The windows as the programs make them; no port is ever opened.
    acquisition::PosixSerialPort port;
    forms::BusyCursor busy;
    forms::MessageBox messages(nullptr);
    analyser::AnalyserWindow analyserWindow(port, busy);
    scope::ScopeWindow scopeWindow(port, messages);
    analyserWindow.start();
    scopeWindow.start();
    // Handling events can queue further ones, so several passes let the windows settle before
    // timing.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();

    display::PlotSurfaceWidget* const upper = analyserWindow.controls().Picture1[0];
    display::PlotSurfaceWidget* const lower = analyserWindow.controls().Picture1[1];
    auto* const scopeSurface = scopeWindow.findChild<display::PlotSurfaceWidget*>(QStringLiteral("Picture1"));
    if (scopeSurface == nullptr) {
        std::fprintf(stderr, "vanterm's Picture1 not found\n");
        return 1;
    }

    const FilledList pins([](int i) { return std::int16_t(i % 2 == 0 ? 16 : 0); });
    const FilledList pb3([](int i) { return std::int16_t(i % 2 == 0 ? 0 : 8); });
    // Odd entries climb 4, 12, 20 up to 236 between peaks of 255, so the edges vary in height.
    const FilledList adc2([](int i) { return std::int16_t(i % 2 == 0 ? 255 : i * 4); }, 61);
    // Falls by 4 per entry, from 255 to 135.
    const FilledList adc3([](int i) { return std::int16_t(255 - i * 4); }, 31);
    const FilledList adc2Paired([](int i) { return std::int16_t(i % 2 == 0 ? 200 : 20); }, 31);

    double previous = 0;
    double current = 0;
    double previous2 = 0;
    double current2 = 0;
    const display::TraceLevels levels{previous, current};
    const display::TraceLevels levels2{previous2, current2};
    const display::TraceStyle style{12, 1};

    // The lambdas capture by reference, so the lists, levels and style above must live as long as
    // this table.
    const std::vector<Drawing> drawings{
        {"step trace (quillet Plot 1, 62 steps)", {upper},
         [&] {
             display::StepTrace(*upper, pins.list, style, display::kSinglePitch, display::kAnalyserSingleSteps,
                                levels);
         }},
        {"paired step traces (quillet Plot 1 und 2)", {upper, lower},
         [&] {
             display::StepTrace(*upper, pins.list, style, display::kPairedPitch, display::kAnalyserPairedSteps,
                                levels);
             display::StepTrace(*lower, pb3.list, style, display::kPairedPitch, display::kAnalyserPairedSteps,
                                levels);
         }},
        {"line trace (vanterm ADC2, 61 steps)", {scopeSurface},
         [&] {
             display::LineTrace(*scopeSurface, adc2.list, style, display::kSinglePitch,
                                display::kScopeSingleSteps, levels);
         }},
        {"paired line trace (vanterm ADC2 and ADC3)", {scopeSurface},
         [&] {
             display::PairedLineTrace(*scopeSurface, adc2Paired.list, adc3.list, 12, 10, 1,
                                      display::kPairedPitch, display::kScopePairedSteps, levels, levels2);
         }},
    };

    // Null when the variable is unset, which must not reach a %s.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("drawing a full trace and repainting its surfaces, %d runs each, medians; platform %s\n", runs,
                platform != nullptr ? platform : "(default)");
    std::printf("%-44s %10s %10s %10s\n", "", "draw", "repaint", "total");
    for (const Drawing& drawing : drawings) {
        const Timing took = timeDrawing(drawing, runs);
        std::printf("%-44s %7.1f us %7.1f us %7.1f us\n", drawing.name, took.draw.count(), took.repaint.count(),
                    took.total.count());
        // For bench/run_all.sh: figure, value, target, verdict.
        std::printf("figure\t%s\t%.1f us (draw %.1f + repaint %.1f)\t< %.0f us\t%s\n", drawing.name,
                    took.total.count(), took.draw.count(), took.repaint.count(), kTarget.count(),
                    took.total < kTarget ? "met" : "MISSED");
    }
    analyserWindow.close();
    scopeWindow.close();
    // A missed target shows only in its figure line; the exit status stays 0.
    return 0;
}
