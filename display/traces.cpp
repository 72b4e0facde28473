// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/traces.h"

#include <cmath>

#include "acquisition/window_number.h"
#include "display/palette16.h"

namespace display {

namespace {

// The scale: short ticks every 10 px, long ones under the vertical grid lines.
constexpr int kShortTicks = 41;
constexpr double kShortTickSpacing = 10;
constexpr double kShortTickLength = 5;
// Both rows span the same 400 px, 40 gaps of 10 and 8 gaps of 50, so each ends at x = 24 + 400 =
// 424. Changing one count or spacing alone breaks that match.
constexpr int kLongTicks = 9;
constexpr double kLongTickSpacing = 50;
constexpr double kLongTickLength = 10;
constexpr std::int16_t kTickColour = 1;
constexpr std::int16_t kTickWidth = 1;

// x of the start of step i.
double stepX(std::int16_t pitch, int i)
{
    // Step i ends where step i + 1 starts, so callers get the end of a step by passing i + 1: at
    // pitch 6, step 2 runs from x = 36 to x = 42.
    return kTraceLeft + static_cast<double>(pitch) * i;
}

// Levels and positions are computed in double; the narrowing to the surface's float coordinates
// happens here alone.
void drawLine(forms::PlotSurface& surface, double x1, double y1, double x2, double y2, forms::Rgb colour)
{
    surface.DrawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                     static_cast<float>(y2), colour);
}

} // namespace

void StepTrace(forms::PlotSurface& surface, const acquisition::SampleList& list, TraceStyle style,
               std::int16_t pitch, std::int16_t steps, TraceLevels levels)
{
    surface.SetLineWidth(acquisition::ToInt16(style.lineWidth));
    const forms::Rgb colour = Palette16(style.colour);
    // Step 0 reads entry 0 again, so the trace opens with a level step and no jump from the level
    // left by an earlier drawing. With pitch 6 and entries 10 and 40, steps 0 and 1 both run at y
    // = 140, and the edge up to y = 110 stands at x = 36.
    levels.previous = kAnalyserBaseLine - list.EntryValue(0);
    for (std::int16_t i = 0; i < steps; ++i) {
        levels.current = kAnalyserBaseLine - list.EntryValue(i);
        const double stepEnd = stepX(pitch, i + 1);
        drawLine(surface, stepX(pitch, i), levels.previous, stepEnd, levels.previous, colour);
        // The edge is drawn even when the level does not change; both ends then coincide and the
        // line is a single point.
        drawLine(surface, stepEnd, levels.previous, stepEnd, levels.current, colour);
        levels.previous = levels.current;
    }
}

void LineTrace(forms::PlotSurface& surface, const acquisition::SampleList& list, TraceStyle style,
               std::int16_t pitch, std::int16_t steps, TraceLevels levels)
{
    surface.SetLineWidth(acquisition::ToInt16(style.lineWidth));
    const forms::Rgb colour = Palette16(style.colour);
    // As in StepTrace, the first segment is level. Entry i is reached at the end of step i: with
    // pitch 6, entries 10 and 60 give (24, 265) to (30, 265), then (30, 265) to (36, 215).
    levels.previous = kScopeBaseLine - list.EntryValue(0);
    for (std::int16_t i = 0; i < steps; ++i) {
        levels.current = kScopeBaseLine - list.EntryValue(i);
        drawLine(surface, stepX(pitch, i), levels.previous, stepX(pitch, i + 1), levels.current, colour);
        levels.previous = levels.current;
    }
}

// Both traces advance in one loop, so levels1 and levels2 must refer to different variables;
// sharing a pair would join one trace to the other's last level. The line width is set once and
// holds for both.
void PairedLineTrace(forms::PlotSurface& surface, const acquisition::SampleList& list1,
                     const acquisition::SampleList& list2, std::int16_t colour1, std::int16_t colour2,
                     double lineWidth, std::int16_t pitch, std::int16_t steps, TraceLevels levels1,
                     TraceLevels levels2)
{
    surface.SetLineWidth(acquisition::ToInt16(lineWidth));
    const forms::Rgb rgb1 = Palette16(colour1);
    const forms::Rgb rgb2 = Palette16(colour2);
    levels1.previous = kScopeBaseLine - list1.EntryValue(0);
    levels2.previous = kScopeBaseLine - list2.EntryValue(0);
    for (std::int16_t i = 0; i < steps; ++i) {
        levels1.current = kScopeBaseLine - list1.EntryValue(i);
        drawLine(surface, stepX(pitch, i), levels1.previous, stepX(pitch, i + 1), levels1.current, rgb1);
        levels2.current = kScopeBaseLine - list2.EntryValue(i);
        drawLine(surface, stepX(pitch, i), levels2.previous, stepX(pitch, i + 1), levels2.current, rgb2);
        levels1.previous = levels1.current;
        levels2.previous = levels2.current;
    }
}

void ScaleTicks(forms::PlotSurface& surface, double baseLine)
{
    surface.SetLineWidth(kTickWidth);
    const forms::Rgb colour = Palette16(kTickColour);
    for (int i = 0; i < kShortTicks; ++i) {
        const double x = kTraceLeft + kShortTickSpacing * i;
        // y grows downwards, so adding the length puts the tick below the base line: from 275 to
        // 280 for a short one.
        drawLine(surface, x, baseLine, x, baseLine + kShortTickLength, colour);
    }
    for (int i = 0; i < kLongTicks; ++i) {
        const double x = kTraceLeft + kLongTickSpacing * i;
        // Each long tick starts on every fifth short one and covers it, as both have the same x
        // and colour.
        drawLine(surface, x, baseLine, x, baseLine + kLongTickLength, colour);
    }
}

} // namespace display
