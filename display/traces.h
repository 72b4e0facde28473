// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "acquisition/sample_list.h"
#include "display/forms_api.h"

// Drawing the sample lists: value v at y = base line - v, step i from
// x = 24 + pitch*i to 24 + pitch*(i + 1). Entries are read afresh by index.
namespace display {

inline constexpr double kTraceLeft = 24;
inline constexpr double kAnalyserBaseLine = 150;
inline constexpr double kScopeBaseLine = 275;

inline constexpr std::int16_t kSinglePitch = 6;
inline constexpr std::int16_t kPairedPitch = 12;
inline constexpr std::int16_t kAnalyserSingleSteps = 62;
inline constexpr std::int16_t kAnalyserPairedSteps = 32;
inline constexpr std::int16_t kScopeSingleSteps = 61;
inline constexpr std::int16_t kScopePairedSteps = 31;

// The window's drawing levels, held between lines of one drawing.
struct TraceLevels {
    double& previous;
    double& current;
};

struct TraceStyle {
    std::int16_t colour; // palette index
    double lineWidth;    // the window's LineWidth
};

// quillet: each level held for one step, then an edge to the next level.
void StepTrace(forms::PlotSurface& surface, const acquisition::SampleList& list, TraceStyle style,
               std::int16_t pitch, std::int16_t steps, TraceLevels levels);

// vanterm: a straight segment from each value to the next.
void LineTrace(forms::PlotSurface& surface, const acquisition::SampleList& list, TraceStyle style,
               std::int16_t pitch, std::int16_t steps, TraceLevels levels);

// vanterm: both inputs segment by segment, trace 2 over trace 1 of each step.
void PairedLineTrace(forms::PlotSurface& surface, const acquisition::SampleList& list1,
                     const acquisition::SampleList& list2, std::int16_t colour1, std::int16_t colour2,
                     double lineWidth, std::int16_t pitch, std::int16_t steps, TraceLevels levels1,
                     TraceLevels levels2);

// Ticks under the base line, 1 pixel wide in palette colour 1: 41 short ones
// 10 px apart and 9 long ones 50 px apart. Leaves the surface at width 1.
void ScaleTicks(forms::PlotSurface& surface, double baseLine);

} // namespace display
